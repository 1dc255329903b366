#pragma once
// Runs `korva90 --reduce` with the words of a block of bytes as its numbers,
// the way the fuzz target and the corpus replay test both do it, and judges
// the outcome.

#include <sstream>
#include <string>
#include <vector>

#include "cli/program.hpp"

namespace korva::fuzz {

// The problem with the outcome, or "" when it ended soundly: status 0 with a
// reduced cell and no overflowing field, or status 1 with one error line.
inline std::string reduce_problem(const std::string& bytes) {
  std::vector<std::string> args = {"korva90", "--reduce"};
  std::istringstream in(bytes);
  std::string word;
  while (in >> word && args.size() < 10) {
    if (word.find('\0') == std::string::npos) args.push_back(word);
  }
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::istringstream keyboard;
  std::ostringstream out, errors;
  const int status = run_program(static_cast<int>(argv.size()), argv.data(), keyboard, out, errors);
  const std::string o = out.str(), e = errors.str();
  if (status == 0) {
    if (o.find(" *** REDUCED-CELL *** ") == std::string::npos) return "no reduced cell";
    if (o.find("=*") != std::string::npos) return "a value overflows its field";
    return {};
  }
  if (status != 1) return "status " + std::to_string(status);
  if (e.rfind("korva90: --reduce", 0) != 0 || e.find('\n') != e.size() - 1) return "not one error line";
  return {};
}

}  // namespace korva::fuzz
