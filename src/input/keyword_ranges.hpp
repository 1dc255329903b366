#pragma once
// The ranges of the keyword values a run can work with. A value outside its
// range is refused at input with one message that names the keyword and the
// range, instead of overflowing an integer product or a float-to-integer
// conversion later, or making the trials run practically for ever.

#include <array>
#include <span>
#include <string>

#include "input/keyword_table.hpp"

namespace korva {

struct IntegerRange {
  int keyword;
  int lowest;
  int highest;
};

struct RealRange {
  int keyword;
  float lowest;
  float highest;
  bool zero_allowed;  // 0 stands outside the range as "not given" (DENS)
  bool negative_allowed;  // the range holds for the magnitude (VOL)
};

// The checked keywords with their ranges, in keyword order.
std::span<const IntegerRange> integer_ranges();
std::span<const RealRange> real_ranges();

// The message for the first value outside its range, or "" when all are in
// range.
std::string keyword_range_error(const std::array<int, INTEGER_KEYWORDS>& ints,
                                const std::array<float, REAL_KEYWORDS>& reals);

// The message when a density is given (DENS above 0) without a positive
// molar weight MOLW, or with a deviation EDENS that reaches DENS; else "".
std::string density_keyword_error(float dens, float edens, float molw);

// The message when SELECT names no line of a list of `lines` lines; else "".
std::string select_keyword_error(int select, int lines);

}  // namespace korva
