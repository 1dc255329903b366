#pragma once
// A profile whose positions are d-spacings (a processed pdCIF) turned into a
// 2-theta scan at the run's wavelength, so that the peak search and the
// trials see the angles they expect.

#include <string>

#include "pattern/profile.hpp"

namespace korva {

// Converts positions in d (A, ascending) to degrees 2-theta at `wave` (A),
// ascending, with the counts and sigmas in the same order. Throws
// ProfileError naming `name` for a spacing no angle reaches (d <= wave/2).
void convert_d_spacing(Profile& profile, double wave, const std::string& name);

}  // namespace korva
