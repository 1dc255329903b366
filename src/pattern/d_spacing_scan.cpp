/*
 * Converts a profile's d-spacings to 2-theta in place by Bragg's law, then reverses its arrays so
 * that ascending d becomes ascending angle.
 */
#include "pattern/d_spacing_scan.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace korva {

namespace {

constexpr double kDegrees = 57.29577951308232;

std::string shown(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace

void convert_d_spacing(Profile& p, double wave, const std::string& name) {
  for (std::size_t i = 0; i < p.x.size(); ++i) {
    const double s = wave / (2.0 * p.x[i]);
    // The negated tests also refuse NaN. For a wavelength of 1.54, d = 1.54 gives s = 0.5 and 60
    // degrees, while d = 0.77 gives s = 1 and is refused.
    if (!(p.x[i] > 0.0) || !(s < 1.0)) {
      throw ProfileError(name + ": point " + std::to_string(i + 1) + " (d = " + shown(p.x[i]) +
                         " A) is no d-spacing that the wavelength " + shown(wave) +
                         " A reaches (d must exceed half the wavelength)");
    }
    p.x[i] = 2.0 * std::asin(s) * kDegrees;
  }
  // Large d, small angle: ascending d is descending 2-theta.
  std::reverse(p.x.begin(), p.x.end());
  std::reverse(p.y.begin(), p.y.end());
  // Reversed with the others to keep each deviation at its point; an empty sigma stays empty.
  std::reverse(p.sigma.begin(), p.sigma.end());
  p.x_unit = "2theta";
}

}  // namespace korva
