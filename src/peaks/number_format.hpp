#pragma once
// How the numbers of a peak file are written: what separates the columns
// (blanks and tabs, tabs only, commas or semicolons) and whether the decimal
// mark is a point or a comma. Both are decided once for the whole file, from
// every line that holds numbers, never line by line.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "peaks/line_parts.hpp"
#include "peaks/text_lines.hpp"

namespace korva {

struct NumberFormat {
  char separator = ' ';  // ' ' blanks and tabs, '\t' tabs, ',' or ';'
  bool decimal_comma = false;
};

// "blanks", "tabs", "commas" or "semicolons", with the decimal mark.
std::string format_name(const NumberFormat& format);

// The fields of a line body. Blanks: runs of blanks and tabs separate them.
// Otherwise each separator ends a field (an empty field keeps the columns of
// a spreadsheet export in place), the fields are trimmed and a separator at
// the end of the line closes the last field.
std::vector<std::string> split_fields(std::string_view body, char separator);

// The whole field as a finite number in the file's decimal mark.
std::optional<float> number_in(std::string_view field, bool decimal_comma);

// The format of the file: the one under which most lines are wholly
// numbers. `separator` (0: free) and `decimal_comma` are the user's options.
// Two formats that read as many lines but give other numbers leave the
// choice open: FatalStop "NAME:LINE: ..." names a line they read apart and
// the options that decide.
NumberFormat decide_number_format(const std::vector<TextLine>& lines,
                                  const std::vector<LineParts>& parts, const std::string& name,
                                  char separator, bool decimal_comma);

}  // namespace korva
