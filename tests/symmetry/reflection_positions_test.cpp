/*
 * Checks reflection_positions on cells whose lines can be worked out by hand. A cell, a wavelength
 * and an upper bound on sin2 go in; the tests then look at how coinciding hkl are grouped, at the
 * empty list for unusable input, and at the bound handed back in sin2_max.
 */
#include "symmetry/reflection_positions.hpp"

#include <gtest/gtest.h>

namespace korva {
namespace {

constexpr double kWave = 1.5405981;

TEST(ReflectionPositions, OneHalfOfReciprocalSpaceGatheredByPosition) {
  const ReflectionList cubic = reflection_positions({5.0, 5.0, 5.0, 90.0, 90.0, 90.0}, kWave, 0.2);
  ASSERT_GE(cubic.positions.size(), 3u);
  // sin2 = wave^2 (h^2 + k^2 + l^2) / (4 a^2): about 0.0237 per unit here, so 0.2 admits sums up
  // to 8.
  const double unit = kWave * kWave / (4.0 * 25.0);
  EXPECT_NEAR(cubic.positions[0].sin2, unit, 1e-15);
  EXPECT_EQ(cubic.positions[0].hkl.size(), 3u);  // 100, 010, 001 (not their mates)
  EXPECT_NEAR(cubic.positions[1].sin2, 2.0 * unit, 1e-15);
  EXPECT_EQ(cubic.positions[1].hkl.size(), 6u);
  EXPECT_EQ(cubic.positions[2].hkl.size(), 4u);
  for (const ReflectionPosition& p : cubic.positions) EXPECT_LE(p.sin2, 0.2);

  // Hexagonal: 1 0 0, 0 1 0 and 1 -1 0 fall together.
  const ReflectionList hex = reflection_positions({4.0, 4.0, 9.0, 90.0, 90.0, 120.0}, kWave, 0.05);
  // Searched by content, since 0 0 1 and 0 0 2 lie lower with c = 9.
  const auto at = std::find_if(hex.positions.begin(), hex.positions.end(), [](const ReflectionPosition& p) {
    return std::find(p.hkl.begin(), p.hkl.end(), Hkl{1, 0, 0}) != p.hkl.end();
  });
  ASSERT_NE(at, hex.positions.end());
  EXPECT_EQ(at->hkl.size(), 3u);
  EXPECT_NEAR(at->sin2, kWave * kWave / (3.0 * 16.0), 1e-14);

  // Monoclinic: h0l and -h0l differ.
  const ReflectionList mono = reflection_positions({6.0, 7.0, 8.0, 90.0, 100.0, 90.0}, kWave, 0.05);
  // 1 0 -1 falls near 0.022 and 1 0 1 near 0.031, both inside the bound.
  for (const ReflectionPosition& p : mono.positions) {
    const bool plus = std::find(p.hkl.begin(), p.hkl.end(), Hkl{1, 0, 1}) != p.hkl.end();
    const bool minus = std::find(p.hkl.begin(), p.hkl.end(), Hkl{1, 0, -1}) != p.hkl.end();
    EXPECT_FALSE(plus && minus);
  }
}

TEST(ReflectionPositions, NoCellNoReflections) {
  // Three angles of 120 add up to 360, which flattens the cell just as gamma = 180 does.
  const std::array<double, 6> bad[] = {{0.0, 5.0, 5.0, 90.0, 90.0, 90.0},
                                       {5.0, 5.0, 5.0, 90.0, 90.0, 180.0},
                                       {5.0, 5.0, 5.0, 120.0, 120.0, 120.0},
                                       {5.0, -1.0, 5.0, 90.0, 90.0, 90.0}};
  for (const auto& c : bad) EXPECT_TRUE(reflection_positions(c, kWave, 0.5).positions.empty());
  EXPECT_TRUE(reflection_positions({5.0, 5.0, 5.0, 90.0, 90.0, 90.0}, 0.0, 0.5).positions.empty());
  EXPECT_TRUE(reflection_positions({5.0, 5.0, 5.0, 90.0, 90.0, 90.0}, kWave, -1.0).positions.empty());
}

TEST(ReflectionPositions, AHugeCellHasItsReachCut) {
  // Reaching sin2 = 1 would take indices up to about 1168, over three billion reflections.
  const ReflectionList huge = reflection_positions({900.0, 900.0, 900.0, 90.0, 90.0, 90.0}, kWave, 1.0);
  EXPECT_LT(huge.sin2_max, 0.01);
  ASSERT_FALSE(huge.positions.empty());
  EXPECT_LE(huge.positions.back().sin2, huge.sin2_max);
}

}  // namespace
}  // namespace korva
