/*
 * Base class for tests that pass their file names as arguments: a test writes its input with
 * write(), calls run() and reads the listings back with slurp(). Each run() clears the captured
 * streams first, so they hold the output of the latest run.
 */
#pragma once
// A scratch directory per test and the program run on a list of arguments,
// with its screen and error streams captured.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/program.hpp"

namespace korva {

class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The suite name is part of the directory name because tests in different suites may share a
    // test name.
    dir_ = std::filesystem::temp_directory_path() /
           ("korva_run_" + std::to_string(::getpid()) + "_" + std::string(info->test_suite_name()) +
            "_" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string file(const std::string& name) const { return (dir_ / name).string(); }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(file(name)) << text;
  }
  static std::string slurp(const std::string& path) {
    // Binary mode keeps line ends as they are on disk, so texts can be compared byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  int run(const std::vector<std::string>& args) {
    std::vector<const char*> argv = {"korva90"};
    for (const auto& a : args) argv.push_back(a.c_str());
    // The keyboard is empty: a run that asked for a name would meet end of input instead of
    // waiting.
    std::istringstream keyboard;
    screen_.str("");
    errors_.str("");
    return run_program(static_cast<int>(argv.size()), argv.data(), keyboard, screen_, errors_);
  }

  std::filesystem::path dir_;
  std::ostringstream screen_, errors_;
};

}  // namespace korva
