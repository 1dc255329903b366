/*
 * Pins the order and the end of the index generators by collecting each enumeration into a vector
 * and comparing it with a hand-written list, a count or a set of rules. GEHKL, GHKLA and GMHL keep
 * their position in the caller's indices and start from flag 1 with zero indices. HKL starts from
 * flag 0 and keeps its position in an HklWalk. In both conventions a flag of 0 after a call means
 * that no triple was delivered. HKL is first checked on its own, because the last tests use its
 * values as the reference for walk_half_space.
 */
#include "trials/index_generators.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <vector>
#include "hkl_reference.hpp"

namespace korva {
namespace {

using trial_test::HKL;
using trial_test::HklWalk;

using Triple = std::array<int, 3>;
using Pair = std::array<int, 2>;

// Runs one whole enumeration. The indices must go back into the next call unchanged, as GEHKL
// steps on from them; the end is read from islut before the triple is stored, so the reset zeros
// never enter the list.
std::vector<Triple> run_gehkl(int mh, int mk, int ml, int ms, int mormo) {
  std::vector<Triple> out;
  int islut = 1, h = 0, k = 0, l = 0;
  // The guard turns a generator that never clears islut into a test failure instead of a hang.
  for (int guard = 0; guard < 100000; ++guard) {
    GEHKL(mh, mk, ml, ms, mormo, islut, h, k, l);
    if (islut == 0) {
      EXPECT_EQ((Triple{h, k, l}), (Triple{0, 0, 0})) << "exhaustion resets the triple";
      return out;
    }
    out.push_back({h, k, l});
  }
  ADD_FAILURE() << "GEHKL did not end";
  return out;
}

// Same protocol as run_gehkl; msel selects where k starts in a layer, as the cubic and tetragonal
// tests below show.
std::vector<Triple> run_ghkla(int mh, int mk, int ml, int ms, int msel) {
  std::vector<Triple> out;
  int islut = 1, h = 0, k = 0, l = 0;
  for (int guard = 0; guard < 100000; ++guard) {
    GHKLA(mh, mk, ml, ms, msel, islut, h, k, l);
    if (islut == 0) {
      EXPECT_EQ((Triple{h, k, l}), (Triple{0, 0, 0}));
      return out;
    }
    out.push_back({h, k, l});
  }
  ADD_FAILURE() << "GHKLA did not end";
  return out;
}

std::vector<Pair> run_gmhl(int mh, int ml, int ms, int mormo) {
  std::vector<Pair> out;
  int islut = 1, h = 0, l = 0;
  for (int guard = 0; guard < 100000; ++guard) {
    GMHL(mh, ml, ms, mormo, islut, h, l);
    if (islut == 0) {
      EXPECT_EQ((Pair{h, l}), (Pair{0, 0}));
      return out;
    }
    out.push_back({h, l});
  }
  ADD_FAILURE() << "GMHL did not end";
  return out;
}

// h runs fastest, then k, then l. The sum bound 3 removes (2,2,0), (1,2,1) and (2,1,1), whose
// indices are each within their own bounds but add up to 4.
TEST(GeneratorsGEHKL, OrderWithSumCut) {
  const std::vector<Triple> want = {{1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0},
                                    {0, 2, 0}, {1, 2, 0}, {0, 0, 1}, {1, 0, 1}, {2, 0, 1},
                                    {0, 1, 1}, {1, 1, 1}, {0, 2, 1}};
  EXPECT_EQ(run_gehkl(2, 2, 1, 3, 1), want);
}

// With mormo = 2 a negative h directly follows its positive partner. (-2,1,1) is absent together
// with (2,1,1), although its signed sum is 0: the cut goes by the size of h.
TEST(GeneratorsGEHKL, MonoclinicMirrorsOnlyWhereHAndLPositive) {
  const std::vector<Triple> want = {{1, 0, 0},  {2, 0, 0}, {0, 1, 0},  {1, 1, 0}, {2, 1, 0},
                                    {0, 0, 1},  {1, 0, 1}, {-1, 0, 1}, {2, 0, 1}, {-2, 0, 1},
                                    {0, 1, 1},  {1, 1, 1}, {-1, 1, 1}};
  EXPECT_EQ(run_gehkl(2, 1, 1, 3, 2), want);
}

TEST(GeneratorsGEHKL, AxialLDeliveredBeyondSumBound) {
  // MAXS = 1 cuts everything but (1,0,0), (0,1,0) and the axial (0,0,l).
  const std::vector<Triple> want = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                    {0, 0, 2}, {0, 0, 3}, {0, 0, 4}};
  EXPECT_EQ(run_gehkl(2, 2, 4, 1, 1), want);
}

TEST(GeneratorsGEHKL, NestedEnumerationsDoNotInterfere) {
  // Two enumerations nested, each on its own triple: the inner one restarts
  // from zeros for every outer triple.
  int n_outer = 0, n_pairs = 0;
  int s1 = 1, h1 = 0, k1 = 0, l1 = 0;
  for (;;) {
    GEHKL(2, 2, 1, 3, 1, s1, h1, k1, l1);
    if (s1 == 0) break;
    ++n_outer;
    int s2 = 1, h2 = 0, k2 = 0, l2 = 0;
    for (;;) {
      GEHKL(2, 1, 1, 3, 2, s2, h2, k2, l2);
      if (s2 == 0) break;
      ++n_pairs;
    }
  }
  EXPECT_EQ(n_outer, 13);
  // The first 13 is the outer count, the second the length of the inner list, which has the bounds
  // of the monoclinic test above.
  EXPECT_EQ(n_pairs, 13 * 13);
}

// With msel = 0, k starts at l and h at k, so layer 1 opens with (1,1,1). Layer 2 would open with
// (2,2,2), whose sum 6 exceeds 4, and stays empty.
TEST(GeneratorsGHKLA, CubicDiagonalStarts) {
  const std::vector<Triple> want = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {1, 1, 0}, {2, 1, 0},
                                    {3, 1, 0}, {2, 2, 0}, {1, 1, 1}, {2, 1, 1}};
  EXPECT_EQ(run_ghkla(3, 3, 2, 4, 0), want);
}

