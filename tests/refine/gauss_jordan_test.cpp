/*
 * Checks PW84 as an in-place solver: after a call that sets ISOLB to 1, B holds the solution and
 * the leading n by n part of A holds the inverse. Both arguments are overwritten, so the tests
 * keep a copy of the input matrix and multiply it by the result to get the identity. A singular
 * matrix must give ISOLB = 0.
 */
#include "refine/gauss_jordan.hpp"

#include <gtest/gtest.h>

namespace korva {
namespace {

// Reads row-major data into the 1-based matrix: for n = 3, A(2,1) takes rows[3]. Elements beyond
// order n are not assigned here.
Mat6 from_rows(int n, const float* rows) {
  Mat6 A;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) A(i, j) = rows[(i - 1) * n + j - 1];
  return A;
}

void expect_inverse(const Mat6& original, const Mat6& inverse, int n, float tol) {
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      float p = 0.0f;
      for (int k = 1; k <= n; ++k) p = p + original(i, k) * inverse(k, j);
      EXPECT_NEAR(p, i == j ? 1.0f : 0.0f, tol) << i << "," << j;
    }
}

TEST(GaussJordan, SolvesASystemThatNeedsRowAndColumnInterchanges) {
  // Zero on the diagonal and the largest element off it.
  const float rows[] = {0.0f, 2.0f, 1.0f,  //
                        1.0f, 1.0f, 0.0f,  //
                        3.0f, 0.0f, 5.0f};
  const Mat6 original = from_rows(3, rows);
  Mat6 A = original;
  Vec6 B;
  // Solution (1, 2, 3).
  B(1) = 7.0f;
  B(2) = 3.0f;
  B(3) = 18.0f;
  // -1 is neither outcome, so the check below also shows that PW84 wrote the flag.
  int ISOLB = -1;
  PW84(A, 3, B, ISOLB);
  ASSERT_EQ(ISOLB, 1);
  EXPECT_NEAR(B(1), 1.0f, 1e-5f);
  EXPECT_NEAR(B(2), 2.0f, 1e-5f);
  EXPECT_NEAR(B(3), 3.0f, 1e-5f);
  expect_inverse(original, A, 3, 1e-5f);
}

TEST(GaussJordan, InvertsTheLeadingPartOnlyAtEveryOrder) {
  // A well-conditioned symmetric matrix like a normal matrix; order 5 is
  // what the triclinic trials use.
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    Mat6 original;
    for (int i = 1; i <= 6; ++i)
      for (int j = 1; j <= 6; ++j)
        original(i, j) = (i == j ? 10.0f : 0.0f) + 1.0f / static_cast<float>(i + j);
    Mat6 A = original;
    Vec6 B;
    for (int i = 1; i <= 6; ++i) B(i) = 0.0f;
    // B becomes original * (1, 2, ..., n), so component i of the solution is i itself.
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) B(i) = B(i) + original(i, j) * static_cast<float>(j);
    // For n < 6, B(6) lies outside the system and gets a marker that PW84 must leave alone; for n
    // = 6 it is a real right-hand side and keeps its value.
    const float b_beyond = B(6) = (n < 6 ? 42.0f : B(6));
    int ISOLB = -1;
    PW84(A, n, B, ISOLB);
    ASSERT_EQ(ISOLB, 1);
    for (int i = 1; i <= n; ++i) EXPECT_NEAR(B(i), static_cast<float>(i), 1e-5f);
    expect_inverse(original, A, n, 1e-5f);
    for (int i = 1; i <= 6; ++i)
      for (int j = 1; j <= 6; ++j)
        if (i > n || j > n) EXPECT_EQ(A(i, j), original(i, j));  // untouched
    if (n < 6) EXPECT_EQ(B(6), b_beyond);
  }
}

TEST(GaussJordan, ReportsASingularSystem) {
  struct Case {
    const char* name;
    int n;
    float rows[9];
  };
  const Case cases[] = {
      {"all zero", 3, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // Row 2 is half of row 1: the elimination stays exact and ends on zeros.
      {"dependent rows", 3, {2, 4, 0, 1, 2, 0, 0, 0, 1}},
      {"zero column", 3, {1, 0, 2, 3, 0, 4, 5, 0, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mat6 A = from_rows(c.n, c.rows);
    Vec6 B;
    B(1) = 1.0f;
    int ISOLB = -1;
    PW84(A, c.n, B, ISOLB);
    // Only the flag is checked; what a singular system leaves in A and B is not pinned.
    EXPECT_EQ(ISOLB, 0);
  }
}

}  // namespace
}  // namespace korva
