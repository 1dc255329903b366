#include "trials/zone_plausibility.hpp"

#include "trials/trial_common.hpp"

namespace korva {

int IOKAY(float A11, float A22, float A33, float A13, float UL, float VTEST, float CEM, float WAVE,
          float XL, const FVec<float, 100>& VOL1, const FVec<float, 100>& VOL2, float DEN,
          int IZTAL) {
  if (A11 < 0.0f || A22 < 0.0f || A33 < 0.0f || A13 <= 0.0f) return 0;
  const float A1133 = A11 * A33;
  if (A1133 == 0.0f) return 0;
  const float U = A13 * A13 / A1133;
  if (U > UL) return 0;
  const float HE = 1.0f - 0.25f * U;
  const float V = A22 * A1133 * HE;
  if (VTEST > V) return 0;
  // The density windows are read only as far as the arrays hold them; a V
  // that no window takes fails.
  if (DEN - 1e-5f > 0.0f && density_screen(VOL1, VOL2, V, IZTAL) != DensityFit::Pass) return 0;
  if (A11 * HE <= XL || A33 * HE <= XL) return 0;
  if (1.0f / (CEM * CEM) > A22 / (WAVE * WAVE / 4.0f)) return 0;
  return 1;
}

}  // namespace korva
