#include "refine/refinement_driver.hpp"

namespace korva {

// Placeholder until the refinement lands: every candidate is passed over.
void TREOD(RunState& s) { s.LIN(3) = 1; }

}  // namespace korva
