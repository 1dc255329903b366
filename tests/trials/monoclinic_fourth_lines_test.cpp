/*
 * Holds the one-pass treatment of line four to the routines that take one triple at a time. One
 * test checks the list of candidate triples against GEHKL. The other walks that list, asks IMP
 * whether each triple is admitted and runs MOC on it alone, then compares the outcome with what
 * solve_fourth_lines left for the same triple. The index into the list ties both sides together,
 * so the second test relies on the order that the first one checks.
 */
#include "trials/monoclinic_fourth_lines.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "trials/index_generators.hpp"
#include "trials/monoclinic_solver.hpp"
#include "trials/trial_common.hpp"

namespace korva {
namespace {

// Equality of floats would accept 0.0 for -0.0; equality of the bit patterns does not.
std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

TEST(MocFourthLines, ListHoldsTheGehklTriplesInOrder) {
  struct Case {
    const char* what;
    int MAXH, MAXK, MAXL, MAXS;
  };
  const Case cases[] = {
      {"default line four", 2, 2, 2, 4},
      {"largest limits", 3, 3, 3, 5},
      {"one axis", 0, 0, 3, 5},
      {"sum cuts the box", 3, 3, 3, 2},
  };
  for (const Case& c : cases) {
    MocFourthLines L;
    ASSERT_TRUE(list_fourth_lines(c.MAXH, c.MAXK, c.MAXL, c.MAXS, L)) << c.what;
    int h = 0, k = 0, l = 0, n = 0;
    // The place in the sequence is carried by h, k and l alone, as ISLUT starts from 0 at each
    // call; they must therefore live outside the loop and stay unchanged in it.
    for (;;) {
      int ISLUT = 0;
      GEHKL(c.MAXH, c.MAXK, c.MAXL, c.MAXS, kMirrors, ISLUT, h, k, l);
      if (ISLUT == 0) break;
      // Must stop the test before the reads below go past the filled part of the list.
      ASSERT_LT(n, L.n) << c.what;
      EXPECT_EQ(L.h[n], h) << c.what;
      EXPECT_EQ(L.k[n], k) << c.what;
      EXPECT_EQ(L.l[n], l) << c.what;
      EXPECT_EQ(L.r[3][n], h * l) << c.what;
      ++n;
    }
    // The loop shows only that GEHKL's triples begin the list; equal counts show that nothing
    // follows them.
    EXPECT_EQ(n, L.n) << c.what;
  }
  MocFourthLines L;
  EXPECT_FALSE(list_fourth_lines(9, 9, 9, 27, L)) << "beyond the capacity the caller keeps to GEHKL";
}

// What MOC forms for one triple of line four: NaN where it forms nothing.
struct Formed {
  float X, Y, Z, U;
};
// The four results go in as NaN, and one that is still NaN afterwards counts as not formed. M is
// new in each call, so nothing carries over from the triple before.
Formed moc_on(const std::vector<std::array<int, 3>>& rows, const std::array<int, 3>& t4,
              const float sq[4], float XL) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Formed f{nan, nan, nan, nan};
  MocMinors M;
  int IO1 = 1, IO2 = 1, IO3 = 1, ISOLV = 0;
  float VST2 = 0.0f;
  const FVec<float, 100> VOL1{}, VOL2{};
  MOC(rows[0][0], rows[0][1], rows[0][2], rows[1][0], rows[1][1], rows[1][2], rows[2][0],
      rows[2][1], rows[2][2], t4[0], t4[1], t4[2], sq[0], sq[1], sq[2], sq[3], f.X, f.Y, f.Z, f.U,
      IO1, IO2, IO3, ISOLV, XL, 3.0f, 0.0f, 0.0f, 0, VOL1, VOL2, VST2, M);
  return f;
}

bool imp_admits(const ImpLower& lo, int h, int k, int l) {
  // IOK starts at 1, so a triple is admitted unless IMP changes it.
  int IOK = 1;
  IMP(lo.h, lo.k, lo.l, h, k, l, IOK);
  return IOK == 1;
}

TEST(MocFourthLines, OnePassFormsWhatMocFormsBitForBit) {
  // Rows one to three from a pool of triples, line four every triple of the
  // largest limits; observed values from sound cells and from values no cell
  // fits, so that every limit of MOC ends some triples. Each triple is
  // compared with MOC on it alone: the same quotients formed, bit for bit,
  // the same survivors, and the same last X, Y, Z formed.
  const std::vector<std::array<int, 3>> pool = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1},
                                                {-1, 0, 1}, {1, 1, 0}, {0, 1, 1}, {-1, 1, 1},
                                                {2, 0, 0}, {0, 2, 1}};
  const float sqs[][4] = {
      {0.0105f, 0.0213f, 0.0152f, 0.0298f},  // small cell, lines in order
      {0.0213f, 0.0105f, 0.0361f, 0.0152f},  // line one above line two
      {0.0311f, 0.0312f, 0.0313f, 0.0777f},  // near-equal lines
      {0.05f, 0.0025f, 0.1f, 0.0f},          // a zero line
  };
  const float XLs[] = {0.0001f, 0.01f};
  MocFourthLines L;
  ASSERT_TRUE(list_fourth_lines(3, 3, 3, 5, L));
  int survivors = 0, formed_any = 0, compared = 0;
  for (std::size_t a = 0; a < pool.size(); ++a)
    for (std::size_t b = 0; b < pool.size(); ++b)
      for (std::size_t c = 0; c < pool.size(); c += 3) {
        if (a == b || b == c || a == c) continue;
        const std::vector<std::array<int, 3>> rows = {pool[a], pool[b], pool[c]};
        for (const auto& sq : sqs)
          for (float XL : XLs)
            for (int use_first = 0; use_first < 2; ++use_first) {
              // In the round without line one its slot holds a default ImpLower. The expected side
              // passes that default through IMP too, so both sides face the same three conditions.
              const ImpLower lower[3] = {
                  use_first != 0 ? ImpLower{rows[0][0], rows[0][1], rows[0][2]} : ImpLower{},
                  ImpLower{rows[1][0], rows[1][1], rows[1][2]},
                  ImpLower{rows[2][0], rows[2][1], rows[2][2]}};
              MocMinors M;
              // The order matters: the second call gets only row three and its observed value, and
              // takes rows one and two from what the first left in M.
              moc_minors_12(rows[0][0], rows[0][1], rows[0][2], rows[1][0], rows[1][1],
                            rows[1][2], sq[0], sq[1], M);
              moc_minors_123(rows[2][0], rows[2][1], rows[2][2], sq[2], M);
              MocFourthResult R;
              solve_fourth_lines(M, sq[3], XL, lower, L, R);
              int p = 0, last_X = -1, last_Y = -1, last_Z = -1;
              for (int i = 0; i < L.n; ++i) {
                const std::array<int, 3> t4 = {L.h[i], L.k[i], L.l[i]};
                bool admitted = true;
                for (const ImpLower& lo : lower) admitted = admitted && imp_admits(lo, t4[0], t4[1], t4[2]);
                // A rejected triple advances neither p nor the last indices, so the comparisons
                // below fail if the one pass lets it survive.
                if (!admitted) continue;
                const Formed f = moc_on(rows, t4, sq, XL);
                ++compared;
                // Only quotients that MOC formed are compared; R may hold anything where MOC
                // stopped earlier.
                if (!std::isnan(f.U)) {
                  ++formed_any;
                  ASSERT_EQ(bits(f.U), bits(R.U[i])) << "U of triple " << i;
                }
                if (!std::isnan(f.X)) {
                  ASSERT_EQ(bits(f.X), bits(R.X[i]));
                  last_X = i;
                }
                if (!std::isnan(f.Y)) {
                  ASSERT_EQ(bits(f.Y), bits(R.Y[i]));
                  last_Y = i;
                }
                if (!std::isnan(f.Z)) {
                  ASSERT_EQ(bits(f.Z), bits(R.Z[i]));
                  last_Z = i;
                }
                // Z is formed before it is held against XL, so a triple can set last_Z and still
                // not survive. Z equal to XL survives: with XL = 0.01, 0.01 passes and 0.009 does
                // not.
                const bool survives = !std::isnan(f.Z) && !(f.Z < XL);
                if (survives) {
                  ASSERT_LT(p, R.n_pass);
                  ASSERT_EQ(R.pass[p], i) << "survivors in list order";
                  ++p;
                  ++survivors;
                }
              }
              // Catches survivors in R beyond the last one expected.
              ASSERT_EQ(p, R.n_pass);
              // The index stays -1 when no triple got that far, and R has to report the same.
              ASSERT_EQ(last_X, R.last_X);
              ASSERT_EQ(last_Y, R.last_Y);
              ASSERT_EQ(last_Z, R.last_Z);
            }
      }
  // The table reaches every outcome in numbers.
  EXPECT_GT(survivors, 500);
  EXPECT_GT(formed_any - survivors, 5000);
  EXPECT_GT(compared - formed_any, 500);
}

}  // namespace
}  // namespace korva
