// The zero estimate from line pairs on hand-made 2-theta lists.

#include "recheck/zero_estimate.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace korva {
namespace {

constexpr double kDeg = 180.0 / std::numbers::pi;

// 2-theta of the n-th order of a line with sin(theta) = s, observed with zero Z.
double order(double s, int n, double Z) { return 2.0 * std::asin(n * s) * kDeg + Z; }

// A primitive cubic pattern (a = 5.2 A, CuKa1), h^2+k^2+l^2 = 1..14 without 7,
// observed with zero Z.
std::vector<double> cubic(double Z) {
  std::vector<double> t;
  for (int N : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14}) {
    t.push_back(order(1.5405981 / (2.0 * 5.2) * std::sqrt(N), 1, Z));
  }
  return t;
}

TEST(ZeroEstimate, ACleanShiftIsFound) {
  for (double Z : {0.1, -0.14, 0.25}) {
    const ZeroEstimate e = estimate_zero(cubic(Z));
    ASSERT_FALSE(e.peaks.empty()) << Z;
    EXPECT_NEAR(e.peaks.front().Z, Z, 0.00011) << Z;
    EXPECT_EQ(e.peaks.front().votes, 3) << Z;  // (1,4), (2,8), (3,12); line 1 votes once
    EXPECT_FALSE(e.grid);
    ASSERT_FALSE(e.trial_zeros.empty()) << Z;
    EXPECT_DOUBLE_EQ(e.trial_zeros.front(), std::round(Z * 1000.0) / 1000.0) << Z;
    EXPECT_LE(e.trial_zeros.size(), 2u);
  }
}

TEST(ZeroEstimate, NoPairGivesTheGrid) {
  const std::vector<double> lines = {20.0, 27.3, 31.0, 36.1};  // no ratio near 2 or 3
  const ZeroEstimate e = estimate_zero(lines);
  EXPECT_TRUE(e.pairs.empty());
  EXPECT_TRUE(e.peaks.empty());
  EXPECT_TRUE(e.grid);
  EXPECT_EQ(e.trial_zeros, (std::vector<double>{0.06, -0.06, 0.12, -0.12, 0.18, -0.18}));
  // One pair alone is one vote: no peak either.
  const ZeroEstimate one = estimate_zero(std::vector<double>{order(0.12, 1, 0.1), order(0.12, 2, 0.1)});
  EXPECT_EQ(one.pairs.size(), 1u);
  EXPECT_TRUE(one.grid);
}

TEST(ZeroEstimate, TwoCompetingPeaksInVoteOrder) {
  // Three line pairs agree on +0.10, two on -0.15.
  std::vector<double> t;
  for (double s : {0.101, 0.137, 0.163}) {
    t.push_back(order(s, 1, 0.10));
    t.push_back(order(s, 2, 0.10));
  }
  for (double s : {0.118, 0.149}) {
    t.push_back(order(s, 1, -0.15));
    t.push_back(order(s, 2, -0.15));
  }
  std::sort(t.begin(), t.end());
  const ZeroEstimate e = estimate_zero(t);
  ASSERT_GE(e.peaks.size(), 2u);
  EXPECT_NEAR(e.peaks[0].Z, 0.10, 0.00011);
  EXPECT_EQ(e.peaks[0].votes, 3);
  EXPECT_NEAR(e.peaks[1].Z, -0.15, 0.00011);
  EXPECT_EQ(e.peaks[1].votes, 2);
  EXPECT_EQ(e.trial_zeros, (std::vector<double>{0.1, -0.15}));
}

TEST(ZeroEstimate, ATinyZeroLooksUnshifted) {
  for (double Z : {0.0, 0.01, -0.029}) {
    const ZeroEstimate e = estimate_zero(cubic(Z));
    ASSERT_FALSE(e.peaks.empty()) << Z;
    EXPECT_NEAR(e.peaks.front().Z, Z, 0.00011) << Z;
    EXPECT_TRUE(e.trial_zeros.empty()) << Z;
    EXPECT_FALSE(e.grid) << Z;
  }
}

TEST(ZeroEstimate, ASmallFirstPeakDoesNotBlockTheNext) {
  // Three pairs agree on +0.01, two on -0.15: the first peak is no trial
  // zero, the second is.
  std::vector<double> t;
  for (double s : {0.101, 0.137, 0.163}) {
    t.push_back(order(s, 1, 0.01));
    t.push_back(order(s, 2, 0.01));
  }
  for (double s : {0.118, 0.149}) {
    t.push_back(order(s, 1, -0.15));
    t.push_back(order(s, 2, -0.15));
  }
  std::sort(t.begin(), t.end());
  const ZeroEstimate e = estimate_zero(t);
  ASSERT_GE(e.peaks.size(), 2u);
  EXPECT_NEAR(e.peaks[0].Z, 0.01, 0.00011);
  EXPECT_EQ(e.trial_zeros, (std::vector<double>{-0.15}));
}

TEST(ZeroEstimate, OnlyTheFirstThirtyLinesAndBothOrders) {
  // 40 lines of a primitive cubic cell: N = 1..40 pairs far beyond line 30.
  std::vector<double> t;
  for (int N = 1; N <= 40; ++N) t.push_back(order(0.05 * std::sqrt(N), 1, 0.1));
  const std::vector<ZeroPairValue> pairs = zero_pair_values(t);
  ASSERT_FALSE(pairs.empty());
  bool third = false;
  int last_n = 2;
  for (const ZeroPairValue& p : pairs) {
    EXPECT_LT(p.i, p.j);
    EXPECT_LT(p.j, 30);
    EXPECT_GE(p.n, last_n);  // every n = 2 value before the n = 3 ones
    last_n = p.n;
    third = third || p.n == 3;
  }
  EXPECT_TRUE(third);
}

}  // namespace
}  // namespace korva
