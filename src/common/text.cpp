/*
 * Builds trimmed and case-folded copies of a text byte by byte, while the byte-order mark is cut
 * out of the caller's own string.
 */
#include "common/text.hpp"

namespace korva {

std::string trim_blanks(std::string_view text) {
  const auto a = text.find_first_not_of(' ');
  // An empty or all-blank text ends here; substr would throw for a start of npos.
  if (a == std::string_view::npos) return {};
  return std::string(text.substr(a, text.find_last_not_of(' ') - a + 1));
}

std::string lower_case(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string upper_case(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool drop_byte_order_mark(std::string& text) {
  if (text.compare(0, 3, "\xEF\xBB\xBF") != 0) return false;
  text.erase(0, 3);
  return true;
}

}  // namespace korva
