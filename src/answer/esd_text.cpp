#include "answer/esd_text.hpp"

#include <cmath>
#include <cstdio>

namespace korva {

int esd_decimals(double esd) {
  if (!(esd > 0) || !std::isfinite(esd)) return 0;
  // d puts the first significant digit just before the point.
  int d = static_cast<int>(std::ceil(-std::log10(esd)));
  if (esd * std::pow(10.0, d) < 1) ++d;
  if (esd * std::pow(10.0, d) >= 10) --d;
  if (std::floor(esd * std::pow(10.0, d)) < 2) ++d;  // a leading 1 keeps a second digit
  return d < 0 ? 0 : d;
}

std::string esd_text(double value, double esd, int plain_decimals) {
  char buf[64];
  if (!(esd > 0) || !std::isfinite(esd)) {
    std::snprintf(buf, sizeof buf, "%.*f", plain_decimals, value);
    return buf;
  }
  const int d = esd_decimals(esd);
  const long units = std::lround(esd * std::pow(10.0, d));
  std::snprintf(buf, sizeof buf, "%.*f(%ld)", d, value, units);
  return buf;
}

}  // namespace korva
