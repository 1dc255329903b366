#pragma once
// The observed lines the answer's cells are judged on: sin^2 theta and 2-theta
// of each line in the order of the list, with the listing's windows (D1 up
// to sin^2 theta SSQTL, D2 above it).

#include <vector>

namespace korva {

struct ObservedLines {
  std::vector<double> sin2;
  std::vector<double> two_theta;  // degrees
  double D1 = 0.0002, D2 = 0.0004, SSQTL = 0.05;
  double window(std::size_t j) const { return sin2[j] > SSQTL ? D2 : D1; }
  std::size_t size() const { return sin2.size(); }
  double highest() const { return sin2.empty() ? 0.0 : sin2.back(); }
};

// sin^2 theta of a 2-theta in degrees, and back.
double sin2_of_two_theta(double two_theta);
double two_theta_of_sin2(double sin2);

// The list from 2-theta values corrected by a zero (2theta_obs =
// 2theta_true + zero), in ascending order of the corrected values.
ObservedLines corrected_lines(const ObservedLines& lines, double zero);

}  // namespace korva
