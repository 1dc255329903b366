/*
 * Exercises the steps that tie calculated positions to observed lines and keep the list of indexed
 * ones. PW51 looks a position up among the observed values, PW53 files a position with its triple,
 * and PW80 searches that list again. The equivalence rule tested first decides whether a repeated
 * position counts as multiple indexing and whether PW80 reports a hit. The lists are 1-based and
 * carry their length in a separate counter.
 */
#include "refine/line_matching.hpp"

#include <gtest/gtest.h>

namespace korva {
namespace {

// Triples are equivalent when the index terms of the form agree. For ISYM 4 the term is h^2 + hk +
// k^2, so 100 and 1 -1 0 both give 1, while 200 gives 4 and 110 gives 3. For ISYM 5 the sign of hl
// separates 101 from -1 0 1.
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
  void add(float v) { T1(++N) = v; }
};

TEST(LeastSquaresMatching, PW51TakesTheFirstLineInListOrderWithinTolerance) {
  Observed o;
  o.add(0.1000f);
  o.add(0.1004f);  // nearer, but later in the list
  float SSQTO = 0.0f;
  int IA = -1;
  PW51(0.1003f, o.T1, o.N, 0.3f, 0.0005f, 0.001f, SSQTO, IA);
  EXPECT_EQ(IA, 1);
  EXPECT_EQ(SSQTO, 0.1000f);
  PW51(0.2000f, o.T1, o.N, 0.3f, 0.0005f, 0.001f, SSQTO, IA);
  EXPECT_EQ(IA, 0);
}

TEST(LeastSquaresMatching, PW51SwitchesToD2AtTheLimitItself) {
  Observed o;
  // 0.3003 is 0.0004 away from 0.2999, outside D1 but inside D2, so the miss shows that D1 was
  // applied.
  o.add(0.3003f);
  float SSQTO = 0.0f;
  int IA = -1;
  PW51(0.2999f, o.T1, o.N, 0.3f, 0.0001f, 0.0005f, SSQTO, IA);  // below SSQTL: D1
  EXPECT_EQ(IA, 0);
  // The gap to 0.3 is now 0.0002, still wider than D1, so only D2 can give the match.
  o.T1(1) = 0.3002f;
  PW51(0.3f, o.T1, o.N, 0.3f, 0.0001f, 0.0005f, SSQTO, IA);  // at SSQTL: D2
  EXPECT_EQ(IA, 1);
  // A difference equal to the tolerance matches (0.5 and 2^-7 are exact).
  o.T1(1) = 0.5f;
  PW51(0.5078125f, o.T1, o.N, 1.0f, 0.0078125f, 0.0f, SSQTO, IA);
  EXPECT_EQ(IA, 1);
}

struct List {
  IndexedLines L;
  // Records like a pass does and returns whether a new entry was made.
  bool record(float v, int h, int k, int l, int ISYM) {
    // PW53 stores a new entry at N2 + 1 and signals it by turning v negative, but leaves the
    // counter to the caller. Without the increment below, the next new entry would overwrite this
    // one.
    PW53(v, L.T2, L.N2, L.IHT, L.IKT, L.ILT, L.IQE, h, k, l, ISYM);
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
  PW80(0.04f, t.L.T2, t.L.N2, t.L.IHT, t.L.IKT, t.L.ILT, 0, 1, 0, 2, INNE);
  EXPECT_EQ(INNE, 1);
  PW80(0.04f, t.L.T2, t.L.N2, t.L.IHT, t.L.IKT, t.L.ILT, 0, 0, 1, 2, INNE);
  EXPECT_EQ(INNE, 0);
  PW80(0.0400001f, t.L.T2, t.L.N2, t.L.IHT, t.L.IKT, t.L.ILT, 1, 0, 0, 2, INNE);
  EXPECT_EQ(INNE, 0);
  // The arrays still hold the entry, so the zero count alone must keep it from being found.
  PW80(0.04f, t.L.T2, 0, t.L.IHT, t.L.IKT, t.L.ILT, 1, 0, 0, 2, INNE);  // empty list
  EXPECT_EQ(INNE, 0);
}

}  // namespace
}  // namespace korva
