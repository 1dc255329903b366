#pragma once
// Screening of the first lines for higher orders: sharpens each of the first
// seven lines by a higher order of it further up the list, keeps a copy of
// the whole list for the final refinement, and removes lines among the first
// seven that are 4, 9 or 16 times an earlier one.

#include "state/fixed_array.hpp"
#include "state/run_state.hpp"

namespace korva {

void PDIV(FVec<float, 100>& T1, FVec<Text4, 100>& TAGUT, int& N1, float D1, float SSQTL, float D2,
          int IDIV, int NDISP, int IOUT, int& I26, int& I27, int NUIT, int& MINNE, RunState& s);

}  // namespace korva
