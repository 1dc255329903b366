#pragma once
// The background under a profile by SNIP clipping on a log-log-sqrt scale:
// each point is replaced by the mean of its neighbours at distance p when
// that is lower, for p = 1 up to the window, so peaks narrower than the
// window are clipped away while a slowly curving background stays.

#include <vector>

namespace korva {

// The background of the counts y with a clipping window of `window` points.
std::vector<double> snip_background(const std::vector<double>& y, int window);

}  // namespace korva
