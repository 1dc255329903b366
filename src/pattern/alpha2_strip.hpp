#pragma once
// Removal of the K-alpha-2 part of net counts by the Rachinger correction:
// walking up in angle, the K-alpha-2 counts at each point are the
// K-alpha-1 counts (already corrected) at the angle whose K-alpha-2 line
// falls there, times the intensity ratio.

#include <vector>

namespace korva {

// The net counts y at ascending 2-theta x with the K-alpha-2 part removed
// for the wavelength ratio lambda2 / lambda1 and the intensity ratio.
std::vector<double> strip_alpha2(const std::vector<double>& x, const std::vector<double>& y,
                                 double wave_ratio, double intensity_ratio);

}  // namespace korva
