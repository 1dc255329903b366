#include "cli/classic_input_check.hpp"

#include <fstream>

#include "input/line_value.hpp"

namespace korva {

namespace {
constexpr int kMostLines = 120;         // 99 observed lines, a title, the end marker, cards
constexpr std::size_t kLongest = 4096;  // a classic line is 80 columns
}  // namespace

bool classic_input_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return false;
  std::string line;
  if (!std::getline(in, line) || line.size() > kLongest) return false;  // the title
  bool ended = false;                                                   // the 0 line was read
  int lines = 0;
  for (int n = 0; n < kMostLines && std::getline(in, line); ++n) {
    if (line.size() > kLongest) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (ended) {
      if (line.find("END*") != std::string::npos) return lines > 0;
      continue;
    }
    const auto value = read_line_value(line.substr(0, std::min<std::size_t>(16, line.size())));
    if (!value) return false;
    if (*value <= 0.0f) {
      ended = true;
    } else {
      ++lines;
    }
  }
  return false;
}

}  // namespace korva
