#include "cli/classic_input_check.hpp"

#include <fstream>

#include "input/input_error.hpp"
#include "peaks/classic_input_check.hpp"
#include "peaks/text_lines.hpp"

namespace korva {

// The same rule as the single-file command's, on the file's text lines; a
// file the line reader refuses (UTF-16, a line without end) is no classic
// input.
bool classic_input_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return false;
  try {
    return looks_like_classic_input(read_text_lines(in, path));
  } catch (const FatalStop&) {
    return false;
  }
}

}  // namespace korva
