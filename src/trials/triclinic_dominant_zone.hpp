#pragma once
// The triclinic dominant-zone search: zones solved from the three lowest
// lines, ranked by their mesh, each completed to a general form from the
// first lines it cannot index; admissible cells that index at least IQ test
// lines go to the triclinic store STORE.

#include "state/run_state.hpp"

namespace korva {

// One dominant-zone stage of the triclinic test; works on the run state
// alone. Counts accepted cells in LIN(7).
void SHORTY(RunState& s);

}  // namespace korva
