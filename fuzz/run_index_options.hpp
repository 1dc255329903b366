#pragma once
// Runs `korva90 index PEAKS ARGS...` with the arguments taken from a block
// of bytes (one argument a line) on a small peak list, the way the fuzz
// target and the corpus replay test both do it, and judges the outcome.
// Every file the run names lies in the run directory: the run works there,
// and an argument with an absolute path or ".." is dropped.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/program.hpp"
#include "run_input.hpp"

namespace korva::fuzz {

// The first lines of a cubic pattern (2-theta, Cu K-alpha-1): quick to index.
inline constexpr const char* kOptionPeaks =
    "27.37\n31.70\n45.45\n53.87\n56.47\n66.22\n73.06\n75.30\n83.96\n";

inline std::vector<std::string> option_arguments(const std::string& bytes) {
  std::vector<std::string> args;
  std::istringstream in(bytes);
  std::string a;
  while (std::getline(in, a) && args.size() < 32) {
    if (!a.empty() && a.back() == '\r') a.pop_back();
    if (a.find('\0') != std::string::npos) continue;
    if (!a.empty() && a[0] == '/') continue;
    if (a.find("..") != std::string::npos) continue;
    args.push_back(a);
  }
  return args;
}

// The problem with a run's outcome, or "" when it ended soundly: status 0
// or 1, the peak list unchanged, and an error that is one line naming the
// command's own words, never a line of the generated input.
inline std::string index_options_problem(const std::string& bytes) {
  const std::filesystem::path dir = run_directory() / "index";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir / "out");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  { std::ofstream(dir / "peaks.xy") << kOptionPeaks; }
  std::vector<std::string> args = {"korva90", "index", "peaks.xy"};
  for (const std::string& a : option_arguments(bytes)) args.push_back(a);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::istringstream keyboard;
  std::ostringstream screen, errors;
  const int status = run_program(static_cast<int>(argv.size()), argv.data(), keyboard, screen, errors);
  const bool unchanged = read_file(dir / "peaks.xy") == kOptionPeaks;
  std::filesystem::current_path(before);
  if (status != 0 && status != 1) return "status " + std::to_string(status);
  if (!unchanged) return "the peak list changed";
  const std::string e = errors.str();
  // The generated input's name, unless an argument itself holds the words
  // (the fuzzer learns them from this very check) and an error echoes it.
  const std::string generated = "(as input file):";
  bool echoed = false;
  for (const std::string& a : args) echoed = echoed || a.find("(as input file)") != std::string::npos;
  if (!echoed && e.find(generated) != std::string::npos) return "an error names the generated input";
  if (status == 1) {
    if (e.empty() || e.back() != '\n') return "no error line";
    const std::size_t start = e.rfind('\n', e.size() - 2);
    const std::string last = e.substr(start == std::string::npos ? 0 : start + 1);
    if (last.rfind("korva90: ", 0) != 0) return "an error without the program's name";
  }
  return {};
}

}  // namespace korva::fuzz
