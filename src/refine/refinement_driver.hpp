#pragma once
#include "state/run_state.hpp"

namespace korva {

// Refines, lists and judges the candidate in A11..A23; leaves its verdict in
// LIN(3): 1 go on with the next stored solution, 2 a solution was accepted.
void TREOD(RunState& s);

}  // namespace korva
