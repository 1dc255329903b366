/*
 * Pins the matching rules with small hand-made lists, then uses the plain scans as the reference
 * for the two lookup structures, ObservedLineSearch and PositionIndex, which must give the same
 * results exactly. PW51 looks for an observed line near a position; PW53 records positions with
 * their triples, and PW80 asks whether an equivalent triple is already recorded. Lists are 1-based
 * and the caller owns the count, so after PW53 reports a new entry the count has to be advanced
 * before the next call.
 */
#include "refine/line_matching.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace korva {
namespace {

// Two triples count as equivalent when the terms of the quadratic form agree for that symmetry.
// Cubic compares h^2+k^2+l^2 (221 and 300 both give 9). Code 2 compares h^2+k^2 and l^2 separately
// (340 and 500 both give 25), and code 4 uses h^2+hk+k^2 (1,-1,0 gives 1, like 100). In codes 5
// and 6 the signs of cross products matter: 101 and -101 differ in h*l, while negating the whole
// triple changes nothing.
TEST(LeastSquaresMatching, EquivalenceFollowsTheSymmetrysForm) {
  struct Case {
    int ISYM;
    int t1[3], t2[3];
    int equivalent;
  };
  const Case cases[] = {
      {1, {2, 2, 1}, {3, 0, 0}, 1},  {1, {1, 1, 0}, {2, 0, 0}, 0},
      {9, {2, 2, 1}, {3, 0, 0}, 1},  // unknown codes compare like cubic
      {2, {1, 0, 0}, {0, 1, 0}, 1},  {2, {1, 0, 0}, {0, 0, 1}, 0},
      {2, {3, 4, 0}, {5, 0, 0}, 1},  {3, {1, 0, 0}, {0, 1, 0}, 0},
      {3, {-1, 2, 0}, {1, -2, 0}, 1}, {4, {1, 0, 0}, {1, -1, 0}, 1},
      {4, {2, 0, 0}, {1, 1, 0}, 0},  {5, {1, 0, 1}, {-1, 0, 1}, 0},
      {5, {1, 2, 1}, {-1, -2, -1}, 1}, {6, {1, 1, 0}, {1, -1, 0}, 0},
      {6, {1, 2, 3}, {-1, -2, -3}, 1}, {6, {1, 1, 1}, {1, 1, -1}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(equivalent_triples(c.ISYM, c.t1[0], c.t1[1], c.t1[2], c.t2[0], c.t2[1], c.t2[2]),
              c.equivalent)
        << "ISYM " << c.ISYM;
  }
}

struct Observed {
  FVec<float, 100> T1;
  int N = 0;
  // Incrementing first puts the first line at index 1 and keeps N equal to the last index used.
  void add(float v) { T1(++N) = v; }
};

TEST(LeastSquaresMatching, PW51TakesTheFirstLineInListOrderWithinTolerance) {
  Observed o;
  o.add(0.1000f);
  o.add(0.1004f);  // nearer, but later in the list
  float SSQTO = 0.0f;
  // Neither 0 nor 1, so a call that failed to set IA would show.
  int IA = -1;
  PW51(0.1003f, o.T1, o.N, 0.3f, 0.0005f, 0.001f, SSQTO, IA);
  EXPECT_EQ(IA, 1);
  EXPECT_EQ(SSQTO, 0.1000f);
  PW51(0.2000f, o.T1, o.N, 0.3f, 0.0005f, 0.001f, SSQTO, IA);
  EXPECT_EQ(IA, 0);
}

TEST(LeastSquaresMatching, PW51SwitchesToD2AtTheLimitItself) {
  Observed o;
  o.add(0.3003f);
  float SSQTO = 0.0f;
  int IA = -1;
  // The difference is 0.0004: outside D1 but inside D2, so a match here would mean the wrong
  // tolerance was taken.
  PW51(0.2999f, o.T1, o.N, 0.3f, 0.0001f, 0.0005f, SSQTO, IA);  // below SSQTL: D1
  EXPECT_EQ(IA, 0);
  o.T1(1) = 0.3002f;
  // The difference is now 0.0002, again between D1 and D2, so a match proves that D2 was used.
  PW51(0.3f, o.T1, o.N, 0.3f, 0.0001f, 0.0005f, SSQTO, IA);  // at SSQTL: D2
  EXPECT_EQ(IA, 1);
  // A difference equal to the tolerance matches (0.5 and 2^-7 are exact).
  o.T1(1) = 0.5f;
  // The limit of 1.0 selects D1, which equals the difference exactly; D2 is zero and could not
  // produce the match.
  PW51(0.5078125f, o.T1, o.N, 1.0f, 0.0078125f, 0.0f, SSQTO, IA);
  EXPECT_EQ(IA, 1);
}

struct List {
  IndexedLines L;
  // Records like a pass does and returns whether a new entry was made.
  bool record(float v, int h, int k, int l, int ISYM) {
    // PW53 gets the count before the new entry and writes at N2 + 1. It reports a new entry by
    // turning v negative; v is a copy, so the caller's value keeps its sign.
    PW53(v, L.T2, L.N2, L.IHT, L.IKT, L.ILT, L.IQE, h, k, l, ISYM);
    // This test suits positive positions only; zero or negative ones need the sign-bit comparison
    // used in expect_index_agrees.
    if (v < 0.0f) {
      ++L.N2;
      return true;
    }
    return false;
  }
};

TEST(LeastSquaresMatching, PW53KeepsOneEntryPerPositionAndFlagsMultipleIndexing) {
  List c;
  EXPECT_TRUE(c.record(0.09f, 2, 2, 1, 1));
  EXPECT_EQ(c.L.T2(1), 0.09f);
  EXPECT_EQ(c.L.IHT(1), 2);
  EXPECT_EQ(c.L.IKT(1), 2);
  EXPECT_EQ(c.L.ILT(1), 1);
  // IQE is 1 while all triples recorded at the position are equivalent, and 0 once one is not.
  EXPECT_EQ(c.L.IQE(1), 1);
  EXPECT_FALSE(c.record(0.09f, 3, 0, 0, 1));  // cubic 300 is equivalent to 221
  EXPECT_EQ(c.L.IQE(1), 1);
  EXPECT_EQ(c.L.IHT(1), 2);  // the first triple stays

  List t;
  EXPECT_TRUE(t.record(0.04f, 1, 0, 0, 2));
  EXPECT_TRUE(t.record(0.05f, 1, 1, 0, 2));
  EXPECT_FALSE(t.record(0.04f, 0, 0, 1, 2));  // tetragonal 001 is not equivalent to 100
  EXPECT_EQ(t.L.IQE(1), 0);
  EXPECT_EQ(t.L.IQE(2), 1);
  EXPECT_FALSE(t.record(0.04f, 1, 0, 0, 2));  // once multiple, always multiple
  EXPECT_EQ(t.L.IQE(1), 0);
  EXPECT_EQ(t.L.N2, 2);
}

TEST(LeastSquaresMatching, PW80FindsAnEquivalentTripleAtExactlyThatPosition) {
  List t;
  t.record(0.04f, 1, 0, 0, 2);
  int INNE = -1;
  // 010 was never stored; it is found because h^2+k^2 = 1 and l = 0 match the stored 100.
  PW80(0.04f, t.L.T2, t.L.N2, t.L.IHT, t.L.IKT, t.L.ILT, 0, 1, 0, 2, INNE);
  EXPECT_EQ(INNE, 1);
  PW80(0.04f, t.L.T2, t.L.N2, t.L.IHT, t.L.IKT, t.L.ILT, 0, 0, 1, 2, INNE);
  EXPECT_EQ(INNE, 0);
  PW80(0.0400001f, t.L.T2, t.L.N2, t.L.IHT, t.L.IKT, t.L.ILT, 1, 0, 0, 2, INNE);
  EXPECT_EQ(INNE, 0);
  // Slot 1 still holds the matching entry, so the count alone must keep it out of the search.
  PW80(0.04f, t.L.T2, 0, t.L.IHT, t.L.IKT, t.L.ILT, 1, 0, 0, 2, INNE);  // empty list
  EXPECT_EQ(INNE, 0);
}

// Seeded numbers, the same on every machine.
struct Draw {
  std::uint32_t state;
  explicit Draw(std::uint32_t seed) : state(seed) {}
  std::uint32_t next() {
    state = state * 1664525u + 1013904223u;
    // The low bits of a generator modulo 2^32 repeat with short periods; dropping eight leaves 24
    // bits, which a float holds exactly.
    return state >> 8;
  }
  // Dividing by 2^24 gives values from 0 up to but not including 1, with no rounding.
  float unit() { return static_cast<float>(next()) / 16777216.0f; }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
};

TEST(LeastSquaresMatching, ObservedLineSearchAgreesWithPW51ScanOnEveryList) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<float> lines;
    float SSQTL, D1, D2, SSQTM;
  };
  const Case cases[] = {
      {"ascending", {0.01f, 0.02f, 0.0305f, 0.031f, 0.05f, 0.08f, 0.0801f, 0.12f}, 0.04f, 0.0006f,
       0.001f, 0.125f},
      {"ties in the list", {0.01f, 0.02f, 0.02f, 0.02f, 0.03f, 0.03f, 0.09f}, 0.025f, 0.0005f,
       0.002f, 0.1f},
      {"tolerance wider than the gaps", {0.010f, 0.011f, 0.012f, 0.0125f, 0.013f, 0.02f}, 0.0121f,
       0.004f, 0.0005f, 0.03f},
      {"unsorted", {0.05f, 0.01f, 0.0302f, 0.03f, 0.02f, 0.0299f}, 0.04f, 0.0006f, 0.001f, 0.06f},
      {"one line out of order at the end", {0.01f, 0.02f, 0.03f, 0.025f}, 0.04f, 0.006f, 0.001f,
       0.04f},
      {"an infinite line", {0.01f, 0.02f, inf}, 0.04f, 0.0006f, 0.001f, 0.04f},
      {"a NaN line", {0.01f, nan, 0.03f}, 0.04f, 0.0006f, 0.001f, 0.04f},
      {"one line", {0.02f}, 0.04f, 0.0006f, 0.001f, 0.04f},
      {"no lines", {}, 0.04f, 0.0006f, 0.001f, 0.04f},
      {"D2 narrower than D1", {0.01f, 0.02f, 0.0405f, 0.041f, 0.06f}, 0.04f, 0.003f, 0.0002f,
       0.07f},
      {"SSQTL below every line", {0.02f, 0.03f, 0.04f}, 0.0f, 0.0006f, 0.001f, 0.05f},
      {"zero tolerances", {0.02f, 0.03f, 0.04f}, 0.035f, 0.0f, 0.0f, 0.05f},
      {"negative tolerance", {0.02f, 0.03f, 0.04f}, 0.035f, -0.001f, 0.001f, 0.05f},
      {"NaN tolerance", {0.02f, 0.03f, 0.04f}, 0.035f, nan, 0.001f, 0.05f},
      {"grid limit below the lines", {0.02f, 0.03f, 0.04f}, 0.035f, 0.0006f, 0.001f, 0.001f},
      {"no grid: limit zero", {0.02f, 0.03f, 0.04f}, 0.035f, 0.0006f, 0.001f, 0.0f},
      {"no grid: limit NaN", {0.02f, 0.03f, 0.04f}, 0.035f, 0.0006f, 0.001f, nan},
      {"no grid: limit infinite", {0.02f, 0.03f, 0.04f}, 0.035f, 0.0006f, 0.001f, inf},
      {"lines again", {0.02f, 0.03f, 0.04f}, 0.035f, 0.0006f, 0.001f, 0.05f},
      {"the same numbers, one line moved", {0.02f, 0.0301f, 0.04f}, 0.035f, 0.0006f, 0.001f,
       0.05f},
      {"one line moved out of order", {0.02f, 0.0401f, 0.04f}, 0.035f, 0.0006f, 0.001f, 0.05f},
  };
  // One search for every case, as one refinement keeps it from pass to pass:
  // what it kept must never answer for other lines or numbers.
  ObservedLineSearch search;
  // Shared by all cases, so adding or moving a case changes the random probes of those after it.
  Draw draw(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Observed o;
    for (float v : c.lines) o.add(v);
    search.prepare(o.T1, o.N, c.SSQTL, c.D1, c.D2, c.SSQTM);
    // Positions at and next to every line edge of both tolerances, at the
    // grid's own points, and spread over (and beyond) the range.
    std::vector<float> probes = {0.0f, -0.0f, -0.01f, c.SSQTL, c.SSQTM, inf, -inf, nan};
    for (float t : c.lines) {
      for (float d : {c.D1, c.D2, 0.0f}) {
        for (float p : {t + d, t - d}) {
          probes.push_back(p);
          // The sum t + d is itself rounded, so the neighbours on both sides are needed to
          // straddle the real edge of the match.
          probes.push_back(std::nextafter(p, inf));
          probes.push_back(std::nextafter(p, -inf));
        }
      }
    }
    // With a limit of zero all points are 0; with an infinite one the first is NaN (0 * inf) and
    // the rest infinite.
    for (int g = 0; g <= 128; ++g) probes.push_back(static_cast<float>(g) * (c.SSQTM / 128.0f));
    for (int r = 0; r < 2000; ++r) probes.push_back(draw.unit() * 0.15f);
    for (float SSQT : probes) {
      // No list contains -7, so an output that was not written can be recognized.
      float expected_o = -7.0f, got_o = -7.0f;
      int expected_ia = -1, got_ia = -1;
      PW51(SSQT, o.T1, o.N, c.SSQTL, c.D1, c.D2, expected_o, expected_ia);
      search.PW51(SSQT, got_o, got_ia);
      ASSERT_EQ(got_ia, expected_ia) << "SSQT " << SSQT;
      if (expected_ia == 1) {
        // Equality treats 0.0 and -0.0 as the same, hence the separate sign check.
        ASSERT_EQ(std::signbit(got_o), std::signbit(expected_o));
        ASSERT_EQ(got_o, expected_o) << "SSQT " << SSQT;
      } else {
        ASSERT_EQ(got_o, -7.0f);  // left alone when nothing matched
      }
    }
  }
}

