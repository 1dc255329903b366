#pragma once
// Runs the input reader on an input text with every channel captured.

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../state/captured_state.hpp"
#include "input/input_reader.hpp"
#include "state/run_state.hpp"

namespace korva::test_support {

struct InputRun : CapturedState {
  std::istringstream in;

  explicit InputRun(const std::string& text) : in(text) {
    s.io.attach_input(UNIT_INPUT, &in, "problem.dat");
  }
  void read() { PWINL(s); }
};

// One observed line: the value in columns 1-16, the tag in columns 20-23.
inline std::string obs(const char* value, const char* tag) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%16s   %-4s", value, tag);
  return std::string(buf) + "\n";
}

inline std::string problem(const std::vector<std::string>& values, const std::string& cards) {
  std::string text = "TITLE LINE\n";
  int n = 0;
  for (const auto& v : values) text += obs(v.c_str(), std::to_string(++n).c_str());
  return text + obs("0.0", "") + cards + "\n";
}

inline bool has_line(const std::string& listing, const std::string& line) {
  return ("\n" + listing).find("\n" + line + "\n") != std::string::npos;
}

}  // namespace korva::test_support
