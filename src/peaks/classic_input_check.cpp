/*
 * Moves one index through the lines: past the title, over the positive values to the first one
 * that is not, then on to END*. A blank or unreadable line before that stop value means no.
 */
#include "peaks/classic_input_check.hpp"

#include <string>

#include "input/line_value.hpp"

namespace korva {

bool looks_like_classic_input(const std::vector<TextLine>& lines) {
  std::size_t k = 1;  // line 1 is the title
  int values = 0;
  for (; k < lines.size(); ++k) {
    const std::string& t = lines[k].text;
    if (t.find_first_not_of(" \t") == std::string::npos) return false;
    const std::optional<float> v = read_line_value(std::string_view(t).substr(0, std::min<std::size_t>(16, t.size())));
    if (!v) return false;
    if (*v <= 0.0f) break;
    ++values;
  }
  if (values == 0 || k == lines.size()) return false;
  // Steps past the stop line, so END* must stand on a later one.
  for (++k; k < lines.size(); ++k) {
    if (lines[k].text.find("END*") != std::string::npos) return true;
  }
  return false;
}

}  // namespace korva
