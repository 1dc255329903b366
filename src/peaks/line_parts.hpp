#pragma once
// The parts of one line of a peak file: whether it is blank or a comment
// line, a leading "WORD:" tag ("DIHKL: 3.343 100 1 0 1"), the body that holds
// the fields, and a trailing "# ..." comment, which is never a field.

#include <string>
#include <string_view>

#include "common/text.hpp"

namespace korva {

struct LineParts {
  bool blank = false;
  bool comment = false;  // the whole line is a comment (#, ! or ; first)
  std::string tag;       // the word before the colon of a tagged line, else empty
  std::string body;      // trimmed text after the tag and before a trailing comment
  std::string note;      // a comment line's text after its marks, or the trailing comment
};

LineParts parts_of(std::string_view text);

std::string trimmed(std::string_view text);
bool has_digit(std::string_view text);

}  // namespace korva
