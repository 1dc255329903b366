#pragma once
#include "state/run_state.hpp"

namespace korva {

// Review after every trial phase and refinement: IGOE = 1 a stored solution
// is loaded for refinement, 2 run the next trial phase, 3 trials exhausted.
void TREOC(RunState& s, int& IGOE);

}  // namespace korva
