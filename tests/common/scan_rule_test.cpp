/*
 * Feeds lists of positions to scan_shape and checks whether it takes them for a measured scan, and
 * if not, which fault it names and at which index. The position builders make runs of even steps
 * that the tests join, cut, repeat or disturb to sit on either side of a limit. Further tests
 * cover uneven patterns, descending and single-precision positions, and the text helpers that give
 * a number's written resolution and print a position.
 */
#include "common/scan_rule.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace korva {
namespace {

// `n` positions from `from` at `step`, appended to `x`.
void range(std::vector<double>& x, double from, double step, int n) {
  // Multiplying instead of adding the step repeatedly keeps rounding errors from building up along
  // the range.
  for (int k = 0; k < n; ++k) x.push_back(from + step * k);
}

std::vector<double> even(int n, double from = 10.0, double step = 0.02) {
  std::vector<double> x;
  range(x, from, step, n);
  return x;
}

// Each row: positions, their written resolution, and what the rule says.
TEST(ScanRule, ScansAndNoScans) {
  struct Case {
    const char* what;
    std::vector<double> x;
    double resolution;
    bool open_end;
    bool scan;
    ScanFault fault;
    std::size_t at;  // fault_at, or back_at for a scan that goes back
  };
  // The first range ends at 10 + 0.02 * 2000 = 50.00, so the next point, 50.05, already lies one
  // new step on.
  std::vector<double> two_steps = even(2001);
  range(two_steps, 50.05, 0.05, 800);
  std::vector<double> eight, nine;
  for (int r = 0; r < 9; ++r) {
    std::vector<double>& into = r < 8 ? eight : nine;
    // The ninth range goes on top of a copy of the finished eight, so it starts at index 8 * 20 =
    // 160, the fault position expected below.
    if (r == 8) into = eight;
    range(into, 10.0 + 5.0 * r, 0.01 * (r + 1), 20);
  }
  // The middle range starts at index 200 and has 19 points, one fewer than the ranges accepted in
  // `eight`.
  std::vector<double> short_middle = even(200);
  range(short_middle, 14.5, 0.03, 19);
  range(short_middle, 15.2, 0.02, 100);
  std::vector<double> wobble2, wobble09;  // steps 4 % and 0.9 % apart
  for (int k = 0; k < 300; ++k) {
    // Steps alternate between 0.0204 and 0.0196; their difference of 0.0008 is 4 % of 0.02.
    wobble2.push_back(10.0 + 0.02 * k + (k % 2 ? 0.0004 : 0.0));
    wobble09.push_back(10.0 + 0.02 * k + (k % 2 ? 0.00009 : 0.0));
  }
  std::vector<double> sixtieth, grid;
  for (int k = 0; k < 300; ++k) {
    // Rounding turns even steps into 0.017, 0.016, 0.017 and so on, which pass as one step only if
    // the resolution of 0.001 is allowed for.
    sixtieth.push_back(std::round((10.0 + k / 60.0) * 1000.0) / 1000.0);
    // A 1/12-degree step written on a grid of 0.025 (8.000 8.075 8.175 ...).
    grid.push_back(8.0 + std::round(k * (1.0 / 12.0) / 0.025) * 0.025);
  }
  // Four steps of 0.713 are followed by one of 0.648, so no long run of equal steps forms.
  std::vector<double> peaks;
  for (int k = 0; k < 150; ++k) peaks.push_back(5.0 + 0.7 * k + 0.013 * (k % 5));
  // The first scan ends at 50.0 and the second starts at 49.9: still a scan, with index 2001
  // reported as the place it goes back.
  std::vector<double> joined = even(2001);
  range(joined, 49.9, 0.02, 2006);
  // The last position, index 499, is repeated at index 500; a zero step counts as going back too.
  std::vector<double> repeated = even(500);
  range(repeated, repeated.back(), 0.02, 300);
  // Five points are too few for a range, but with open_end set the last range may continue beyond
  // the text read, so it is excused.
  std::vector<double> cut = even(100);
  range(cut, 12.5, 0.05, 5);
  std::vector<double> gap = even(1001);
  range(gap, 40.0, 0.02, 1001);

  const std::vector<Case> cases = {
      {"one even range", even(1000), 1e-4, false, true, ScanFault::None, 0},
      {"100 points", even(100), 1e-4, false, true, ScanFault::None, 0},
      {"99 points", even(99), 1e-4, false, false, ScanFault::TooFewPoints, 0},
      {"120 points at 0.5 degrees", even(120, 20.0, 0.5), 0.1, false, true, ScanFault::None, 0},
      {"two step widths", two_steps, 1e-4, false, true, ScanFault::None, 0},
      {"eight ranges of 20", eight, 1e-4, false, true, ScanFault::None, 0},
      {"nine ranges of 20", nine, 1e-4, false, false, ScanFault::TooManyRanges, 160},
      {"a range of 19 between two", short_middle, 1e-4, false, false, ScanFault::ShortRange, 200},
      {"steps 4 % apart", wobble2, 0.0, false, false, ScanFault::ShortRange, 0},
      {"steps 0.9 % apart", wobble09, 0.0, false, true, ScanFault::None, 0},
      {"1/60 degree written to 3 decimals", sixtieth, 1e-3, false, true, ScanFault::None, 0},
      {"the same read without its rounding", sixtieth, 0.0, false, false, ScanFault::ShortRange, 0},
      {"a step written on a coarser grid", grid, 1e-3, false, true, ScanFault::None, 0},
      {"a peak list", peaks, 1e-3, false, false, ScanFault::ShortRange, 0},
      {"two scans joined", joined, 1e-4, false, true, ScanFault::None, 2001},
      {"a point repeated", repeated, 1e-4, false, true, ScanFault::None, 500},
      {"a last range cut by the end of the text read", cut, 1e-4, true, true, ScanFault::None, 0},
      {"the same range at the true end", cut, 1e-4, false, false, ScanFault::ShortRange, 100},
      {"a region left out", gap, 1e-4, false, true, ScanFault::None, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScanShape s = scan_shape(c.x, c.resolution, c.open_end);
    EXPECT_EQ(s.scan, c.scan);
    EXPECT_EQ(s.fault, c.fault);
    EXPECT_FALSE(s.descending);
    if (c.scan) {
      // `at` holds a different index for scans and for faults; with too few points no index is
      // checked.
      EXPECT_EQ(s.back_at, c.at);
    } else if (c.fault != ScanFault::TooFewPoints) {
      EXPECT_EQ(s.fault_at, c.at);
    }
  }
}

// Points at uneven steps that are still a measured pattern (a merged
// multi-detector scan) are told from a peak list.
TEST(ScanRule, UnevenPatterns) {
  std::vector<double> merged, peaks;
  double x = 8.0;
  // The loop increments k before it picks the step, so the positions run 8.00, 8.05, 8.10, 8.17.
  for (int k = 0; k < 300; ++k, x += k % 3 ? 0.05 : 0.07) merged.push_back(x);
  // Steps grow as 0.004 * (2k + 1), from 0.004 to about 1.19, far too wide a spread for a measured
  // pattern.
  for (int k = 0; k < 150; ++k) peaks.push_back(10.0 + 0.004 * k * k);
  const ScanShape m = scan_shape(merged, 1e-3);
  EXPECT_FALSE(m.scan);
  EXPECT_TRUE(m.uneven_pattern);
  EXPECT_NEAR(m.least_step, 0.05, 1e-9);
  EXPECT_NEAR(m.largest_step, 0.07, 1e-9);
  EXPECT_FALSE(scan_shape(peaks, 1e-3).uneven_pattern);
  EXPECT_FALSE(scan_shape(even(1000), 1e-4).uneven_pattern);  // a scan
}

TEST(ScanRule, DescendingAndSinglePrecision) {
  const ScanShape down = scan_shape(even(2000, 60.0, -0.02), 1e-4);
  EXPECT_TRUE(down.scan);
  EXPECT_TRUE(down.descending);
  // Falling positions are a direction, not a step back, so a wholly descending scan reports none.
  EXPECT_EQ(down.back_at, 0u);

  // A peak list's positions: floats, their rounding read from the values.
  std::vector<float> scan, peaks;
  for (int k = 0; k < 1000; ++k) scan.push_back(5.0f + 0.02f * static_cast<float>(k));
  for (int k = 0; k < 150; ++k) peaks.push_back(5.0f + 0.7f * static_cast<float>(k) + 0.013f * static_cast<float>(k % 5));
  EXPECT_TRUE(scan_shape(scan).scan);
  EXPECT_FALSE(scan_shape(peaks).scan);
}

TEST(ScanRule, WrittenResolutionAndPositions) {
  // Trailing zeros count: four written decimals give 1e-4.
  EXPECT_DOUBLE_EQ(written_resolution("10.0200"), 1e-4);
  EXPECT_DOUBLE_EQ(written_resolution("4.066e-11"), 1e-14);
  EXPECT_DOUBLE_EQ(written_resolution("12"), 1.0);
  // The exponent scales the last written digit: 0.1 * 100 = 10.
  EXPECT_DOUBLE_EQ(written_resolution("1.5E+2"), 10.0);
  // A whole number keeps one decimal.
  EXPECT_EQ(position_text(50.0), "50.0");
  EXPECT_EQ(position_text(49.9), "49.9");
  EXPECT_EQ(position_text(-5.0), "-5.0");
}

}  // namespace
}  // namespace korva
