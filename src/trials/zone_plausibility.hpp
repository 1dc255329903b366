#pragma once
// Plausibility test of a monoclinic form A11 h^2 + A22 k^2 + A33 l^2 + A13 hl
// built by the monoclinic dominant-zone search, cheap enough to run before
// the line count.

#include "state/fixed_array.hpp"

namespace korva {

// 1 when the form is plausible, 0 at the first failing test: non-positive
// h*l term or a negative diagonal term; angle beyond UL (U = 4 cos^2 beta*);
// volume measure V = A22 A11 A33 sin^2 beta* below VTEST; with DEN > 1e-5,
// V in no density window VOL1(j)..VOL2(j), j = 1..IZTAL (a V above VOL2 of the
// first window with VOL1 <= V, or below every VOL1, fails); a or c of length
// CEM or more (XL), b longer than CEM.
int IOKAY(float A11, float A22, float A33, float A13, float UL, float VTEST, float CEM, float WAVE,
          float XL, const FVec<float, 100>& VOL1, const FVec<float, 100>& VOL2, float DEN,
          int IZTAL);

}  // namespace korva
