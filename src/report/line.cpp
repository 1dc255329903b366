#include "report/line.hpp"

#include <cmath>
#include <cstdint>
#include <charconv>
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


namespace {

// The digits of the exact decimal expansion of `mag` (finite, not negative)
// through d + 1 decimals, as one integer: floor(mag * 10^(d+1)). False where
// they do not fit the fast integer path (d > 10 or mag of 2^30 or more).
bool exact_scaled_digits(float mag, int d, unsigned __int128& out) {
  if (d > 10) return false;
  int e = 0;
  const float fr = std::frexp(mag, &e);  // mag = fr * 2^e, 0.5 <= fr < 1
  if (e > 30) return false;
  // mag = m * 2^(e - 24) with m an integer below 2^24.
  const auto m = static_cast<std::uint64_t>(std::ldexp(fr, 24));
  std::uint64_t p10 = 1;
  for (int i = 0; i <= d; ++i) p10 *= 10u;
  const unsigned __int128 scaled = static_cast<unsigned __int128>(m) * p10;  // below 2^61
  const int shift = e - 24;
  if (shift >= 0) {
    out = scaled << shift;
  } else {
    out = -shift >= 127 ? 0 : scaled >> -shift;
  }
  return true;
}

// The rounded digits of `mag` with d decimals, ties away from zero, from the
// exact expansion printed in full (the slow path for large values).
std::string rounded_digits_by_printing(float mag, int d) {
  // Every float is a finite binary fraction of at most 149 fractional digits.
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.160f", static_cast<double>(mag));
  std::string exact(buf);
  const std::size_t point = exact.find('.');
  std::string int_part = exact.substr(0, point);
  std::string frac = exact.substr(point + 1);
  std::string digits = int_part + frac.substr(0, static_cast<std::size_t>(d));
  const bool round_up = frac[static_cast<std::size_t>(d)] >= '5';  // ties away from zero
  if (round_up) increment_digits(digits);
  return digits;
}

// Appends `text` right-aligned in w columns, or w asterisks where it needs more.
void append_right_aligned(std::string& out, std::string_view text, int w) {
  if (static_cast<int>(text.size()) > w) {
    if (w > 0) out.append(static_cast<std::size_t>(w), '*');
    return;
  }
  out.append(static_cast<std::size_t>(w) - text.size(), ' ');
  out += text;
}

// The slow path of F for the magnitudes and decimals the integer digits do
// not cover.
std::string format_F_by_printing(int w, int d, bool negative, float mag) {
  const std::string digits = rounded_digits_by_printing(mag, d);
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

}  // namespace

void append_I(std::string& out, int w, int v) {
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  append_right_aligned(out, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)), w);
}

void append_F(std::string& out, int w, int d, float v) {
  if (d < 0) d = 0;
  if (v != v || std::fabs(v) > 3.0e38f) {  // NaN and infinity have no rendering
    if (w > 0) out.append(static_cast<std::size_t>(w), '*');
    return;
  }
  const bool negative = v < 0.0f;
  const float mag = std::fabs(v);  // -0.0 prints as 0
  unsigned __int128 scaled = 0;
  if (!exact_scaled_digits(mag, d, scaled)) {
    out += format_F_by_printing(w, d, negative, mag);
    return;
  }
  unsigned __int128 q = scaled / 10u;
  if (static_cast<unsigned>(scaled % 10u) >= 5u) ++q;  // ties away from zero
  // The digits from the last decimal backwards, then the point, the whole
  // part without leading zeros ("0" only where d = 0) and the sign.
  char buf[64];
  char* const end = buf + sizeof buf;
  char* p = end;
  for (int i = 0; i < d; ++i) {
    *--p = static_cast<char>('0' + static_cast<unsigned>(q % 10u));
    q /= 10u;
  }
  *--p = '.';
  while (q != 0) {
    *--p = static_cast<char>('0' + static_cast<unsigned>(q % 10u));
    q /= 10u;
  }
  if (d == 0 && p == end - 1) *--p = '0';
  // A negative value keeps its sign even where it rounds to zero ("-.000");
  // only an exact zero, also -0.0, prints without one.
  if (negative) *--p = '-';
  append_right_aligned(out, std::string_view(p, static_cast<std::size_t>(end - p)), w);
}

std::string format_I(int w, int v) {
  std::string out;
  append_I(out, w, v);
  return out;
}

std::string format_F(int w, int d, float v) {
  std::string out;
  append_F(out, w, d, v);
  return out;
}

}  // namespace korva
