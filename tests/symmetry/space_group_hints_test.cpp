#include "symmetry/space_group_hints.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "synthetic_pattern.hpp"

namespace korva {
namespace {

using testing::Pattern;
using testing::PatternRecipe;
using testing::synthetic_pattern;

constexpr SinTolerance kDefaultTolerance{0.0002, 0.05, 0.0004};

HintRequest request(const char* lattice, const PatternRecipe& r, const Pattern& p) {
  return {lattice, r.cell, r.wave, p.lines, kDefaultTolerance};
}

// 1-based rank of the first hint holding the group, 0 when none does.
int rank_of(const std::vector<SpaceGroupHint>& hints, int number) {
  for (std::size_t i = 0; i < hints.size(); ++i) {
    for (const GroupInSetting& g : hints[i].groups) {
      if (g.number == number) return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

struct KnownGroup {
  const char* what;
  int hall;
  const char* lattice;
  std::array<double, 6> cell;
  int number;
};

// Patterns of known groups, with their weak reflections lost in the noise
// and an impurity line that no reflection of the cell explains: the true
// group is among the first three hints.
TEST(SpaceGroupHints, KnownGroupsAmongTheFirstThree) {
  const KnownGroup cases[] = {
      {"P 1 21/c 1", 81, "mP", {8.054, 4.963, 7.610, 90.0, 110.82, 90.0}, 14},
      {"C 1 2/c 1", 90, "mC", {9.80, 8.90, 5.30, 90.0, 105.6, 90.0}, 15},
      {"P n m a", 292, "oP", {8.482, 5.398, 6.959, 90.0, 90.0, 90.0}, 62},
      {"P 21 21 21", 115, "oP", {5.90, 7.30, 10.40, 90.0, 90.0, 90.0}, 19},
      {"I 41/a m d", 427, "tI", {6.834, 6.834, 12.869, 90.0, 90.0, 90.0}, 141},
      {"P 42/m n m", 419, "tP", {8.10, 8.10, 4.70, 90.0, 90.0, 90.0}, 136},
      {"R -3 c", 460, "hR", {4.759, 4.759, 12.992, 90.0, 90.0, 120.0}, 167},
      {"P 63/m", 470, "hP", {9.372, 9.372, 6.886, 90.0, 90.0, 120.0}, 176},
      {"F m -3 m", 523, "cF", {8.00, 8.00, 8.00, 90.0, 90.0, 90.0}, 225},
      {"I a -3 d", 530, "cI", {12.00, 12.00, 12.00, 90.0, 90.0, 90.0}, 230},
  };
  for (const KnownGroup& c : cases) {
    PatternRecipe r;
    r.hall = c.hall;
    r.cell = c.cell;
    r.seed = static_cast<std::uint64_t>(c.hall);
    const Pattern clean = synthetic_pattern(r);
    ASSERT_GE(clean.lines.size(), 8u) << c.what;
    r.impurity = clean.gap;
    const Pattern p = synthetic_pattern(r);
    const std::vector<SpaceGroupHint> hints = space_group_hints(request(c.lattice, r, p));
    const int rank = rank_of(hints, c.number);
    EXPECT_GE(rank, 1) << c.what << ": not among the " << hints.size() << " hints";
    EXPECT_LE(rank, 3) << c.what << ": first " << (hints.empty() ? "none" : hints[0].symbol);
    if (rank >= 1) {
      const SpaceGroupHint& h = hints[static_cast<std::size_t>(rank - 1)];
      EXPECT_EQ(h.violations, 0) << c.what;
    }
  }
}

// An impurity line on an absent reflection is the true class's one
// violation, which keeps it listed; a second one eliminates it.
TEST(SpaceGroupHints, OneViolationIsForgivenTwoAreNot) {
  PatternRecipe r;
  r.hall = 81;
  r.cell = {8.054, 4.963, 7.610, 90.0, 110.82, 90.0};
  const Pattern clean = synthetic_pattern(r);
  ASSERT_GE(clean.lonely_absences.size(), 2u);
  r.impurity = clean.lonely_absences[0];
  Pattern p = synthetic_pattern(r);
  std::vector<SpaceGroupHint> hints = space_group_hints(request("mP", r, p));
  int rank = rank_of(hints, 14);
  ASSERT_GE(rank, 1);
  const SpaceGroupHint& h = hints[static_cast<std::size_t>(rank - 1)];
  ASSERT_EQ(h.violations, 1);
  const auto at = std::find_if(p.lines.begin(), p.lines.end(),
                               [&](const ObservedLine& l) { return l.two_theta == r.impurity; });
  EXPECT_EQ(h.violating_lines.front(), static_cast<int>(at - p.lines.begin()) + 1);

  p.lines.push_back({clean.lonely_absences[1], 5.0});
  hints = space_group_hints(request("mP", r, p));
  EXPECT_EQ(rank_of(hints, 14), 0);
  for (const SpaceGroupHint& x : hints) EXPECT_LE(x.violations, kMaxHintViolations);
}

// A group on other axes is found in that setting and named so.
TEST(SpaceGroupHints, TheSettingOfTheCellsAxes) {
  PatternRecipe r;
  r.hall = 294;  // P b n m: Pnma with c and a exchanged
  r.cell = {5.398, 6.959, 8.482, 90.0, 90.0, 90.0};
  const Pattern p = synthetic_pattern(r);
  const std::vector<SpaceGroupHint> hints = space_group_hints(request("oP", r, p));
  const int rank = rank_of(hints, 62);
  ASSERT_GE(rank, 1);
  EXPECT_LE(rank, 3);
  const auto& groups = hints[static_cast<std::size_t>(rank - 1)].groups;
  const auto g = std::find_if(groups.begin(), groups.end(), [](const GroupInSetting& x) { return x.number == 62; });
  EXPECT_EQ(g->symbol, "P b n m");

  // A monoclinic cell with gamma oblique has c unique.
  PatternRecipe m;
  m.hall = 86;  // P 1 1 21/b
  m.cell = {8.054, 7.610, 4.963, 90.0, 90.0, 110.82};
  const Pattern q = synthetic_pattern(m);
  const std::vector<SpaceGroupHint> mono = space_group_hints(request("mP", m, q));
  ASSERT_FALSE(mono.empty());
  EXPECT_EQ(mono.front().symbol.substr(0, 6), "P 1 1 ");
  EXPECT_GE(rank_of(mono, 14), 1);
}

// Without intensities every unobserved reflection weighs one; with them a
// reflection missing among strong lines weighs more than one among weak.
TEST(SpaceGroupHints, TheWeightOfAnUnobservedReflection) {
  PatternRecipe r;
  r.hall = 81;
  r.cell = {8.054, 4.963, 7.610, 90.0, 110.82, 90.0};
  Pattern p = synthetic_pattern(r);
  HintRequest bare = request("mP", r, p);
  for (ObservedLine& l : bare.lines) l.intensity = -1.0;
  for (const SpaceGroupHint& h : space_group_hints(bare)) {
    EXPECT_DOUBLE_EQ(h.unobserved_weighted, h.unobserved_allowed) << h.symbol;
  }

  // A cubic P cell where only 1 0 0 is missing: its weight follows the
  // lines around it.
  const std::array<double, 6> cubic{5.0, 5.0, 5.0, 90.0, 90.0, 90.0};
  const auto line = [&](int n2, double intensity) {
    return ObservedLine{2.0 * std::asin(std::sqrt(n2) * 1.5405981 / 10.0) * 180.0 / 3.141592653589793,
                        intensity};
  };
  const auto missing_100 = [&](double near) {
    HintRequest q{"cP", cubic, 1.5405981, {}, kDefaultTolerance};
    q.lines = {line(1, -1.0), line(2, near), line(3, near), line(4, 10.0), line(5, 10.0),
               line(6, 10.0), line(8, 10.0), line(9, 10.0)};
    q.lines.erase(q.lines.begin());  // the 1 0 0 line is not seen
    // The range starts at the first line: put a line below 1 0 0.
    q.lines.insert(q.lines.begin(), ObservedLine{5.0, near});
    const std::vector<SpaceGroupHint> hints = space_group_hints(q);
    const auto free = std::find_if(hints.begin(), hints.end(),
                                   [](const SpaceGroupHint& h) { return h.symbol == "P 2 3"; });
    return free == hints.end() ? -1.0 : free->unobserved_weighted;
  };
  const double strong = missing_100(1000.0), weak = missing_100(1.0);
  EXPECT_GT(strong, 1.0);
  EXPECT_LT(weak, 1.0);
}

TEST(SpaceGroupHints, NothingToSayWithoutALatticeACellOrLines) {
  PatternRecipe r;
  r.hall = 292;
  r.cell = {8.482, 5.398, 6.959, 90.0, 90.0, 90.0};
  const Pattern p = synthetic_pattern(r);
  EXPECT_TRUE(space_group_hints(request("oX", r, p)).empty());
  HintRequest flat = request("oP", r, p);
  flat.cell = {8.482, 5.398, 6.959, 90.0, 90.0, 180.0};
  EXPECT_TRUE(space_group_hints(flat).empty());
  HintRequest none = request("oP", r, p);
  none.lines.clear();
  EXPECT_TRUE(space_group_hints(none).empty());
  none.lines = {{std::nan(""), 1.0}, {-3.0, 1.0}, {200.0, 1.0}};
  EXPECT_TRUE(space_group_hints(none).empty());
}

// A line no reflection of the cell comes near is unindexed: it violates no
// class, and the evidence names the hkl classes of the absences.
TEST(SpaceGroupHints, UnindexedLinesAndTheEvidence) {
  PatternRecipe r;
  r.hall = 81;
  r.cell = {8.054, 4.963, 7.610, 90.0, 110.82, 90.0};
  Pattern p = synthetic_pattern(r);
  const std::vector<SpaceGroupHint> before = space_group_hints(request("mP", r, p));
  // Midway between two neighbouring reflections far apart.
  ASSERT_GT(p.gap, 10.0);
  p.lines.push_back({p.gap, 50.0});
  std::sort(p.lines.begin(), p.lines.end(),
            [](const ObservedLine& a, const ObservedLine& b) { return a.two_theta < b.two_theta; });
  const std::vector<SpaceGroupHint> after = space_group_hints(request("mP", r, p));
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(before[i].symbol, after[i].symbol);
    EXPECT_EQ(before[i].violations, after[i].violations);
  }
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(before.front().symbol, "P 1 21/c 1");
  std::vector<std::string> labels;
  for (const HintEvidence& e : before.front().evidence) labels.push_back(e.hkl_class);
  EXPECT_NE(std::find(labels.begin(), labels.end(), "h0l"), labels.end());
  for (const HintEvidence& e : before.front().evidence) {
    EXPECT_LE(e.examples.size(), kEvidenceExamples);
    EXPECT_TRUE(e.hkl_class == "h0l" || e.hkl_class == "h00" || e.hkl_class == "00l" ||
                e.hkl_class == "0k0")
        << e.hkl_class;
  }
}

}  // namespace
}  // namespace korva
