#pragma once
// Patterns made in the tests: the observed lines of a cell with its
// centring, as a perfect list of the first lines.

#include <cmath>

#include "answer/line_positions.hpp"
#include "answer/observed_lines.hpp"

namespace korva::testing {

inline constexpr double kWave = 1.5405981;

inline Mat3 form_of_cell(const Cell6& c) { return sin2_form(metric_of_cell(c), kWave); }

// The first `count` calculated lines of the cell (below sin^2 theta 0.9).
inline ObservedLines lines_of(const Cell6& c, Centring centring, int count) {
  ObservedLines o;
  for (const LinePosition& p : line_positions(form_of_cell(c), centring, 0.9)) {
    if (static_cast<int>(o.size()) == count) break;
    o.sin2.push_back(p.sin2);
    o.two_theta.push_back(two_theta_of_sin2(p.sin2));
  }
  return o;
}

}  // namespace korva::testing
