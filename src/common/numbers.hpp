#pragma once
// Numbers written in text, read with std::from_chars, so that a file reads
// the same in every locale. A number is the whole field: an optional sign,
// digits with at most one decimal point, an optional exponent. "inf",
// "nan", hexadecimal and values beyond the type's range are no numbers.

#include <optional>
#include <string_view>

namespace korva {

std::optional<double> double_in(std::string_view field);
std::optional<float> float_in(std::string_view field);

}  // namespace korva
