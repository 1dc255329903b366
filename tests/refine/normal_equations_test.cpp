/*
 * Checks the linear least-squares step on positions computed from a known form, so the expected
 * solution is that form itself. PW55 sums the single-indexed entries of a list into the normal
 * matrix A and the right side B, and PW84 then solves the system, leaving the solution in B. An
 * IEKV of 0 from PW55 means there are too few equations to go on. PW71, tested apart, measures
 * what remains between a list and a form.
 */
#include "refine/normal_equations.hpp"

#include <gtest/gtest.h>

#include "refine/gauss_jordan.hpp"
#include "refine/index_enumeration.hpp"
#include "refine/residuals.hpp"

namespace korva {
namespace {

// The value of single goes straight into IQE: 1 lets an entry into the sums, 0 keeps it out as
// multiple indexed.
struct Entry {
  int h, k, l;
  int single;
  float offset;  // observed minus calculated
};

// A list holding the positions of the form plus the given offsets.
IndexedLines make_list(int ISYM, const float (&q)[6], const Entry* e, int n) {
  IndexedLines L;
  for (int i = 1; i <= n; ++i) {
    const Entry& x = e[i - 1];
    L.IHT(i) = x.h;
    L.IKT(i) = x.k;
    L.ILT(i) = x.l;
    L.IQE(i) = x.single;
    L.T2(i) = calculated_position(q[0], q[1], q[2], q[3], q[4], q[5], ISYM, x.h, x.k, x.l) +
              x.offset;
  }
  L.N2 = n;
  return L;
}

TEST(LeastSquaresNormalEquations, BuildsTheTetragonalNormalMatrix) {
  const float q[6] = {0.02f, 0.05f, 0, 0, 0, 0};
  const Entry e[] = {{1, 0, 0, 1, 0}, {1, 1, 1, 1, 0}, {2, 0, 2, 1, 0},
                     {3, 1, 0, 0, 0},  // multiple indexed: left out
                     {0, 0, 1, 1, 0}};
  const IndexedLines L = make_list(2, q, e, 5);
  Mat6 A;
  Vec6 B;
  for (int j = 1; j <= 6; ++j) {
    B(j) = 5.0f;
    for (int i = 1; i <= 6; ++i) A(i, j) = 5.0f;  // leftovers are cleared
  }
  int IEKV = -1;
  PW55(L.T2, L.IQE, L.IHT, L.IKT, L.ILT, L.N2, 2, A, B, IEKV);
  EXPECT_EQ(IEKV, 4);
  // u = (h^2 + k^2, l^2): (1,0), (2,1), (4,4), (0,1).
  EXPECT_EQ(A(1, 1), 1.0f + 4.0f + 16.0f + 0.0f);
  EXPECT_EQ(A(1, 2), 0.0f + 2.0f + 16.0f + 0.0f);
  EXPECT_EQ(A(2, 1), A(1, 2));
  EXPECT_EQ(A(2, 2), 0.0f + 1.0f + 16.0f + 1.0f);
  // Each entry adds its position times u to B, so 001 with u1 = 0 drops out here. Positions 0.02,
  // 0.09 and 0.28 give 0.02 + 0.18 + 1.12 = 1.32.
  EXPECT_NEAR(B(1), L.T2(1) * 1 + L.T2(2) * 2 + L.T2(3) * 4, 1e-6f);
  for (int j = 1; j <= 6; ++j)
    for (int i = 1; i <= 6; ++i)
      if (i > 2 || j > 2) EXPECT_EQ(A(i, j), 0.0f);
  for (int j = 3; j <= 6; ++j) EXPECT_EQ(B(j), 0.0f);
  int ISOLB = -1;
  // With B(2) = 0.09 + 1.12 + 0.05 = 1.26 the system is 21x + 18y = 1.32 and 18x + 18y = 1.26.
  // Subtracting gives x = 0.02 and then y = 0.05.
  PW84(A, 2, B, ISOLB);
  ASSERT_EQ(ISOLB, 1);
  EXPECT_NEAR(B(1), 0.02f, 1e-7f);
  EXPECT_NEAR(B(2), 0.05f, 1e-7f);
}

TEST(LeastSquaresNormalEquations, RecoversTheTriclinicForm) {
  const float q[6] = {0.0231f, 0.0157f, 0.0112f, 0.0034f, -0.0041f, 0.0022f};
  Entry e[40];
  int n = 0;
  // Four h, three k and three l values without 000 make 35 entries, within the 40 of e. Negative h
  // and k give the cross products both signs.
  for (int h = -1; h <= 2; ++h)
    for (int k = -1; k <= 1; ++k)
      for (int l = 0; l <= 2; ++l)
        if ((h != 0 || k != 0 || l != 0) && n < 40) e[n++] = {h, k, l, 1, 0.0f};
  const IndexedLines L = make_list(6, q, e, n);
  Mat6 A;
  Vec6 B;
  int IEKV = 0;
  PW55(L.T2, L.IQE, L.IHT, L.IKT, L.ILT, n, 6, A, B, IEKV);
  ASSERT_EQ(IEKV, n);
  int ISOLB = 0;
  PW84(A, 6, B, ISOLB);
  ASSERT_EQ(ISOLB, 1);
  for (int j = 1; j <= 6; ++j) EXPECT_NEAR(B(j), q[j - 1], 2e-6f) << j;
}

TEST(LeastSquaresNormalEquations, NeedsMoreEquationsThanParameters) {
  const float q[6] = {0.01f, 0.02f, 0.03f, 0, 0, 0};
  const Entry e[] = {{1, 0, 0, 1, 0}, {0, 1, 0, 1, 0}, {0, 0, 1, 1, 0}, {1, 1, 1, 0, 0},
                     {1, 1, 0, 1, 0}};
  const IndexedLines L = make_list(3, q, e, 5);
  Mat6 A;
  Vec6 B;
  int IEKV = -1;
  // Passing 4 instead of L.N2 hides the fifth entry.
  PW55(L.T2, L.IQE, L.IHT, L.IKT, L.ILT, 4, 3, A, B, IEKV);  // three single: = N
  EXPECT_EQ(IEKV, 0);
  PW55(L.T2, L.IQE, L.IHT, L.IKT, L.ILT, 5, 3, A, B, IEKV);  // four single
  EXPECT_EQ(IEKV, 4);
}

TEST(LeastSquaresResiduals, SumTheSquaresOfTheSingleIndexedEntries) {
  const float q[6] = {0.0131f, 0.0217f, 0.0093f, 0.0021f, 0, 0};
  const Entry e[] = {{1, 0, 0, 1, 0.0002f}, {1, 1, 1, 1, -0.0003f}, {-1, 0, 1, 0, 0.01f},
                     {2, 1, 1, 1, 0.0f}};
  const IndexedLines L = make_list(5, q, e, 4);
  float V2 = -1.0f;
  int NEKV = -1;
  // The list was built with zeros where 0.7 is passed, so the small sum below holds only if ISYM 5
  // ignores those two coefficients.
  PW71(L.T2, L.IHT, L.IKT, L.ILT, L.IQE, 5, L.N2, q[0], q[1], q[2], q[3], 0.7f, 0.7f, V2, NEKV);
  // The exact entry counts although it adds nothing. The flagged one would add 1e-4 and swamp the
  // expected 4e-8 + 9e-8 = 1.3e-7.
  EXPECT_EQ(NEKV, 3);
  EXPECT_NEAR(V2, 0.0002f * 0.0002f + 0.0003f * 0.0003f, 1e-10f);
}

}  // namespace
}  // namespace korva
