#pragma once
// The noise of a measured profile, taken from the scatter of the counts
// themselves rather than from the square root of the counts: a scan in
// counts per second, a normalised export or counts times a gain have the
// same peaks as the raw counts, and the same search must find them.

#include <vector>

namespace korva {

struct NoiseEstimate {
  // Variance per count: the variance of a point of y counts is
  // scale * max(y, scale), so an empty channel scatters as one count does.
  // Raw counts give about 1, the same counts times g give g.
  double scale = 1.0;
  std::vector<double> variance;  // per point
};

// The noise of the counts y (ascending positions, even steps): the counts
// are taken to scatter as counting statistics do, in proportion to their
// level, times one scale that the data give.
NoiseEstimate estimate_noise(const std::vector<double>& y);

// The spread of values that scatter about 0 with a minority of outliers,
// as the standard deviation of a normal scatter (0 for no values).
double robust_spread(std::vector<double> values);

}  // namespace korva
