/*
 * Tells a measured pattern from a peak list by its spacing: at least nine in ten steps must lie
 * close to the median step.
 */
#include "peaks/profile_check.hpp"

#include <algorithm>
#include <cmath>

namespace korva {

bool looks_like_profile(const std::vector<float>& positions) {
  if (static_cast<int>(positions.size()) < kProfilePoints) return false;
  std::vector<double> steps;
  for (std::size_t k = 1; k < positions.size(); ++k) {
    steps.push_back(static_cast<double>(positions[k]) - static_cast<double>(positions[k - 1]));
  }
  std::vector<double> sorted = steps;
  // nth_element reorders its input, so it works on a copy. The median is a step of the list
  // itself, and a few odd gaps hardly move it.
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2),
                   sorted.end());
  const double step = sorted[sorted.size() / 2];
  if (step == 0.0) return false;
  // Positions written with few decimals round each step a little.
  const double tolerance = std::max(1e-3 * std::fabs(step), 1e-4);
  const auto even = std::count_if(steps.begin(), steps.end(), [&](double s) {
    return std::fabs(s - step) <= tolerance;
  });
  return static_cast<double>(even) >= 0.9 * static_cast<double>(steps.size());
}

}  // namespace korva
