// Figures of a candidate on the complete line list: U, eps, N20 and M, with
// the tolerance switching at SSQTL by the observed line.

#include "recheck/recheck_figures.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace korva {
namespace {

constexpr float kWave = 1.5405981f;
constexpr float kA11 = kWave * kWave / (4.0f * 5.0f * 5.0f);  // cubic, a = 5 A

// h^2 + k^2 + l^2 of the first lines of a primitive cubic cell.
const int kSquares[] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22};

struct Pattern {
  std::vector<float> offsets;  // observed - calculated, per line
  int impurity = 0;            // line replaced by one far from every calculated line
};

std::unique_ptr<RunState> problem_with(const Pattern& p) {
  auto s = std::make_unique<RunState>();
  s->D1 = 0.0002f;
  s->D2 = 0.0004f;
  s->SSQTL = 0.05f;
  s->WAVE = kWave;
  s->CEM = 25.0f;
  s->VOL = 2000.0f;
  s->NDELN1 = static_cast<int>(p.offsets.size());
  for (int i = 1; i <= s->NDELN1; ++i) {
    const float q = kA11 * static_cast<float>(kSquares[i - 1]);
    s->SQD(i) = q + p.offsets[static_cast<std::size_t>(i - 1)];
    if (i == p.impurity) s->SQD(i) = q + 0.5f * kA11;
  }
  s->N1 = s->NDELN1;
  return s;
}

RefinedCell cubic_cell() {
  RefinedCell c;
  c.ISYM = 1;
  c.A11 = kA11;
  c.refined = true;
  c.cell.VOLM = 125.0f;
  return c;
}

TEST(RecheckFigures, UnindexedLinesMeanErrorAndMerit) {
  Pattern p;
  p.offsets.assign(20, 0.00005f);
  p.offsets[1] = 0.0003f;   // line 2 lies below SSQTL: beyond D1, unindexed
  p.offsets[10] = 0.0003f;  // line 11 lies above SSQTL: within D2, indexed
  p.impurity = 5;
  const auto s = problem_with(p);
  const CellFigures f = figures_on_complete_list(*s, cubic_cell());
  EXPECT_EQ(f.U, 2);  // lines 2 and 5
  const float eps = (17.0f * 0.00005f + 0.0003f) / 18.0f;
  EXPECT_NEAR(f.eps, eps, 1e-7f);
  EXPECT_GE(f.N20, 19);
  EXPECT_FLOAT_EQ(f.M, s->SQD(20) / (2.0f * f.eps * static_cast<float>(f.N20)));
  EXPECT_EQ(f.M_rounded, static_cast<int>(f.M + 0.5f));
  EXPECT_FLOAT_EQ(f.volume, 125.0f);
  // The table pairs line 2 with nothing either: it is its first unindexed line.
  EXPECT_EQ(f.table_first_unindexed, 2);
}

TEST(RecheckFigures, FewerThanTwentyLinesUseThemAll) {
  Pattern p;
  p.offsets.assign(12, 0.0001f);
  const auto s = problem_with(p);
  const CellFigures f = figures_on_complete_list(*s, cubic_cell());
  EXPECT_EQ(f.U, 0);
  EXPECT_NEAR(f.eps, 0.0001f, 1e-8f);
  EXPECT_GE(f.N20, 12);
  EXPECT_FLOAT_EQ(f.M, s->SQD(12) / (2.0f * f.eps * static_cast<float>(f.N20)));
  EXPECT_EQ(f.table_first_unindexed, 0);
}

}  // namespace
}  // namespace korva
