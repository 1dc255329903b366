#pragma once
// Reading of the value field of an observed line (columns 1-16): a real
// number with or without a decimal point (without one, the last six digits
// are decimals), blanks ignored, an optional exponent (E or D). A blank field
// reads as 0.

#include <optional>
#include <string_view>

namespace korva {

// The value, or nothing when the field is not a number or not finite.
std::optional<float> read_line_value(std::string_view field);

}  // namespace korva
