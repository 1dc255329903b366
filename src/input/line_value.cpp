/*
 * Blanks are dropped first, then the text is split by hand and rebuilt as a plain decimal number
 * for the final conversion. Splitting is needed because the implied decimals and the Fortran
 * exponent forms are not what strtof expects.
 */
#include "input/line_value.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

namespace korva {

std::optional<float> read_line_value(std::string_view field) {
  std::string text;
  for (char c : field) {
    if (c != ' ' && c != '\t') text += c;
  }
  if (text.empty()) return 0.0f;

  // Split into sign, mantissa digits with an optional point, and exponent.
  std::size_t pos = 0;
  std::string mantissa;
  if (text[pos] == '+' || text[pos] == '-') mantissa += text[pos++];
  std::string digits_before, digits_after;
  bool point = false;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c >= '0' && c <= '9') {
      (point ? digits_after : digits_before) += c;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits_before.empty() && digits_after.empty()) return std::nullopt;
  std::string exponent;
  if (pos < text.size()) {
    const char c = text[pos];
    // The exponent letter may be missing when a sign is there: 1.5-3 reads as 0.0015. A letter
    // without digits, a second point or trailing text is refused.
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) exponent += text[pos++];
    const std::size_t first_digit = pos;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) exponent += text[pos];
    if (pos == first_digit || pos != text.size()) return std::nullopt;
  }
  // 1234567 becomes 1.234567 and 25 becomes 0.000025; an exponent is applied after this shift, so
  // 25E3 gives 0.025.
  if (!point) {
    // No decimal point: the last six digits are the decimals.
    while (digits_before.size() < 6) digits_before.insert(digits_before.begin(), '0');
    digits_after = digits_before.substr(digits_before.size() - 6);
    digits_before = digits_before.substr(0, digits_before.size() - 6);
  }
  std::string number = mantissa + (digits_before.empty() ? "0" : digits_before) + "." +
                       (digits_after.empty() ? "0" : digits_after);
  if (!exponent.empty()) number += "e" + exponent;
  char* end = nullptr;
  const float value = std::strtof(number.c_str(), &end);
  // An exponent too large for a float gives infinity, which is refused here.
  if (end == nullptr || *end != '\0' || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace korva
