#pragma once
// The background under a profile by SNIP clipping on a log-log-sqrt scale:
// each point is replaced by the mean of its neighbours at distance p when
// that is lower, for p = 1 up to the window, so peaks narrower than the
// window are clipped away while a slowly curving background stays.

#include <vector>

namespace korva {

// The background of the counts y with a clipping window of `window` points.
// The counts are first averaged over `smoothing` points on either side, so
// the clipping follows the mean of the noise rather than its low side. The
// log-log-sqrt scale is taken of y / scale, the counts in units whose
// scatter is that of counting statistics (the noise estimate's scale), so
// the same scan in other units has the same background in those units.
std::vector<double> snip_background(const std::vector<double>& y, int window, int smoothing, double scale);

}  // namespace korva
