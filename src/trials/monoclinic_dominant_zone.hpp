#pragma once
// The monoclinic dominant-zone search: trial cells for patterns whose
// low-angle lines all lie in one zone. Zones are solved from the three lowest
// lines and checked on lines 4 to 6, then completed to monoclinic forms from
// the first lines the zone cannot index; forms that index at least IQ test
// lines go to the monoclinic store LAGRM.

#include "state/run_state.hpp"

namespace korva {

// One dominant-zone pass; works on the run state alone (MONO positive for the
// duration of the call, store emptied by the caller). Counts accepted forms
// in LIN(6).
void TWODIM(RunState& s);

}  // namespace korva
