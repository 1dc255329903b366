#pragma once
// Runs the whole program on a block of bytes as its input data file, the way
// the fuzz target and the corpus replay test both do it: the bytes go to a
// file of their own, the program reads it and writes both listings next to
// it, with the screen and the error stream captured in memory.

#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>

#include "cli/program.hpp"

namespace korva::fuzz {

struct InputRun {
  int status = -1;
  bool input_unchanged = false;
  std::string screen;
  std::string errors;
};

// A directory for one process's runs, made on first use and removed when
// the process ends normally.
struct RunDirectory {
  std::filesystem::path path;
  RunDirectory()
      : path(std::filesystem::temp_directory_path() /
             ("korva_fuzz_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path);
  }
  ~RunDirectory() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  RunDirectory(const RunDirectory&) = delete;
  RunDirectory& operator=(const RunDirectory&) = delete;
};

inline const std::filesystem::path& run_directory() {
  static const RunDirectory dir;
  return dir.path;
}

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline InputRun run_input(const std::string& bytes) {
  const std::filesystem::path dir = run_directory();
  const std::string input = (dir / "input.dat").string();
  const std::string full = (dir / "full.lis").string();
  const std::string condensed = (dir / "condensed.lis").string();
  {
    std::ofstream out(input, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const char* argv[] = {"korva90", input.c_str(), full.c_str(), condensed.c_str()};
  std::istringstream keyboard;
  std::ostringstream screen, errors;
  InputRun r;
  r.status = run_program(4, argv, keyboard, screen, errors);
  r.input_unchanged = read_file(input) == bytes;
  r.screen = screen.str();
  r.errors = errors.str();
  return r;
}

}  // namespace korva::fuzz
