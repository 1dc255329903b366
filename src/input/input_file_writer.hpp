#pragma once
// Writes a problem as the classic input file: the title line, the observed
// lines (value in columns 1-16, tag in columns 20-23), the end-marker line
// and the keyword cards ended by END*.

#include <string>
#include <vector>

namespace korva {

struct InputLine {
  float value = 0.0f;
  std::string tag;  // at most 4 characters
};

// The value as the line reader reads it back to the same float: the
// shortest decimal form, always with a decimal point, right-aligned in 16
// columns. Empty when no such form fits.
std::string input_value_field(float value);

// The whole problem. card_items are "KEYWORD=value" items; they are joined
// with commas on card lines of at most 72 columns.
std::string input_file_text(const std::string& title, const std::vector<InputLine>& lines,
                            const std::vector<std::string>& card_items);

}  // namespace korva
