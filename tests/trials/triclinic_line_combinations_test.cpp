#include "trials/triclinic_line_combinations.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "trial_test_support.hpp"
#include "trials/trial_driver.hpp"
#include "trials/triclinic_index_table.hpp"

namespace korva {
namespace {

using namespace trial_test;
using Assignment = std::array<int, 5>;

Assignment idx_of(const FVec<int, 5>& IDX) { return {IDX(1), IDX(2), IDX(3), IDX(4), IDX(5)}; }

// Every assignment the rules allow, in lexicographic order: position 1 one of
// (010), (110), (011); positions 2, 3 rows 1..8; positions 4, 5 rows 1..12;
// all five rows distinct.
std::vector<Assignment> allowed_assignments() {
  std::vector<Assignment> out;
  for (int a : {1, 3, 5})
    for (int b = 1; b <= 8; ++b)
      for (int c = 1; c <= 8; ++c)
        for (int d = 1; d <= 12; ++d)
          for (int e = 1; e <= 12; ++e) {
            const Assignment x = {a, b, c, d, e};
            bool distinct = true;
            for (int i = 0; i < 5; ++i)
              for (int j = 0; j < i; ++j) distinct = distinct && x[i] != x[j];
            if (distinct) out.push_back(x);
          }
  return out;
}

TEST(TriclinicAMB, GivesEveryAllowedAssignmentOnceInOrderThenStops) {
  FMat<float, 6, 6> A;
  FVec<float, 6> B;
  FVec<float, 5> SQ;
  FVec<int, 5> IDX;
  int ISTOP = 0;
  std::vector<Assignment> got;
  for (;;) {
    AMB(A, B, SQ, ISTOP, 0.02f, IDX);
    if (ISTOP == 0) break;
    got.push_back(idx_of(IDX));
    ASSERT_LE(got.size(), 10000u);
  }
  const std::vector<Assignment> want = allowed_assignments();
  ASSERT_EQ(want.size(), 9072u);
  EXPECT_EQ(got, want);
  EXPECT_EQ(got.front(), (Assignment{1, 2, 3, 4, 5}));
  EXPECT_EQ(got.back(), (Assignment{5, 8, 7, 12, 11}));

  // Exhausted: the next call starts again from the first assignment.
  AMB(A, B, SQ, ISTOP, 0.02f, IDX);
  EXPECT_EQ(ISTOP, 1);
  EXPECT_EQ(idx_of(IDX), (Assignment{1, 2, 3, 4, 5}));
}

// The rows of A and B from table row r for line value sq.
void expect_row(const FMat<float, 6, 6>& A, const FVec<float, 6>& B, int i, int r, float sq,
                float A11, const std::string& note) {
  for (int j = 1; j <= 5; ++j)
    EXPECT_EQ(A(i, j), static_cast<float>(triclinic_coefficient(r, j + 1))) << note << " row " << i;
  EXPECT_EQ(B(i), sq - static_cast<float>(triclinic_coefficient(r, 1)) * A11) << note << " row " << i;
}

TEST(TriclinicAMB, RebuildsOnlyTheRowsOfPositionsThatChanged) {
  struct Case {
    const char* what;
    Assignment from, to;
    int first_rebuilt;  // rows first_rebuilt..5 are rebuilt, the others kept
  };
  const Case cases[] = {
      {"last position steps", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 6}, 5},
      {"last position skips a taken row", {1, 2, 3, 5, 3}, {1, 2, 3, 5, 4}, 5},
      {"carry into position 4", {1, 2, 3, 4, 12}, {1, 2, 3, 5, 4}, 4},
      {"carry into position 2", {1, 2, 8, 12, 11}, {1, 3, 2, 4, 5}, 2},
      {"line 2 moves from (010) to (110)", {1, 8, 7, 12, 11}, {3, 1, 2, 4, 5}, 1},
      {"line 2 moves from (110) to (011)", {3, 8, 7, 12, 11}, {5, 1, 2, 3, 4}, 1},
  };
  const float A11 = 0.0125f;
  for (const Case& c : cases) {
    FMat<float, 6, 6> A;
    FVec<float, 6> B;
    FVec<float, 5> SQ;
    FVec<int, 5> IDX;
    for (int i = 1; i <= 5; ++i) {
      IDX(i) = c.from[static_cast<std::size_t>(i - 1)];
      SQ(i) = 0.01f * static_cast<float>(i + 1) + 0.003f;
      for (int j = 1; j <= 5; ++j) A(i, j) = 99.0f;  // marks a row that was not rebuilt
      B(i) = 99.0f;
    }
    int ISTOP = 1;
    AMB(A, B, SQ, ISTOP, A11, IDX);
    ASSERT_EQ(ISTOP, 1) << c.what;
    EXPECT_EQ(idx_of(IDX), c.to) << c.what;
    for (int i = 1; i <= 5; ++i) {
      if (i >= c.first_rebuilt) {
        expect_row(A, B, i, IDX(i), SQ(i), A11, c.what);
      } else {
        EXPECT_EQ(A(i, 1), 99.0f) << c.what << " row " << i;
        EXPECT_EQ(B(i), 99.0f) << c.what << " row " << i;
      }
    }
  }
}

TEST(TriclinicAMB, FirstAssignmentIndexesLinesTwoToSix) {
  FMat<float, 6, 6> A;
  FVec<float, 6> B;
  FVec<float, 5> SQ;
  FVec<int, 5> IDX;
  for (int i = 1; i <= 5; ++i) SQ(i) = 0.02f + 0.01f * static_cast<float>(i);
  int ISTOP = 0;
  AMB(A, B, SQ, ISTOP, 0.02f, IDX);
  EXPECT_EQ(ISTOP, 1);
  // (010), (001), (110), (1-10), (011): columns k^2, l^2, hk, hl, kl.
  const float rows[5][5] = {{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {1, 0, 1, 0, 0}, {1, 0, -1, 0, 0},
                            {1, 1, 0, 0, 1}};
  const float h2[5] = {0, 0, 1, 1, 0};
  for (int i = 1; i <= 5; ++i) {
    for (int j = 1; j <= 5; ++j) EXPECT_EQ(A(i, j), rows[i - 1][j - 1]) << i << "," << j;
    EXPECT_EQ(B(i), SQ(i) - h2[i - 1] * 0.02f) << i;
  }
}

TEST(TriclinicLINES, WalksTheNineCombinationsThenStops) {
  FVec<float, 100> T1;
  for (int i = 1; i <= 12; ++i) T1(i) = 0.01f * static_cast<float>(i);
  FVec<float, 5> SQQ, SLD;
  float SQ1 = 0.0f;
  int ILINE = 0;
  const int want[9][5] = {{2, 3, 4, 5, 6}, {2, 3, 4, 5, 7}, {2, 3, 4, 5, 8},
                          {2, 3, 4, 6, 7}, {2, 3, 4, 6, 8}, {2, 3, 5, 6, 8},
                          {2, 3, 5, 6, 7}, {2, 3, 4, 5, 9}, {2, 3, 5, 7, 8}};
  LINES(T1, SQ1, SQQ, ILINE, SLD);
  EXPECT_EQ(ILINE, 1);
  EXPECT_EQ(SQ1, T1(1));
  for (int step = 0; step < 9; ++step) {
    if (step > 0) {
      const FVec<float, 5> before = SQQ;
      LINES(T1, SQ1, SQQ, ILINE, SLD);
      EXPECT_EQ(ILINE, step + 1);
      for (int i = 1; i <= 5; ++i) EXPECT_EQ(SLD(i), before(i)) << "step " << step;
    }
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(SQQ(i), T1(want[step][i - 1])) << "step " << step;
  }
  const FVec<float, 5> last = SQQ;
  LINES(T1, SQ1, SQQ, ILINE, SLD);
  EXPECT_EQ(ILINE, 0);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(SQQ(i), last(i));
}

TEST(TriclinicMATMUL, FollowsTheLineChangesWithTheStoredInverse) {
  // Inverse of diag(1, 2, 4, 5, 10) and a right-hand side for lines b.
  FMat<float, 6, 6> AA;
  const float d[5] = {1.0f, 2.0f, 4.0f, 5.0f, 10.0f};
  for (int i = 1; i <= 5; ++i) AA(i, i) = 1.0f / d[i - 1];
  AA(1, 2) = 0.5f;  // one off-diagonal term, to see the product
  FVec<float, 5> SQQ, SLD, HL;
  for (int i = 1; i <= 5; ++i) {
    SLD(i) = 0.25f * static_cast<float>(i);
    HL(i) = SLD(i) - 0.125f;  // the h^2 share of A11 taken off
    SQQ(i) = SLD(i);
  }
  SQQ(5) = 2.0f;
  float X2, X3, X4, X5, X6;
  MATMUL(AA, SQQ, SLD, HL, X2, X3, X4, X5, X6);
  EXPECT_EQ(HL(5), 2.0f - 0.125f);
  EXPECT_EQ(HL(1), 0.125f);
  EXPECT_FLOAT_EQ(X2, 0.125f + 0.5f * 0.375f);
  EXPECT_FLOAT_EQ(X3, 0.375f / 2.0f);
  EXPECT_FLOAT_EQ(X6, 1.875f / 10.0f);
}

struct Form {
  float A11, A22, A33, A12, A13, A23;
};

// A triclinic form whose six lowest lines are (100), (010), (001), (110),
// (011), (101): the first assignment that can be inverted, (1, 2, 3, 5, 7),
// gives it on the start combination. (Every assignment before it leaves the
// system singular: (010), (110), (1-10) fix only two coefficients.) All
// three direct angles are acute.
constexpr Form kForm = {0.020f, 0.021f, 0.030f, -0.006f, -0.006f, -0.010f};
// The same with the h*k term reversed: one angle is obtuse.
constexpr Form kObtuseForm = {0.020f, 0.021f, 0.030f, 0.006f, -0.006f, -0.010f};

// Distinct Q values of the form over the half-space, ascending, values
// closer than 0.0005 merged, at most n.
std::vector<float> triclinic_lines(int n, const Form& f = kForm) {
  std::vector<float> v;
  for (int h = 0; h <= 6; ++h)
    for (int k = -6; k <= 6; ++k)
      for (int l = -6; l <= 6; ++l) {
        if (h == 0 && (k < 0 || (k == 0 && l <= 0))) continue;
        const float fh = static_cast<float>(h), fk = static_cast<float>(k), fl = static_cast<float>(l);
        const float q = f.A11 * fh * fh + f.A22 * fk * fk + f.A33 * fl * fl + f.A12 * fh * fk +
                        f.A13 * fh * fl + f.A23 * fk * fl;
        if (q < 0.327f) v.push_back(q);
      }
  std::sort(v.begin(), v.end());
  std::vector<float> out;
  for (float q : v) {
    if (!out.empty() && q - out.back() < 0.0005f) continue;
    out.push_back(q);
    if (static_cast<int>(out.size()) == n) break;
  }
  return out;
}

// The lines with line 6 given twice, so that combination 1 (lines 2, 3, 4, 5,
// 7) yields the same cell as the start combination.
const Assignment kFirstInvertible = {1, 2, 3, 5, 7};
std::vector<float> lines_with_line6_twice(int n, const Form& f = kForm) {
  std::vector<float> v = triclinic_lines(n, f);
  v.insert(v.begin() + 6, v[5]);
  return v;
}

// Stage 2 of the triclinic test: the line-combination search starts.
void start_line_combinations(RunState& s) {
  s.LIN(8) = 2;
  s.LIN(21) = 2;
  TREOB(s);
}

TEST(TriclinicSearch, FullCountInterruptsAndTheNextCallResumesWithTheNextCombination) {
  TrialRun run(lines_with_line6_twice(14));
  RunState& s = run.s;
  ASSERT_EQ(s.IB, 15);
  start_line_combinations(s);
  EXPECT_EQ(s.LIN(16), 1);
  EXPECT_EQ(s.LIN(8), 3);
  EXPECT_EQ(s.LIN(21), 3);
  EXPECT_EQ(s.ISYM, 6);
  EXPECT_EQ(idx_of(s.IDX), kFirstInvertible);
  EXPECT_EQ(s.KLINE, 1);  // the start combination
  EXPECT_EQ(s.LIN(7), 1);
  ASSERT_EQ(s.MRA, 1);
  EXPECT_EQ(s.KOTA(1), 15);
  // Stored with the diagonal terms in descending order, cross terms following.
  const float want[6] = {kForm.A33, kForm.A22, kForm.A11, kForm.A23, kForm.A13, kForm.A12};
  for (int r = 1; r <= 6; ++r) EXPECT_NEAR(s.RO(r, 1), want[r - 1], 2e-6f) << "row " << r;

  // The review has taken the cell; the search goes on with combination 1 of
  // the same assignment, which gives the cell again.
  s.ID = 0;
  TREOB(s);
  EXPECT_EQ(s.LIN(16), 1);
  EXPECT_EQ(idx_of(s.IDX), kFirstInvertible);
  EXPECT_EQ(s.KLINE, 2);
  ASSERT_EQ(s.MRA, 1);
  EXPECT_NEAR(s.RO(1, 1), kForm.A33, 2e-6f);

  // Resumed again and again, the search comes to its end.
  int calls = 2;
  while (s.LIN(16) == 1 && calls < 20000) {
    const Assignment before = idx_of(s.IDX);
    const int kline = s.KLINE;
    s.ID = 0;
    TREOB(s);
    ++calls;
    if (s.LIN(16) == 1) {
      // Never back to an earlier combination of the enumeration.
      const Assignment now = idx_of(s.IDX);
      EXPECT_TRUE(now > before || (now == before && s.KLINE > kline)) << calls;
    }
  }
  EXPECT_EQ(s.LIN(16), 0);
  EXPECT_EQ(s.ISTP, 0);
  EXPECT_EQ(s.LIN(8), 3);
  EXPECT_TRUE(lines_of(run.screen).empty());  // LIST = 0: the search prints nothing
}

// Runs the search to its end as the review would, taking every stored cell;
// returns every stored cell (rows 1..7) in order.
std::vector<std::array<float, 7>> run_search_to_end(RunState& s) {
  std::vector<std::array<float, 7>> cells;
  start_line_combinations(s);
  for (int calls = 1;; ++calls) {
    for (int i = 1; i <= s.MRA; ++i)
      cells.push_back({s.RO(1, i), s.RO(2, i), s.RO(3, i), s.RO(4, i), s.RO(5, i), s.RO(6, i), s.RO(7, i)});
    if (s.LIN(16) == 0 || calls > 20000) break;
    s.ID = 0;
    TREOB(s);
  }
  return cells;
}

TEST(TriclinicSearch, PrintsEachAcceptedTrialOnTheScreen) {
  struct Case {
    const char* what;
    Form form;
    std::vector<std::string> last;  // the lines of the cell that interrupts the search
  };
  const Case cases[] = {
      {"acute angles", kForm,
       {"  TRICL. K= 15 A11-A23=  .020000  .021000  .030000 -.006000 -.006000 -.010000",
        " VOLYM=  134.5 A**3", " A,B,C=  5.57  5.51  4.59 AL,BE,GA=   77.22   81.00   79.89"}},
      // Found first in the setting with h reversed, where beta is obtuse: it
      // comes from the cell check as the angle minus 180 degrees and is
      // printed as the angle.
      {"obtuse beta", kObtuseForm,
       {"  TRICL. K= 15 A11-A23=  .020000  .021000  .030000 -.006000  .006000 -.010000",
        " VOLYM=  133.4 A**3", " A,B,C=  5.53  5.47  4.56 AL,BE,GA=   79.36   95.52   82.79"}},
  };
  for (const Case& c : cases) {
    TrialRun run(lines_with_line6_twice(14, c.form));
    RunState& s = run.s;
    s.IUTSK = 1;
    start_line_combinations(s);
    ASSERT_EQ(s.LIN(16), 1) << c.what;
    const auto screen = lines_of(run.screen);
    ASSERT_GE(screen.size(), 3u) << c.what;
    EXPECT_EQ(std::vector<std::string>(screen.end() - 3, screen.end()), c.last) << c.what;
    EXPECT_EQ(screen.size() % 3, 0u) << c.what;  // three lines per accepted cell, nothing else
    EXPECT_TRUE(lines_of(run.full).empty()) << c.what;
  }
}

TEST(TriclinicSearch, DensityScreenDecidesByTheFirstFittingZAndPassesWhenNoneFits) {
  // R of the cell that the first invertible assignment gives.
  TrialRun first(lines_with_line6_twice(14));
  start_line_combinations(first.s);
  ASSERT_EQ(idx_of(first.s.IDX), kFirstInvertible);
  const float V = first.s.RO(7, 1);
  const float R = first.s.VSK / (V * V);

  struct Case {
    const char* what;
    float DEN;
    std::vector<std::array<float, 2>> bounds;  // VOL1(Z), VOL2(Z) as multiples of R
    bool stored;  // the cell is stored and interrupts on the start combination
  };
  const Case cases[] = {
      {"no density given", 0.0f, {{0.5f, 0.9f}}, true},
      {"density at the threshold", 0.00001f, {{0.5f, 0.9f}}, true},
      {"Z = 1 fits", 1.5f, {{0.9f, 1.1f}}, true},
      {"Z = 1 too dense", 1.5f, {{0.5f, 0.9f}}, false},
      {"no Z reaches the cell", 1.5f, {{2.0f, 3.0f}, {1.5f, 1.8f}}, true},
      {"the first Z reached decides", 1.5f, {{2.0f, 3.0f}, {0.5f, 0.9f}, {0.8f, 1.2f}}, false},
  };
  for (const Case& c : cases) {
    TrialRun run(lines_with_line6_twice(14));
    RunState& s = run.s;
    s.DEN = c.DEN;
    s.LIN(14) = static_cast<int>(c.bounds.size());
    for (int z = 1; z <= s.LIN(14); ++z) {
      s.VOL1(z) = c.bounds[static_cast<std::size_t>(z - 1)][0] * R;
      s.VOL2(z) = c.bounds[static_cast<std::size_t>(z - 1)][1] * R;
    }
    start_line_combinations(s);
    const bool at_first = s.LIN(16) == 1 && idx_of(s.IDX) == kFirstInvertible && s.KLINE == 1;
    EXPECT_EQ(at_first, c.stored) << c.what;
  }
}

TEST(TriclinicSearch, TwoVolumeModeMovesTheLimitAfterEvery25Cells) {
  for (int IVRA : {0, 1}) {
    TrialRun run(triclinic_lines(14));
    RunState& s = run.s;
    s.IQ = 9;  // many cells
    s.IVRA = IVRA;
    s.IUTSK = 1;
    // Resumed as the review would until more than 25 cells are in.
    start_line_combinations(s);
    for (int calls = 1; s.LIN(16) == 1 && s.LIN(7) <= 25 && calls < 20000; ++calls) {
      s.ID = 0;
      TREOB(s);
    }
    ASSERT_GE(s.LIN(7), 26) << IVRA;
    const auto screen = lines_of(run.screen);
    // Volumes of the accepted cells before the first new limit.
    std::vector<float> volumes;
    std::string limit_line;
    for (const std::string& l : screen) {
      if (l.rfind(" NEW TRICLINIC VOLUME LIMIT=", 0) == 0) {
        limit_line = l;
        break;
      }
      float v = 0.0f;
      if (std::sscanf(l.c_str(), " VOLYM=%f", &v) == 1) volumes.push_back(v);
    }
    if (IVRA == 0) {
      EXPECT_TRUE(limit_line.empty());
      EXPECT_EQ(s.VREL, s.VOL);
      EXPECT_EQ(s.IVOL, 0);
      continue;
    }
    ASSERT_FALSE(limit_line.empty());
    // Written while the 25th cell is handled, before its own trial lines.
    EXPECT_EQ(volumes.size(), 24u);
    EXPECT_TRUE(has_line(run.full, limit_line));
    float mean = 0.0f;
    for (float v : volumes) mean += v;
    float v25 = 0.0f;  // the 25th volume follows the limit line
    bool after = false;
    for (const std::string& l : screen) {
      after = after || l == limit_line;
      if (after && std::sscanf(l.c_str(), " VOLYM=%f", &v25) == 1) break;
    }
    mean = (mean + v25) / 25.0f;
    float printed = 0.0f;
    ASSERT_EQ(std::sscanf(limit_line.c_str(), " NEW TRICLINIC VOLUME LIMIT=%f", &printed), 1);
    EXPECT_NEAR(printed, (mean + 2000.0f) / 2.0f, 0.6f);
    EXPECT_EQ(s.IVOL, s.LIN(7) % 25);  // counted afresh after every 25 cells
  }
}

TEST(TriclinicSearch, LinesBeyondTheObservedOnesTakeNoPart) {
  // Guard: with fewer than 9 lines the combinations that name a missing line
  // are skipped, so whatever the slots after the last line hold (the end
  // marker, or lines of an earlier problem) does not change the search.
  for (int N1 = 4; N1 <= 8; ++N1) {
    std::vector<std::vector<std::array<float, 7>>> runs;
    std::vector<int> counts;
    const std::vector<float> lines = triclinic_lines(12);
    for (float stale : {0.0f, 1.0f}) {
      TrialRun run(std::vector<float>(lines.begin(), lines.begin() + N1));
      RunState& s = run.s;
      for (int i = N1 + 1; i <= 12; ++i)
        s.T1(i) = stale == 0.0f ? 0.0f : lines[static_cast<std::size_t>(i - 1)];
      runs.push_back(run_search_to_end(s));
      counts.push_back(s.LIN(7));
      EXPECT_EQ(s.LIN(16), 0) << N1;
      EXPECT_EQ(s.ISTP, 0) << N1;
      if (N1 < 6) EXPECT_EQ(s.LIN(7), 0) << N1;  // no complete combination
    }
    EXPECT_EQ(counts[0], counts[1]) << N1;
    EXPECT_EQ(runs[0], runs[1]) << N1;
    if (N1 >= 6) EXPECT_GT(counts[0], 0) << N1;
  }
}

}  // namespace
}  // namespace korva
