// The choice rule over candidate sets: U filter, M order, volume tie and
// derivative check.

#include "recheck/recheck_choice.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace korva {
namespace {

// Sets the whole and the unrounded M to the same value, so rows differ only in U, M and volume;
// the other figures keep their defaults.
CellFigures fig(int U, int M, float volume) {
  CellFigures f;
  f.U = U;
  f.M_rounded = M;
  f.M = static_cast<float>(M);
  f.volume = volume;
  return f;
}

TEST(RecheckChoice, CandidateSets) {
  struct Case {
    const char* what;
    std::vector<CellFigures> pool;
    // Both this and highest are indices into the pool, or -1 when the pool is empty.
    int chosen;
    // The winner by M after the U filter, before the derivative check. It differs from chosen only
    // when a smaller cell took its place.
    int highest;
    bool all_over_u;
    // True only when the smaller volume decided between equal M; with equal volumes too, the
    // earlier candidate wins and this stays false.
    bool volume_tie;
    // How many times the chosen volume goes into that of the highest candidate, or 0 if no smaller
    // cell replaced it.
    int divisor;
  };
  // In the row with two derivatives the 600 cell has candidates at a half, a third and a quarter
  // of its volume, with M 20, 25 and 22. The highest M among them wins, not the smallest cell, so
  // index 2 is chosen with divisor 3.
  const Case cases[] = {
      {"empty pool", {}, -1, -1, false, false, 0},
      {"one candidate", {fig(1, 15, 300.0f)}, 0, 0, false, false, 0},
      {"highest M", {fig(0, 25, 300.0f), fig(1, 40, 500.0f), fig(0, 31, 350.0f)}, 1, 1, false,
       false, 0},
      {"U > 2 dropped although its M is highest",
       {fig(3, 90, 300.0f), fig(2, 30, 510.0f), fig(0, 20, 450.0f)}, 1, 1, false, false, 0},
      {"every U > 2: none dropped", {fig(3, 30, 300.0f), fig(5, 60, 450.0f)}, 1, 1, true, false, 0},
      {"equal M: the smaller volume", {fig(0, 40, 520.0f), fig(1, 40, 480.0f)}, 1, 1, false, true, 0},
      {"equal M and volume: the earlier, no volume tie", {fig(0, 40, 480.0f), fig(1, 40, 480.0f)},
       0, 0, false, false, 0},
      {"half the volume, U no larger: the smaller cell",
       {fig(1, 50, 400.0f), fig(1, 30, 200.5f)}, 1, 0, false, false, 2},
      {"half the volume but more unindexed lines: kept",
       {fig(0, 50, 400.0f), fig(1, 30, 200.0f)}, 0, 0, false, false, 0},
      {"a third, U smaller", {fig(2, 50, 900.0f), fig(0, 20, 301.0f)}, 1, 0, false, false, 3},
      {"1/12 of the volume", {fig(0, 50, 1200.0f), fig(0, 20, 100.0f)}, 1, 0, false, false, 12},
      {"1/13 is not checked", {fig(0, 50, 1300.0f), fig(0, 20, 100.0f)}, 0, 0, false, false, 0},
      {"volume ratio 2.1 is no derivative", {fig(0, 50, 420.0f), fig(0, 20, 200.0f)}, 0, 0, false,
       false, 0},
      {"two derivatives: the higher M",
       {fig(1, 50, 600.0f), fig(1, 20, 300.0f), fig(0, 25, 200.0f), fig(1, 22, 150.0f)}, 2, 0,
       false, false, 3},
      {"a derivative dropped by the U filter cannot come back",
       {fig(3, 70, 600.0f), fig(3, 20, 300.0f), fig(1, 22, 450.0f)}, 2, 2, false, false, 0},
  };
  for (const Case& c : cases) {
    const Choice ch = choose(c.pool);
    EXPECT_EQ(ch.chosen, c.chosen) << c.what;
    EXPECT_EQ(ch.highest, c.highest) << c.what;
    EXPECT_EQ(ch.all_over_u, c.all_over_u) << c.what;
    EXPECT_EQ(ch.volume_tie, c.volume_tie) << c.what;
    EXPECT_EQ(ch.divisor, c.divisor) << c.what;
  }
}

// The margin is taken from the multiple of the small volume, not from the big one. Twice 200 is
// 400, so 8 either way passes: 408 and 392 do, 408.2 and 391.8 do not. Four times 200 is 800,
// which allows 16 and so admits 816.
TEST(RecheckChoice, DivisorToleranceIsTwoPercentOfTheMultiple) {
  struct Case {
    const char* what;
    float big, small;
    // 0 means no divisor: equal volumes give it, since a ratio of 1 is no derivative, and so does
    // a small volume of zero.
    int n;
  };
  const Case cases[] = {
      {"exact half", 400.0f, 200.0f, 2},
      {"2 % above twice", 408.0f, 200.0f, 2},
      {"just over 2 % above twice", 408.2f, 200.0f, 0},
      {"2 % below twice", 392.0f, 200.0f, 2},
      {"just under 2 % below twice", 391.8f, 200.0f, 0},
      {"a quarter, 2 % of four times", 816.0f, 200.0f, 4},
      {"same volume", 200.0f, 200.0f, 0},
      {"no volume", 200.0f, 0.0f, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(volume_divisor(c.big, c.small), c.n) << c.what;
}

}  // namespace
}  // namespace korva
