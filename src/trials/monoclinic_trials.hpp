#pragma once
// The monoclinic test (unique axis b, Q = X h^2 + Y k^2 + Z l^2 + U hl). It
// runs as a sequence of passes over several trial calls, counted in LIN(15):
// pass 1 the (020)-search, pass 2 the dominant-zone search, passes 3 and
// later the general test over base-line sets. MONO = 0 switches the test off;
// its end clears MG, which lets the outcome review close the trials.

#include "state/run_state.hpp"
#include "trials/trial_common.hpp"

namespace korva {

// One monoclinic trial call (s.ISYM = 5).
void monoclinic_test(RunState& s, const TrialLimits& lim);

}  // namespace korva
