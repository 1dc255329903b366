#include "refine/normal_equations.hpp"

#include "refine/index_enumeration.hpp"

namespace korva {

void PW55(const LineReals& T2, const LineInts& IQE, const LineInts& IHT, const LineInts& IKT,
          const LineInts& ILT, int NTOT, int ISYM, Mat6& A, Vec6& B, int& IEKV) {
  for (int j = 1; j <= 6; ++j) {
    B(j) = 0.0f;
    for (int i = 1; i <= 6; ++i) A(i, j) = 0.0f;
  }
  IEKV = 0;
  const int n = free_parameter_count(ISYM);
  for (int i = 1; i <= NTOT; ++i) {
    if (IQE(i) == 0) continue;
    int iu[6];
    parameter_multipliers(ISYM, IHT(i), IKT(i), ILT(i), iu);
    float u[6];
    for (int j = 0; j < 6; ++j) u[j] = static_cast<float>(iu[j]);
    const float t = T2(i);
    for (int j = 1; j <= n; ++j) {
      for (int m = j; m <= n; ++m) {
        // Products of the exact integer multipliers as reals (l^2 * l^2 is the
        // real l^4 of the tetragonal and hexagonal forms).
        A(j, m) = A(j, m) + u[j - 1] * u[m - 1];
      }
      B(j) = B(j) + t * u[j - 1];
    }
    IEKV = IEKV + 1;
  }
  for (int j = 1; j <= n; ++j) {
    for (int m = j + 1; m <= n; ++m) A(m, j) = A(j, m);
  }
  if (IEKV <= n) IEKV = 0;
}

}  // namespace korva