// Runs one sequence of positions through PW53 and PW80 twice, once with the
// scans and once with the position index, and compares every result.
void expect_index_agrees(const std::vector<float>& positions, std::uint32_t seed) {
  Draw draw(seed);
  IndexedLines scan, fast;
  PositionIndex index;
  index.clear();
  for (float p : positions) {
    // The small ranges (h and k from -2 to 2, l from 0 to 2) make equal and equivalent triples
    // recur often.
    const int h = draw.below(5) - 2, k = draw.below(5) - 2, l = draw.below(3);
    const int ISYM = 1 + draw.below(6);
    int inne_scan = -1, inne_fast = -1;
    // PW80 runs before PW53 records the position, so its answer depends on earlier steps only.
    PW80(p, scan.T2, scan.N2, scan.IHT, scan.IKT, scan.ILT, h, k, l, ISYM, inne_scan);
    PW80(p, fast.T2, fast.IHT, fast.IKT, fast.ILT, h, k, l, ISYM, index, inne_fast);
    ASSERT_EQ(inne_fast, inne_scan);
    // A full list takes no more entries, but the remaining positions are still looked up in it.
    if (scan.N2 + 1 >= kIndexedLineCapacity) continue;
    float v_scan = p, v_fast = p;
    PW53(v_scan, scan.T2, scan.N2, scan.IHT, scan.IKT, scan.ILT, scan.IQE, h, k, l, ISYM);
    PW53(v_fast, fast.T2, fast.N2, fast.IHT, fast.IKT, fast.ILT, fast.IQE, h, k, l, ISYM, index);
    ASSERT_EQ(std::signbit(v_fast), std::signbit(v_scan));
    // A new entry is seen as a flipped sign bit relative to p. A plain v < 0 would miss 0.0 turned
    // into -0.0 and misread positions that start out negative.
    if (std::signbit(v_scan) != std::signbit(p)) ++scan.N2;
    if (std::signbit(v_fast) != std::signbit(p)) ++fast.N2;
  }
  ASSERT_EQ(fast.N2, scan.N2);
  for (int i = 1; i <= scan.N2; ++i) {
    // NaN never equals itself, so two NaN entries have to be accepted explicitly.
    const bool both_nan = std::isnan(scan.T2(i)) && std::isnan(fast.T2(i));
    if (!both_nan) EXPECT_EQ(fast.T2(i), scan.T2(i));
    EXPECT_EQ(fast.IHT(i), scan.IHT(i));
    EXPECT_EQ(fast.IKT(i), scan.IKT(i));
    EXPECT_EQ(fast.ILT(i), scan.ILT(i));
    EXPECT_EQ(fast.IQE(i), scan.IQE(i));
  }
}

