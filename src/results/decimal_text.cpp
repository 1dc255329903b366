/*
 * Formats numbers in local buffers and returns them as strings.
 */
#include "results/decimal_text.hpp"

#include <charconv>
#include <cstdio>

namespace korva {

std::string fixed_decimals(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string shortest_decimal(float v) {
  char buf[48];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  // to_chars writes no terminating null, so r.ptr marks the end.
  return std::string(buf, r.ptr);
}

}  // namespace korva