// With msel = 1 only h >= k holds: k starts at 0 in every layer, so (0,0,1) and (1,0,1) are
// delivered.
TEST(GeneratorsGHKLA, TetragonalLayersStartAtAxialL) {
  const std::vector<Triple> want = {{1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {2, 1, 0},
                                    {0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {1, 1, 1}};
  EXPECT_EQ(run_ghkla(2, 2, 1, 3, 1), want);
}

TEST(GeneratorsGHKLA, OrthorhombicDominantZoneFirstLine) {
  const std::vector<Triple> want = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {1, 1, 0},
                                    {2, 1, 0}, {3, 1, 0}, {2, 2, 0}};
  EXPECT_EQ(run_ghkla(3, 2, 0, 4, 0), want);
}

TEST(GeneratorsGHKLA, TrialBoundsKeepOrdering) {
  // Every triple of typical trial bounds is ordered, within bounds and unique.
  for (int msel : {0, 1}) {
    const auto got = run_ghkla(6, 6, 6, 12, msel);
    ASSERT_FALSE(got.empty());
    for (std::size_t i = 0; i < got.size(); ++i) {
      const auto& t = got[i];
      EXPECT_GE(t[0], t[1]);
      // Holds for msel = 0 only; with msel = 1 a triple such as (0,0,1) is valid.
      if (msel == 0) EXPECT_GE(t[1], t[2]);
      EXPECT_NE(t, (Triple{0, 0, 0}));
      EXPECT_LE(t[2], 6);
      for (std::size_t j = 0; j < i; ++j) EXPECT_NE(got[j], t);
    }
  }
}

// Mirrors appear only for l > 0, since (-h,0) is the same line as (h,0). (2,2) and its mirror fall
// to the sum bound 3.
TEST(GeneratorsGMHL, MirroredZonePairs) {
  const std::vector<Pair> want = {{1, 0}, {2, 0}, {0, 1}, {1, 1},  {-1, 1},
                                  {2, 1}, {-2, 1}, {0, 2}, {1, 2}, {-1, 2}};
  EXPECT_EQ(run_gmhl(2, 2, 3, 2), want);
}

TEST(GeneratorsGMHL, ZoneScreenCounts) {
  // Layers l = 0 to 4 give 4 + 9 + 9 + 7 + 5 pairs; the sum bound 6 shortens the last two.
  EXPECT_EQ(run_gmhl(4, 4, 6, 2).size(), 34u);   // ISERCH bounds, with mirrors
  // The sum bound 10 cuts nothing here, leaving 6 * 6 pairs less (0,0).
  EXPECT_EQ(run_gmhl(5, 5, 10, 1).size(), 35u);  // INOTI bounds, no mirrors
}

TEST(GeneratorsGMHL, OuterStepTestsTheSum) {
  // Unlike GEHKL, (0, l) beyond MAXS ends the enumeration.
  const std::vector<Pair> want = {{1, 0}, {0, 1}};
  EXPECT_EQ(run_gmhl(1, 3, 1, 1), want);
}

TEST(GeneratorsHKL, HalfSpaceOrderAndPartialSums) {
  const float X1 = 0.11f, X2 = 0.23f, X3 = 0.37f, X4 = 0.013f, X5 = -0.029f, X6 = 0.041f;
  const std::vector<Triple> want = {{1, 0, 0},  {0, 1, 0},  {1, 1, 0},  {-1, 1, 0}, {0, 0, 1},
                                    {1, 0, 1},  {-1, 0, 1}, {0, 1, 1},  {1, 1, 1},  {-1, 1, 1},
                                    {0, -1, 1}, {1, -1, 1}, {-1, -1, 1}};
  HklWalk walk;
  int islut = 0;
  float ssqt = -1.0f;
  std::vector<Triple> got;
  for (int guard = 0; guard < 100; ++guard) {
    const float before = ssqt;
    HKL(1.0f, 1.0f, 1.0f, X1, X2, X3, X4, X5, X6, ssqt, islut, walk);
    if (islut == 0) {
      EXPECT_EQ(ssqt, before) << "the last call leaves SSQT unchanged";
      break;
    }
    const float h = walk.HH, k = walk.HK, l = walk.HL;
    got.push_back({static_cast<int>(h), static_cast<int>(k), static_cast<int>(l)});
    // The form is computed afresh from the indices, so a partial term left stale after a sign
    // change or a step of k or l shows up as a difference.
    const float full = X1 * h * h + X2 * k * k + X3 * l * l + X4 * h * k + X5 * h * l + X6 * k * l;
    EXPECT_NEAR(ssqt, full, 1e-6f) << "at triple " << got.size();
  }
  EXPECT_EQ(got, want);
}

TEST(GeneratorsHKL, CoversEachPlusMinusPairOnce) {
  // Every triple within the bounds appears once as itself or its negative.
  const int hm = 3, km = 2, lm = 2;
  // Indexed by h + 3, k + 2 and l; l needs no offset because the walk never makes it negative.
  int seen[7][5][3] = {};
  HklWalk walk;
  int islut = 0;
  float ssqt = 0.0f;
  int n = 0;
  for (;;) {
    HKL(3.0f, 2.0f, 2.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, ssqt, islut, walk);
    if (islut == 0) break;
    int h = static_cast<int>(walk.HH), k = static_cast<int>(walk.HK), l = static_cast<int>(walk.HL);
    ASSERT_LE(std::abs(h), hm);
    ASSERT_LE(std::abs(k), km);
    ASSERT_LE(l, lm);
    ++seen[h + hm][k + km][l];
    ++n;
  }
  for (int h = -hm; h <= hm; ++h)
    for (int k = -km; k <= km; ++k)
      for (int l = 0; l <= lm; ++l) {
        if (h == 0 && k == 0 && l == 0) {
          EXPECT_EQ(seen[hm][km][0], 0);
          continue;
        }
        const int mine = seen[h + hm][k + km][l];
        // Within l = 0 the negative of (h,k,0) lies in the same layer, so the two cells together
        // must hold one visit. For l > 0 the negative has -l, so the cell itself must hold it.
        const int mirror = (l == 0) ? seen[-h + hm][-k + km][0] : 0;
        EXPECT_EQ(mine + mirror, 1) << h << " " << k << " " << l;
      }
  // 70 triples in the two upper layers plus 17 in the halved one, 87 in all.
  EXPECT_EQ(n, 7 * 5 * 2 + (7 * 5 - 1) / 2);  // l > 0 layers whole, l = 0 halved
}

TEST(GeneratorsHKL, RestartDiscardsOldWalk) {
  HklWalk walk;
  int islut = 0;
  float ssqt = 0.0f;
  // Five calls leave the walk at (-1,1,0). Without the reset the next call would deliver (2,1,0)
  // with Q = 5 instead of (1,0,0) with Q = 1.
  for (int i = 0; i < 5; ++i) HKL(2.0f, 2.0f, 2.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, ssqt, islut, walk);
  islut = 0;
  HKL(2.0f, 2.0f, 2.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, ssqt, islut, walk);
  EXPECT_EQ(islut, 1);
  EXPECT_EQ(walk.HH, 1.0f);
  EXPECT_EQ(walk.HK, 0.0f);
  EXPECT_EQ(walk.HL, 0.0f);
  EXPECT_EQ(ssqt, 1.0f);
}

// The nested-loop walk of the counters against HKL itself: the same values,
// bit for bit, in the same order, those above QMAX left out.
std::vector<std::uint32_t> hkl_bits(float hm, float km, float lm, const std::array<float, 6>& x,
                                    float qmax) {
  std::vector<std::uint32_t> out;
  HklWalk walk;
  int islut = 0;
  float ssqt = 0.0f;
  for (;;) {
    HKL(hm, km, lm, x[0], x[1], x[2], x[3], x[4], x[5], ssqt, islut, walk);
    if (islut == 0) break;
    // A value equal to qmax is kept. Comparing bit patterns also tells 0.0 from -0.0, which a
    // float comparison would not.
    if (!(ssqt > qmax)) out.push_back(std::bit_cast<std::uint32_t>(ssqt));
  }
  return out;
}

TEST(GeneratorsHalfSpaceWalk, SameValuesAsHklBitForBit) {
  struct Case {
    const char* what;
    float hm, km, lm;
    std::array<float, 6> x;
    float qmax;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // HKL steps while the index is below its bound, so a bound of 2.5 lets h reach 3 and 1.5 lets k
  // and l reach 2. In the last case (2,1,0) gives exactly the limit 5 and must be kept.
  const Case cases[] = {
      {"small box, all values",
       1.0f,
       1.0f,
       1.0f,
       {0.11f, 0.23f, 0.37f, 0.013f, -0.029f, 0.041f},
       inf},
      {"mixed-sign cross terms",
       4.0f,
       3.0f,
       3.0f,
       {0.0131f, 0.0217f, 0.0093f, -0.0071f, 0.0113f, -0.0151f},
       inf},
      {"cross terms larger than the diagonal",
       3.0f,
       3.0f,
       2.0f,
       {0.01f, 0.012f, 0.02f, 0.031f, -0.027f, 0.029f},
       inf},
      {"limit cuts the values",
       5.0f,
       4.0f,
       3.0f,
       {0.0131f, 0.0217f, 0.0093f, -0.0071f, 0.0113f, -0.0151f},
       0.15f},
      {"long rows fill the buffer",
       45.0f,
       2.0f,
       1.0f,
       {0.0003f, 0.021f, 0.033f, 0.0011f, -0.0007f, 0.004f},
       0.4f},
      {"bounds that are not whole",
       2.5f,
       1.5f,
       1.5f,
       {0.05f, 0.06f, 0.07f, 0.01f, 0.02f, -0.03f},
       inf},
      {"no cross terms", 3.0f, 2.0f, 2.0f, {1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f}, 5.0f},
  };
  for (const Case& c : cases) {
    std::vector<std::uint32_t> got;
    walk_half_space(c.hm, c.km, c.lm, c.x[0], c.x[1], c.x[2], c.x[3], c.x[4], c.x[5], c.qmax,
                    [&](float q) {
                      got.push_back(std::bit_cast<std::uint32_t>(q));
                      return true;
                    });
    const std::vector<std::uint32_t> want = hkl_bits(c.hm, c.km, c.lm, c.x, c.qmax);
    // Two empty lists would compare equal and prove nothing.
    EXPECT_FALSE(want.empty()) << c.what;
    EXPECT_EQ(got, want) << c.what;
  }
}

TEST(GeneratorsHalfSpaceWalk, VisitEndsTheWalk) {
  const std::array<float, 6> x = {0.0131f, 0.0217f, 0.0093f, -0.0071f, 0.0113f, -0.0151f};
  const std::vector<std::uint32_t> all = hkl_bits(4.0f, 3.0f, 3.0f, x, 1.0f);
  for (std::size_t stop : {std::size_t{1}, std::size_t{7}, all.size()}) {
    std::vector<std::uint32_t> got;
    walk_half_space(4.0f, 3.0f, 3.0f, x[0], x[1], x[2], x[3], x[4], x[5], 1.0f, [&](float q) {
      got.push_back(std::bit_cast<std::uint32_t>(q));
      // The value is stored before the answer is given, so the walk must stop with exactly `stop`
      // values. The last choice, all.size(), answers false on the final value itself.
      return got.size() < stop;
    });
    EXPECT_EQ(got, std::vector<std::uint32_t>(all.begin(), all.begin() + static_cast<long>(stop)));
  }
}

}  // namespace
}  // namespace korva
