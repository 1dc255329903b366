#pragma once
// Whole program runs on input texts: a sample of tests/data, changed where a
// test needs it, run from a scratch directory of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "cli/program.hpp"

namespace korva::whole_run {

namespace fs = std::filesystem;

struct ProgramRun {
  int rc = -1;
  std::string full, condensed, screen, errors;
};

inline std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline std::string sample_text(const std::string& id) {
  return slurp(fs::path(KORVA_TEST_DATA) / (id + ".dat"));
}

// The text with `items` (e.g. "MONO=130, RECHECK=1") put before END*.
inline std::string with_cards(std::string text, const std::string& items) {
  const std::size_t at = text.find("END*");
  if (at != std::string::npos) text.insert(at, items + ", ");
  return text;
}

// The text with only its first `n` observed lines (all of them for n = 0).
inline std::string first_lines(const std::string& text, int n) {
  if (n == 0) return text;
  std::istringstream in(text);
  std::string out, line;
  std::getline(in, line);  // the title
  out += line + "\n";
  int kept = 0;
  bool in_lines = true;
  while (std::getline(in, line)) {
    if (in_lines && std::stof(line.substr(0, 16)) == 0.0f) in_lines = false;
    if (!in_lines || kept++ < n) out += line + "\n";
  }
  return out;
}

// Runs the program on the input text; `tag` keeps the files of parallel
// tests apart.
inline ProgramRun run_text(const std::string& text, const std::string& tag) {
  const fs::path dir = fs::temp_directory_path() /
                       ("korva_run_" + std::to_string(::getpid()) + "_" + tag + "_" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::create_directories(dir);
  const std::string input = (dir / "input.dat").string();
  std::ofstream(input) << text;
  const std::string full = (dir / "full.lis").string();
  const std::string condensed = (dir / "condensed.lis").string();
  const char* argv[] = {"korva90", input.c_str(), full.c_str(), condensed.c_str()};
  std::istringstream keyboard;
  std::ostringstream screen, errors;
  ProgramRun r;
  r.rc = run_program(4, argv, keyboard, screen, errors);
  r.full = slurp(full);
  r.condensed = slurp(condensed);
  r.screen = screen.str();
  r.errors = errors.str();
  fs::remove_all(dir);
  return r;
}

}  // namespace korva::whole_run
