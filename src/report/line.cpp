#include "report/line.hpp"

#include <cmath>
#include <cstdio>

namespace korva {

namespace {

std::string stars(int w) { return std::string(static_cast<std::size_t>(w > 0 ? w : 0), '*'); }

std::string right_align(std::string s, int w) {
  if (static_cast<int>(s.size()) > w) return stars(w);
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// Adds one unit in the last place of a string of decimal digits.
void increment_digits(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] == '9') {
      digits[i] = '0';
    } else {
      ++digits[i];
      return;
    }
  }
  digits.insert(digits.begin(), '1');
}

}  // namespace

std::string format_I(int w, int v) { return right_align(std::to_string(v), w); }

std::string format_F(int w, int d, float v) {
  if (d < 0) d = 0;
  if (v != v) return stars(w);  // NaN has no rendering
  const bool negative = v < 0.0f;
  // The exact decimal expansion of the float: every float is a finite binary
  // fraction of at most 149 fractional digits.
  char buf[512];
  const float mag = std::fabs(v);  // -0.0 prints as 0
  if (mag > 3.0e38f) return stars(w);  // infinity
  std::snprintf(buf, sizeof buf, "%.160f", static_cast<double>(mag));
  std::string exact(buf);
  const std::size_t point = exact.find('.');
  std::string int_part = exact.substr(0, point);
  std::string frac = exact.substr(point + 1);
  std::string digits = int_part + frac.substr(0, static_cast<std::size_t>(d));
  const bool round_up = frac[static_cast<std::size_t>(d)] >= '5';  // ties away from zero
  if (round_up) increment_digits(digits);
  std::string whole = digits.substr(0, digits.size() - static_cast<std::size_t>(d));
  std::string decimals = digits.substr(digits.size() - static_cast<std::size_t>(d));
  // Strip leading zeros of the whole part.
  std::size_t nz = whole.find_first_not_of('0');
  whole = (nz == std::string::npos) ? std::string() : whole.substr(nz);
  if (d == 0 && whole.empty()) whole.push_back('0');
  std::string text;
  // A negative value keeps its sign even where it rounds to zero ("-.000");
  // only an exact zero, also -0.0, prints without one.
  if (negative) text += '-';
  text += whole;
  text += '.';
  text += decimals;
  return right_align(text, w);
}

}  // namespace korva
