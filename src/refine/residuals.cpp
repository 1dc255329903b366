/*
 * Compares observed positions with those of one trial form, recomputed line by line from the
 * indices.
 */
#include "refine/residuals.hpp"

#include "refine/index_enumeration.hpp"

namespace korva {

void PW71(const LineReals& T2, const LineInts& IHT, const LineInts& IKT, const LineInts& ILT,
          const LineInts& IQE, int ISYM, int N2, float A11, float A22, float A33, float A13,
          float A12, float A23, float& V2, int& NEKV) {
  // Both outputs restart on each call; N2 below 1 leaves them zero.
  V2 = 0.0f;
  NEKV = 0;
  for (int i = 1; i <= N2; ++i) {
    if (IQE(i) == 0) continue;
    const float q = calculated_position(A11, A22, A33, A13, A12, A23, ISYM, IHT(i), IKT(i), ILT(i));
    const float d = T2(i) - q;
    V2 = V2 + d * d;
    NEKV = NEKV + 1;
  }
}

}  // namespace korva
