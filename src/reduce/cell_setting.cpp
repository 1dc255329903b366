/*
 * Turns a metric into cell edges and angles, then for hexagonal (9) and monoclinic (7, 14) lattice
 * codes exchanges two axes and their angles where needed to bring the oblique angle to GAMMA or
 * BETA.
 */
#include "reduce/cell_setting.hpp"

#include <cmath>
#include <utility>

#include "state/float_math.hpp"

namespace korva {

namespace {

// The angle whose cosine is cosv, from the arctangent; exactly 90 for a
// cosine below 0.0001 in magnitude.
float angle_of(float cosv, float GRAD) {
  if (std::fabs(cosv) < 0.0001f) return 90.0f;
  const float tangent = fsqrt(1.0f - cosv * cosv) / cosv;
  float angle = GRAD * fatan(tangent);
  // The arctangent of a negative tangent is negative: cosine -0.5 gives -60, and adding 180 makes
  // it 120.
  if (tangent < 0.0f) angle = angle + 180.0f;
  return angle;
}

}  // namespace

void CELL(const Metric& S, float& A, float& B, float& C, float& ALFA, float& BETA, float& GAMMA,
          float GRAD, int LATT) {
  A = fsqrt(S(1, 1));
  B = fsqrt(S(1, 2));
  C = fsqrt(S(1, 3));
  ALFA = angle_of(S(2, 1) / (B * C), GRAD);
  BETA = angle_of(S(2, 2) / (A * C), GRAD);
  GAMMA = angle_of(S(2, 3) / (A * B), GRAD);

  // The exact comparisons with 90 work because angle_of returns exactly that for a near-zero
  // cosine.
  if (LATT == 9) {
    if (ALFA == 90.0f && BETA == 90.0f) return;
    if (ALFA == 90.0f) {
      std::swap(BETA, GAMMA);
      std::swap(B, C);
    } else {
      std::swap(ALFA, GAMMA);
      std::swap(A, C);
    }
  } else if (LATT == 7 || LATT == 14) {
    if (ALFA == 90.0f) {
      if (GAMMA != 90.0f && BETA == 90.0f) {
        std::swap(BETA, GAMMA);
        std::swap(B, C);
      }
    } else if (BETA == 90.0f && GAMMA == 90.0f) {
      std::swap(ALFA, BETA);
      std::swap(A, B);
    }
  }
}

}  // namespace korva
