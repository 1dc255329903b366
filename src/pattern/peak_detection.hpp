#pragma once
// Peak candidates from the smoothed second derivative of the counts: a
// Savitzky-Golay quadratic fit over a window about as wide as a peak gives
// the curvature at each point and, from the counts' standard deviations,
// its own standard deviation; a peak is a local maximum of the negative
// curvature in units of that deviation (its significance) above the
// threshold.

#include <vector>

namespace korva {

struct CurvaturePeak {
  std::size_t index = 0;      // point of the curvature maximum
  double significance = 0.0;  // negative curvature / its standard deviation
  double net = 0.0;           // counts above the background there
};

// The estimated full width at half maximum of the strongest peaks, in
// points, from the counts y over the background bg.
double estimated_fwhm_points(const std::vector<double>& y, const std::vector<double>& bg);

// Candidates of the net counts (y - bg) with variances var, using a window
// of 2 * half + 1 points, at or above min_significance, in point order.
std::vector<CurvaturePeak> curvature_candidates(const std::vector<double>& net,
                                            const std::vector<double>& var, int half,
                                            double min_significance);

}  // namespace korva
