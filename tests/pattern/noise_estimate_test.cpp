#include "pattern/noise_estimate.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace korva {
namespace {

// Poisson counts about a slowly varying level with a few sharp peaks.
std::vector<double> counts(double level, unsigned seed, int points = 20000) {
  std::mt19937 rng(seed);
  std::vector<double> y;
  for (int i = 0; i < points; ++i) {
    double mean = level * (1.0 + 0.3 * std::sin(i * 0.001));
    for (int c = 1000; c < points; c += 2500) mean += 20.0 * level * std::exp(-0.5 * (i - c) * (i - c) / 9.0);
    std::poisson_distribution<long> draw(mean);
    y.push_back(static_cast<double>(draw(rng)));
  }
  return y;
}

// The scale is the variance per count: about 1 for counts, whatever their
// level; counts times g give exactly g times it.
TEST(NoiseEstimate, CountsAndScaledCounts) {
  for (double level : {5.0, 200.0, 20000.0}) {
    SCOPED_TRACE(level);
    const std::vector<double> y = counts(level, 7);
    const NoiseEstimate e = estimate_noise(y);
    EXPECT_NEAR(e.scale, 1.0, 0.1);
    ASSERT_EQ(e.variance.size(), y.size());
    EXPECT_DOUBLE_EQ(e.variance[100], e.scale * std::max(y[100], e.scale));
    for (double gain : {0.001, 1000.0}) {
      std::vector<double> g = y;
      for (double& v : g) v *= gain;
      EXPECT_NEAR(estimate_noise(g).scale, gain * e.scale, 1e-9 * gain * e.scale);
    }
  }
}

// Neighbouring points that share their counts (a rebinned scan: each point
// the mean of two overlapping bins) scatter together; the estimate still
// gives their own variance, half the level, where differences of
// neighbours would give a sixth.
TEST(NoiseEstimate, NeighboursThatScatterTogether) {
  const std::vector<double> raw = counts(400.0, 11, 20001);
  std::vector<double> y;
  for (std::size_t i = 0; i + 1 < raw.size(); ++i) y.push_back(0.5 * (raw[i] + raw[i + 1]));
  EXPECT_NEAR(estimate_noise(y).scale, 0.5, 0.05);
}

// Few counts (most channels empty) still have a scatter; a scan without
// any noise gets the least one allowed, not zero.
TEST(NoiseEstimate, FewCountsAndNoNoise) {
  const NoiseEstimate few = estimate_noise(counts(0.3, 3));
  EXPECT_GT(few.scale, 0.3);
  EXPECT_LT(few.scale, 3.0);
  EXPECT_GT(few.variance[5], 0.0);

  std::vector<double> smooth;
  for (int i = 0; i < 5000; ++i) smooth.push_back(100.0 + 0.01 * i);
  const NoiseEstimate none = estimate_noise(smooth);
  EXPECT_GT(none.scale, 0.0);
  EXPECT_LT(none.scale, 1e-4);
}

// The robust spread of a normal scatter with a minority of outliers is its
// standard deviation.
TEST(NoiseEstimate, RobustSpread) {
  std::mt19937 rng(5);
  std::normal_distribution<double> normal(0.0, 2.0);
  std::vector<double> v;
  for (int i = 0; i < 10000; ++i) v.push_back(i % 10 == 0 ? 500.0 : normal(rng));
  EXPECT_NEAR(robust_spread(v), 2.0, 0.1);
  EXPECT_EQ(robust_spread({}), 0.0);
}

}  // namespace
}  // namespace korva
