/*
 * Compares the three coefficients pairwise and folds the form in place into fewer ones at the
 * first match. Equalities are tried before 3:1 ratios, so a form that fits both within TRIAL takes
 * the equal-coefficient rule.
 */
#include "refine/higher_symmetry.hpp"

#include <cmath>

namespace korva {

int orthorhombic_higher_symmetry(float& A11, float& A22, float& A33, float TRIAL, float RKON) {
  auto near = [TRIAL](float x, float y) { return std::fabs(x - y) <= TRIAL; };
  const float HA22 = A11;  // the old A11, where it moves into A22

  // A22 and A33 are each compared with A11 only, so they may differ from each other by up to twice
  // TRIAL.
  if (near(A11, A22) && near(A11, A33)) {
    A11 = (A11 + A22 + A33) / 3.0f;
    A22 = 0.0f;
    A33 = 0.0f;
    return 1;
  }
  if (near(A11, A22)) {
    A11 = (A11 + A22) / 2.0f;
    A22 = A33;
    A33 = 0.0f;
    return 2;
  }
  if (near(A11, A33)) {
    A11 = (A11 + A33) / 2.0f;
    A33 = 0.0f;
    return 2;
  }
  if (near(A22, A33)) {
    A11 = (A22 + A33) / 2.0f;
    A22 = HA22;
    A33 = 0.0f;
    return 2;
  }
  if (near(A11, 3.0f * A22)) {
    // With A11 = 0.03, A22 = 0.01 and RKON = 1/6 this gives (0.03 + 0.03) / 6 = 0.01.
    A11 = (3.0f * A22 + A11) * RKON;
    A22 = A33;
    A33 = 0.0f;
    return 4;
  }
  if (near(A22, 3.0f * A11)) {
    A11 = (3.0f * A11 + A22) * RKON;
    A22 = A33;
    A33 = 0.0f;
    return 4;
  }
  if (near(A11, 3.0f * A33)) {
    A11 = (3.0f * A33 + A11) * RKON;
    A33 = 0.0f;
    return 4;
  }
  if (near(A33, 3.0f * A11)) {
    A11 = (3.0f * A11 + A33) * RKON;
    A33 = 0.0f;
    return 4;
  }
  if (near(A22, 3.0f * A33)) {
    A11 = (3.0f * A33 + A22) * RKON;
    A22 = HA22;
    A33 = 0.0f;
    return 4;
  }
  if (near(A33, 3.0f * A22)) {
    A11 = (3.0f * A22 + A33) * RKON;
    A22 = HA22;
    A33 = 0.0f;
    return 4;
  }
  return 0;
}

}  // namespace korva
