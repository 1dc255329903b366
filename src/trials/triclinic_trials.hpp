#pragma once
// The triclinic test, run when LIN(8) is 2 or 3, in two stages that each end
// a trial call: the dominant-zone search (LIN(21) = 1), then the search over
// line combinations (LIN(21) = 2 starts it, LIN(8) = 3 continues it after an
// interruption).

#include "state/run_state.hpp"
#include "trials/trial_common.hpp"

namespace korva {

// One triclinic trial call.
void triclinic_test(RunState& s, const TrialLimits& lim);

}  // namespace korva
