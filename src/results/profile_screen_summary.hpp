#pragma once
// The screen lines of a profile's peak search.

#include <string>

namespace korva {

struct ProfileRun;

// The profile read, the wavelengths, the peaks found above the threshold
// and how many were left out.
std::string profile_summary(const ProfileRun& run);

}  // namespace korva
