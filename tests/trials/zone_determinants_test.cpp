/*
 * Checks the integer determinant IDET and its float counterpart DET on the same small 3x3
 * matrices, passed row by row, then uses both to recover three zone coefficients from three line
 * values.
 */
#include "trials/zone_determinants.hpp"

#include <gtest/gtest.h>

namespace korva {
namespace {

TEST(ZoneDeterminants, KnownValues) {
  struct DetCase {
    const char* what;
    int m[9];
    int det;
  };
  // A zone row for the pair (h,k) holds h^2, k^2, h*k, so (-1,1) gives 1, 1, -1; collinear pairs
  // give proportional rows and determinant 0.
  const DetCase cases[] = {
      {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1}, 1},
      {"general", {1, 2, 3, 4, 5, 6, 7, 8, 10}, -3},
      {"rows exchanged", {4, 5, 6, 1, 2, 3, 7, 8, 10}, 3},
      {"zone (1,0) (0,1) (1,1)", {1, 0, 0, 0, 1, 0, 1, 1, 1}, 1},
      {"zone (1,1) (-1,1) (0,1)", {1, 1, 1, 1, 1, -1, 0, 1, 0}, 2},
      {"zone (1,0) (2,0) (1,1): singular", {1, 0, 0, 4, 0, 0, 1, 1, 1}, 0},
      {"zone (1,1) (2,2) (0,1): singular", {1, 1, 1, 4, 4, 4, 0, 1, 0}, 0},
  };
  for (const auto& c : cases) {
    const int* m = c.m;
    EXPECT_EQ(IDET(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]), c.det) << c.what;
    auto f = [m](int i) { return static_cast<float>(m[i]); };
    EXPECT_EQ(DET(f(0), f(1), f(2), f(3), f(4), f(5), f(6), f(7), f(8)), static_cast<float>(c.det))
        << c.what;
  }
}

// Cramer's rule on a zone with pairs (1,0) (0,1) (1,1) gives back its
// coefficients.
TEST(ZoneDeterminants, CramerSolvesAZone) {
  const float P1 = 0.02f, P2 = 0.01f, P3 = 0.003f;
  const float s1 = P1, s2 = P2, s3 = P1 + P2 + P3;
  const float D0 = static_cast<float>(IDET(1, 0, 0, 0, 1, 0, 1, 1, 1));
  EXPECT_FLOAT_EQ(DET(s1, 0.0f, 0.0f, s2, 1.0f, 0.0f, s3, 1.0f, 1.0f) / D0, P1);
  EXPECT_FLOAT_EQ(DET(1.0f, s1, 0.0f, 0.0f, s2, 0.0f, 1.0f, s3, 1.0f) / D0, P2);
  // P3 comes out of 0.033 - 0.02 - 0.01, where cancellation magnifies rounding, hence an absolute
  // tolerance.
  EXPECT_NEAR(DET(1.0f, 0.0f, s1, 0.0f, 1.0f, s2, 1.0f, 1.0f, s3) / D0, P3, 1e-8f);
}

}  // namespace
}  // namespace korva