TEST(LeastSquaresMatching, PositionIndexAgreesWithThePW53AndPW80Scans) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Draw draw(11);
  std::vector<float> few_values, many_values, neighbours, specials;
  // Only 40 distinct values in 600 draws, so most positions meet an existing entry.
  for (int r = 0; r < 600; ++r) few_values.push_back(0.01f * static_cast<float>(1 + draw.below(40)));
  for (int r = 0; r < 900; ++r) many_values.push_back(draw.unit() * 0.2f);  // fills the list
  for (int r = 0; r < 400; ++r) {
    float v = 0.05f;
    // Zero to seven steps give eight adjacent floats, each likely to recur among the 400 draws.
    for (int n = draw.below(8); n > 0; --n) v = std::nextafter(v, 1.0f);
    neighbours.push_back(v);  // positions one ulp apart must stay apart
  }
  // Values where equality and bit patterns part: the two zeros are equal with different bits, NaN
  // is unequal even to itself, and 1e-40 is subnormal.
  specials = {0.0f, -0.0f, 0.0f, nan, nan, 0.03f, -0.0f, 0.03f, nan, 1e-40f, 1e-40f, -0.03f};
  expect_index_agrees(few_values, 1);
  expect_index_agrees(many_values, 2);
  expect_index_agrees(neighbours, 3);
  expect_index_agrees(specials, 4);
}

}  // namespace
}  // namespace korva
