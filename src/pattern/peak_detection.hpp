#pragma once
// Peak candidates from the smoothed second derivative of the counts: a
// Savitzky-Golay quadratic fit over a window about as wide as a peak gives
// the curvature at each point and, from the noise of the counts, its own
// standard deviation; a peak is a local maximum of the negative
// curvature in units of that deviation (its significance) above the
// threshold.

#include <optional>
#include <vector>

namespace korva {

struct CurvaturePeak {
  std::size_t index = 0;      // point of the curvature maximum
  double significance = 0.0;  // negative curvature / its standard deviation
  double net = 0.0;           // counts above the background there
};

// The estimated full width at half maximum of the strongest peaks, in
// points, from the counts y over the background bg with noise variances
// var; none when no peak stands clear of the noise.
std::optional<double> estimated_fwhm_points(const std::vector<double>& y, const std::vector<double>& bg,
                                            const std::vector<double>& var);

// The peak width of a scan, in points, from a coarse background whose
// window follows the density of the points.
double scan_fwhm_points(const std::vector<double>& y);

// The significance at each point of the net counts (y - bg) with variances
// var, using a window of 2 * half + 1 points (0 where the window does not
// fit).
std::vector<double> curvature_significance(const std::vector<double>& net, const std::vector<double>& var,
                                           int half);

// The candidates: maxima of the significance sig at or above
// min_significance where the net counts are positive, in point order.
std::vector<CurvaturePeak> curvature_candidates(const std::vector<double>& net, const std::vector<double>& sig,
                                                int half, double min_significance);

}  // namespace korva
