/*
 * Corrects the counts in one upward pass, where each point subtracts a share of already corrected
 * counts at a slightly lower angle, so the order of points matters.
 */
#include "pattern/alpha2_strip.hpp"

#include <algorithm>
#include <cmath>

namespace korva {

std::vector<double> strip_alpha2(const std::vector<double>& x, const std::vector<double>& y,
                                 double wave_ratio, double intensity_ratio) {
  constexpr double kDeg = 3.14159265358979324 / 180.0;
  std::vector<double> out = y;
  std::size_t j = 0;  // the bracket of the source angle only moves up
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double s = std::sin(0.5 * x[i] * kDeg) / wave_ratio;
    if (!(s < 1.0)) continue;
    const double source = 2.0 * std::asin(s) / kDeg;
    if (source < x.front()) continue;
    while (j + 1 < i && x[j + 1] <= source) ++j;
    if (j + 1 > i || x[j] > source) continue;
    const double t = j + 1 < x.size() && x[j + 1] > x[j] ? (source - x[j]) / (x[j + 1] - x[j]) : 0.0;
    // The upper neighbour is used only below i, since out[i] is not yet corrected; otherwise the
    // lower value stands alone.
    const double a = out[j], b = j + 1 < i ? out[j + 1] : out[j];
    out[i] -= intensity_ratio * (a + std::clamp(t, 0.0, 1.0) * (b - a));
  }
  return out;
}

}  // namespace korva
