#include "reduce/reduced_cell_search.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "../state/captured_state.hpp"
#include "reduce/cell_setting.hpp"

namespace korva {
namespace {

// The conditions at their limits, with a tolerance of 0.25 so that every
// boundary value is exact: a value on the limit is still reduced.
TEST(CellReductionSearch, McondLimits) {
  struct Case {
    const char* what;
    float D, E, F;
    int ITYPE;
    int MC;
  };
  // A = 10, B = 20, C = 30: |D| <= 10.25, |E| <= 5.25, |F| <= 5.25, and
  // for type II |D| + |E| + |F| <= 15.25.
  const Case cases[] = {
      {"D on the limit", 10.25f, 1, 1, 1, 1},
      {"D over the limit", 10.5f, 1, 1, 1, 0},
      {"negative D over the limit", -10.5f, -1, -1, 2, 0},
      {"E on the limit", 1, 5.25f, 1, 1, 1},
      {"E over the limit", 1, 5.5f, 1, 1, 0},
      {"F on the limit", 1, 1, 5.25f, 1, 1},
      {"F over the limit", 1, 1, -5.5f, 2, 0},
      {"type II sum on the limit", -5, -5, -5.25f, 2, 1},
      {"type II sum over the limit", -5.5f, -5, -5, 2, 0},
      {"the sum does not bind type I", 5.5f, 5, 5, 1, 1},
  };
  for (const auto& c : cases) {
    int MC = -1;
    MCOND(make_metric(10, 20, 30, c.D, c.E, c.F), 0.25f, c.ITYPE, MC);
    EXPECT_EQ(MC, c.MC) << c.what;
  }
}

// A reduced cell is accepted with the identity, the first matrix tried: it
// comes back only sign-normalised and ordered.
TEST(CellReductionSearch, ReducedCellIsFoundAtOnce) {
  test_support::CapturedState cap;
  Metric S = make_metric(49, 25, 36, 3, -2, 1);  // c > b > a, mixed signs
  Metric ST;
  int ITYPE = 0, MC = 0;
  NYCELL(cap.s, S, ST, TOL, ITYPE, MC, cap.s.IOUT);
  ASSERT_EQ(MC, 1);
  EXPECT_EQ(ITYPE, 2);
  const float expected[6] = {25, -2, 36, -1, 49, -3};  // A, D, B, E, C, F
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(ST.data()[i], expected[i]) << i;
  EXPECT_EQ(cap.full.str(), "");
}

// c' = c + 5a + 6b is out of reach of one pass; three space-diagonal
// restarts of the sign-normalised metric bring it back. Their lines go to the channel given, only.
TEST(CellReductionSearch, SkewedCellNeedsRestarts) {
  test_support::CapturedState cap;
  const Metric base = metric_of_cell(5.1f, 6.2f, 7.3f, 81.0f, 84.0f, 97.0f);
  IntMatrix M;
  M(1, 1) = M(2, 2) = M(3, 3) = 1;
  M(3, 1) = 5;
  M(3, 2) = 6;
  Metric S, ST;
  TCELL(base, S, M);
  int ITYPE = 0, MC = 0;
  TRANS(S, ITYPE);  // as the driver hands it over
  NYCELL(cap.s, S, ST, TOL, ITYPE, MC, cap.s.IOUT);
  ASSERT_EQ(MC, 1);
  EXPECT_EQ(cap.full.str(),
            "  SPACE DIAGONAL TEST \n  SPACE DIAGONAL TEST \n  SPACE DIAGONAL TEST \n");
  EXPECT_EQ(cap.condensed.str(), "");
  float a, b, c, al, be, ga;
  CELL(ST, a, b, c, al, be, ga, 1.0f / RADIAN, 0);
  EXPECT_NEAR(a, 5.1f, 1e-3f);
  EXPECT_NEAR(b, 6.2f, 1e-3f);
  EXPECT_NEAR(c, 7.3f, 1e-3f);
}

// Degenerate metrics are no lattice: MC = 0 at once, no restarts (a NaN
// would otherwise pass every condition).
TEST(CellReductionSearch, DegenerateMetricsAreRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Metric bad[] = {make_metric(0, 25, 36, 0, 0, 0), make_metric(25, -1, 36, 0, 0, 0),
                        make_metric(1, 1, 4, 1, 2, 1), make_metric(25, 36, 49, nan, 0, 0)};
  for (Metric S : bad) {
    test_support::CapturedState cap;
    Metric ST;
    int ITYPE = 0, MC = -1;
    NYCELL(cap.s, S, ST, TOL, ITYPE, MC, cap.s.IOUT);
    EXPECT_EQ(MC, 0);
    EXPECT_EQ(cap.full.str(), "");
  }
}

}  // namespace
}  // namespace korva
