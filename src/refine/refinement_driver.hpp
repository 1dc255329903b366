#pragma once
#include "state/run_state.hpp"

namespace korva {

// Refines, lists and judges the candidate in A11..A23 (ISYM, INR = 3); an
// accepted cell is refined again on the complete line list. Leaves its
// verdict in LIN(3): 1 go on with the next stored solution, 2 a solution was
// accepted (IQU = 1 as well; the complete line list then stays in T1).
void TREOD(RunState& s);

}  // namespace korva
