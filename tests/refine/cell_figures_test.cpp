// The figures of a cell on a line list that the caller hands in, apart from
// the run's own lines; and the corners of M.

#include "refine/cell_figures.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace korva {
namespace {

TEST(CellFigures, JudgeTheGivenListAndLeaveTheRunAlone) {
  constexpr float kWave = 1.5405981f;
  constexpr float kA11 = kWave * kWave / (4.0f * 5.0f * 5.0f);  // cubic, a = 5 A
  const int squares[] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13};
  auto run = std::make_unique<RunState>();
  run->D1 = 0.0002f;
  run->D2 = 0.0004f;
  run->SSQTL = 0.05f;
  run->WAVE = kWave;
  run->ISYM = 3;
  run->N1 = 3;  // the run's own lines fit nothing
  for (int i = 1; i <= run->N1; ++i) run->T1(i) = 0.011f * static_cast<float>(i) + 0.003f;
  FVec<float, 100> sq;
  FVec<Text4, 100> tags;
  for (int i = 1; i <= 12; ++i) sq(i) = kA11 * static_cast<float>(squares[i - 1]) + 0.0001f;
  sq(4) = sq(4) + 0.001f;  // below SSQTL, beyond D1: unindexed

  const CellForm cubic{1, kA11, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  const LineListFigures f = figures_on_lines(*run, cubic, LineList{sq, tags, 12});
  EXPECT_EQ(f.U, 1);
  EXPECT_NEAR(f.eps, 0.0001f, 1e-8f);
  EXPECT_GE(f.N20, 12);
  EXPECT_FLOAT_EQ(f.M, sq(12) / (2.0f * f.eps * static_cast<float>(f.N20)));
  EXPECT_EQ(f.table.observed_lines, 12);
  EXPECT_EQ(f.table.first_unindexed(), 4);
  EXPECT_GT(f.table_M20, 0);
  EXPECT_EQ(run->N1, 3);
  EXPECT_EQ(run->ISYM, 3);
  EXPECT_FLOAT_EQ(run->A11, 0.0f);
}

TEST(CellFigures, MeritCorners) {
  float M = 0.0f;
  int rounded = 0;
  merit_from(0.2f, 0.0f, 30, 20, M, rounded);  // exact fit
  EXPECT_EQ(rounded, 99999);
  merit_from(0.2f, 0.0001f, 0, 20, M, rounded);  // no calculated line
  EXPECT_EQ(rounded, 0);
  merit_from(0.2f, 0.0001f, 40, 0, M, rounded);  // nothing indexed
  EXPECT_EQ(rounded, 0);
  merit_from(0.2f, 0.0001f, 40, 20, M, rounded);  // 25
  EXPECT_EQ(rounded, 25);
}

}  // namespace
}  // namespace korva
