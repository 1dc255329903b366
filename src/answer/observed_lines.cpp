/*
 * Converts between 2-theta and sin^2 theta and shifts a line list by a zero.
 */
#include "answer/observed_lines.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korva {

double sin2_of_two_theta(double two_theta) {
  // Dividing by 360 halves the angle too: 60 degrees gives sin 30 = 0.5, hence 0.25.
  const double s = std::sin(two_theta * std::numbers::pi / 360.0);
  return s * s;
}

double two_theta_of_sin2(double sin2) {
  return 2.0 * std::asin(std::sqrt(std::clamp(sin2, 0.0, 1.0))) * 180.0 / std::numbers::pi;
}

ObservedLines corrected_lines(const ObservedLines& lines, double zero) {
  ObservedLines out = lines;
  for (std::size_t j = 0; j < out.size(); ++j) {
    out.two_theta[j] = lines.two_theta[j] - zero;
    out.sin2[j] = sin2_of_two_theta(out.two_theta[j]);
  }
  return out;
}

}  // namespace korva
