#pragma once
#include "state/run_state.hpp"

namespace korva {

// One trial phase for the current crystal system or triclinic stage.
void TREOB(RunState& s);

}  // namespace korva
