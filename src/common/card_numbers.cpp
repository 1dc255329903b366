/*
 * Formats floats with to_chars, whose result needs no locale and reads back exactly, and doubles
 * with a chosen number of decimals.
 */
#include "common/card_numbers.hpp"

#include <charconv>
#include <cstdio>

namespace korva {

std::string fixed_number(float v) {
  char buf[64];
  // to_chars writes no terminating null, so r.ptr marks the end of the text.
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

std::string card_number(float v) {
  std::string t = fixed_number(v);
  if (t.find('.') == std::string::npos) t += ".";
  return t;
}

std::string shortest_number(float v) {
  char buf[48];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string fixed_decimals(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

}  // namespace korva
