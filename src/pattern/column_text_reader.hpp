#pragma once
// Profiles written as columns of text: `x y` or `x y sigma` per line,
// separated by blanks, tabs, commas or semicolons, after any number of
// title, comment or header lines. The data are the longest run of lines
// that start with two numbers or more (comment lines inside it do not end
// it); a second block after it (a peak table) is left aside. The text is
// read in one pass over its bytes.

#include <optional>
#include <string>
#include <string_view>

#include "pattern/profile.hpp"

namespace korva {

struct ColumnText {
  Profile profile;
  int first_line = 0, last_line = 0;  // file lines of the first and last point
  int position_exponent = 0;          // of the last digit of the positions as written
  // A line inside the run that is no point ("47.000 nan") and what is
  // wrong with it ("not a number (\"nan\")"); 0: none.
  int broken_line = 0;
  std::string broken_problem;
  // A first negative count: its line (0: none) and value.
  int negative_line = 0;
  double negative = 0.0;
  // Another run of at least 20 points before the one read: its lines (0: none).
  int other_first = 0, other_last = 0;
};

// The longest run of data lines of the text, or nothing when it has no line
// with two numbers. `cut`: the text is the beginning of a longer file (its
// last line may be cut short and is not read).
std::optional<ColumnText> read_column_text(std::string_view text, bool cut = false);

// The file line of point `k` (0-based) of what read_column_text read.
int line_of_point(std::string_view text, const ColumnText& columns, std::size_t k);

}  // namespace korva
