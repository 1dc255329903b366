#pragma once
// The screen lines of a profile's peak search.

#include <string>

namespace korva {

struct ProfileRun;

// The profile read, the wavelengths, the peaks found above the threshold
// and how many were left out.
std::string profile_summary(const ProfileRun& run);

struct RefinementLog;

// " K-ALPHA-2 DOUBLETS SEEN: TRY --anode Cu" when the run fitted no
// K-alpha-2 while the doublet test saw it, and the last problem of the log
// ended with no cell or a doubtful one; else empty.
std::string doublet_hint(const ProfileRun& run, const RefinementLog& log);

}  // namespace korva
