/*
 * Checks the walk over index triples (h, k, l) that PW50 makes one call at a time, the position it
 * reports for each triple, and the limits that keep the walk finite. The caller owns the walk's
 * state: IH, IK and IL start at 0 and go back unchanged into the next call, until IA comes back 0.
 * The positions are compared for exact float equality with calculated_position and with sums over
 * parameter_multipliers, so the order of additions matters. The last tests follow the limits from
 * index_limits and bound_index_walk to the number of triples walked.
 */
#include "refine/index_enumeration.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "refine/least_squares.hpp"
#include "state/run_state.hpp"

#include <set>
#include <tuple>
#include <vector>

namespace korva {
namespace {

using Triple = std::tuple<int, int, int>;

// Collects a whole walk by feeding the indices of one call into the next. The starting triple (0,
// 0, 0) is not recorded, as only what PW50 delivers is stored.
std::vector<Triple> enumerate(int ISYM, int IHM, int IKM, int ILM) {
  std::vector<Triple> out;
  int IH = 0, IK = 0, IL = 0, IA = 0;
  float SSQT = 0.0f;
  // The bound turns a walk that never reports its end into a failed comparison instead of a hang;
  // the longest walk collected here has 87 triples.
  for (int guard = 0; guard < 100000; ++guard) {
    PW50(0.01f, 0.02f, 0.03f, 0.004f, 0.005f, 0.006f, ISYM, IHM, IKM, ILM, IH, IK, IL, SSQT, IA);
    if (IA == 0) break;
    out.emplace_back(IH, IK, IL);
  }
  return out;
}

TEST(LeastSquaresEnumeration, ProducesEachSymmetrysOrder) {
  struct Case {
    const char* name;
    int ISYM, IHM, IKM, ILM;
    std::vector<Triple> expected;
  };
  // Order counts here, since whole vectors are compared. The lengths can be checked by hand:
  // orthorhombic limits 1, 1, 1 give 2 * 2 * 2 - 1 = 7 triples, triclinic ones (27 - 1) / 2 = 13.
  const Case cases[] = {
      {"cubic: h >= k >= l, h fastest", 1, 2, 2, 2,
       {{1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 1, 1}, {2, 1, 1}, {2, 2, 1},
        {2, 2, 2}}},
      {"tetragonal: per l, h >= k >= 0", 2, 1, 1, 1,
       {{1, 0, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}}},
      {"hexagonal like tetragonal", 4, 2, 2, 1,
       {{1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {0, 0, 1}, {1, 0, 1}, {2, 0, 1},
        {1, 1, 1}, {2, 1, 1}, {2, 2, 1}}},
      {"orthorhombic: all h, k, l >= 0", 3, 1, 1, 1,
       {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}}},
      {"monoclinic: negative h only for l > 0", 5, 1, 0, 1,
       {{1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {-1, 0, 1}}},
      {"triclinic, l = 0 layer", 6, 1, 1, 0, {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {-1, 1, 0}}},
      {"triclinic, one of each Friedel pair", 6, 1, 1, 1,
       {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {-1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {-1, 0, 1}, {0, 1, 1},
        {1, 1, 1}, {-1, 1, 1}, {0, -1, 1}, {1, -1, 1}, {-1, -1, 1}}},
      {"cubic with zero limits: nothing", 1, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(enumerate(c.ISYM, c.IHM, c.IKM, c.ILM), c.expected);
  }
}

TEST(LeastSquaresEnumeration, MonoclinicAndTriclinicCoverEveryDistinctLineOnce) {
  const int IHM = 3, IKM = 2, ILM = 2;
  {
    SCOPED_TRACE("monoclinic");
    // Expected length: 4 * 3 - 1 = 11 triples for l = 0 and 7 * 3 = 21 for each of l = 1 and 2, 53
    // in all.
    const auto list = enumerate(5, IHM, IKM, ILM);
    std::set<Triple> seen(list.begin(), list.end());
    EXPECT_EQ(seen.size(), list.size());
    // Q(h,k,l) = Q(-h,-k,-l) = Q(h,-k,l): one of (h,+-k,l), (-h,+-k,-l).
    EXPECT_EQ(static_cast<int>(list.size()),
              (IHM + 1) * (IKM + 1) - 1 + ILM * (2 * IHM + 1) * (IKM + 1));
    for (const auto& [h, k, l] : list) {
      EXPECT_GE(k, 0);
      EXPECT_GE(l, 0);
      // Within l = 0 the triples h and -h give the same line, so a negative h would repeat one.
      if (l == 0) EXPECT_GE(h, 0);
    }
  }
  {
    SCOPED_TRACE("triclinic");
    const auto list = enumerate(6, IHM, IKM, ILM);
    std::set<Triple> seen(list.begin(), list.end());
    EXPECT_EQ(seen.size(), list.size());
    for (int h = -IHM; h <= IHM; ++h)
      for (int k = -IKM; k <= IKM; ++k)
        for (int l = -ILM; l <= ILM; ++l) {
          // The origin is no line, and being its own negative it would be counted twice or not at
          // all.
          if (h == 0 && k == 0 && l == 0) continue;
          // A sum of 0 means a missed line, 2 means that both members of a Friedel pair were
          // delivered.
          const int n = static_cast<int>(seen.count({h, k, l}) + seen.count({-h, -k, -l}));
          EXPECT_EQ(n, 1) << h << " " << k << " " << l;
        }
  }
}

TEST(LeastSquaresEnumeration, DeliversThePositionAndLeavesItWhenExhausted) {
  int IH = 0, IK = 0, IL = 0, IA = 0;
  float SSQT = 0.0f;
  // Orthorhombic (1,1,1) is the 7th triple with limits 1, 1, 1.
  for (int i = 0; i < 7; ++i)
    PW50(0.01f, 0.02f, 0.03f, 0.0f, 0.0f, 0.0f, 3, 1, 1, 1, IH, IK, IL, SSQT, IA);
  EXPECT_EQ(IA, 1);
  EXPECT_EQ(SSQT, 0.01f + 0.02f + 0.03f);
  // The eighth call finds nothing left: IA drops to 0 while SSQT keeps the value of the last
  // triple, so a caller must test IA before using SSQT.
  PW50(0.01f, 0.02f, 0.03f, 0.0f, 0.0f, 0.0f, 3, 1, 1, 1, IH, IK, IL, SSQT, IA);
  EXPECT_EQ(IA, 0);
  EXPECT_EQ(SSQT, 0.01f + 0.02f + 0.03f);
}

TEST(LeastSquaresEnumeration, PositionsOfEqualMultipliersAreBitIdentical) {
  // Cubic 221 and 300 (9), hexagonal 100 and 1-10 (1): the sums are formed
  // in integers first.
  EXPECT_EQ(calculated_position(0.0123457f, 0, 0, 0, 0, 0, 1, 2, 2, 1),
            calculated_position(0.0123457f, 0, 0, 0, 0, 0, 1, 3, 0, 0));
  // Both triples have l = 3 and the same h^2 + hk + k^2: 4 + 2 + 1 = 7 and 9 - 3 + 1 = 7.
  EXPECT_EQ(calculated_position(0.0311f, 0.0077f, 0, 0, 0, 0, 4, 2, 1, 3),
            calculated_position(0.0311f, 0.0077f, 0, 0, 0, 0, 4, 3, -1, 3));
  // Terms added in parameter order A11, A22, A33, A13, A12, A23.
  const float a11 = 0.0131f, a22 = 0.0217f, a33 = 0.0093f, a13 = 0.0021f, a12 = -0.0017f,
              a23 = 0.0011f;
  // For (-2, 3, 1) the products hl, hk and kl are -2, -6 and 3. Float addition is not associative,
  // so regrouping these terms can break the exact comparison.
  const float expected = a11 * 4.0f + a22 * 9.0f + a33 * 1.0f + a13 * -2.0f + a12 * -6.0f +
                         a23 * 3.0f;
  EXPECT_EQ(calculated_position(a11, a22, a33, a13, a12, a23, 6, -2, 3, 1), expected);
  // Unused coefficients of a symmetry do not enter.
  EXPECT_EQ(calculated_position(0.02f, 0.05f, 9.0f, 9.0f, 9.0f, 9.0f, 2, 1, 1, 2),
            0.02f * 2.0f + 0.05f * 4.0f);
}

TEST(LeastSquaresEnumeration, PositionsAreTheMultiplierSumsInParameterOrder) {
  // The written-out forms of each symmetry against the sum over the
  // multipliers, term by term in parameter order, for every symmetry code
  // (unknown codes count as cubic) and coefficients of both signs.
  const float sets[][6] = {
      {0.0131f, 0.0217f, 0.0093f, 0.0021f, -0.0017f, 0.0011f},
      {0.2f, 0.003f, 0.07f, -0.05f, 0.04f, -0.03f},
      {1.0e-6f, 3.0f, 0.5f, 1.0e-7f, -2.0f, 0.25f},
  };
  // The third set puts coefficients near 1e-7 beside 3, where a changed order of addition is
  // likely to show in the rounding.
  for (const auto& q : sets) {
    for (int ISYM = 0; ISYM <= 7; ++ISYM) {
      const int n = free_parameter_count(ISYM);
      for (int h = -7; h <= 7; ++h)
        for (int k = -5; k <= 5; ++k)
          for (int l = -4; l <= 4; ++l) {
            int u[6];
            parameter_multipliers(ISYM, h, k, l, u);
            float expected = q[0] * static_cast<float>(u[0]);
            // Only the first n multipliers are read, n being the number of free parameters of the
            // symmetry.
            for (int j = 1; j < n; ++j) expected = expected + q[j] * static_cast<float>(u[j]);
            ASSERT_EQ(calculated_position(q[0], q[1], q[2], q[3], q[4], q[5], ISYM, h, k, l),
                      expected)
                << "ISYM " << ISYM << " " << h << " " << k << " " << l;
          }
    }
  }
}

TEST(IndexWalkBound, LeavesRealWalksAndBoundsDegenerateOnes) {
  struct Case {
    const char* what;
    int ISYM, IHM, IKM, ILM;
    int IHM_after, IKM_after, ILM_after;
  };
  // Limits within the budget stay as they are, even a single long axis beside short ones.
  // Otherwise the long axes come down to a common value and a short one keeps its own, as 400,
  // 400, 3 becomes 352, 352, 3. Triclinic limits of 62 leave (125^3 - 1) / 2 = 976562 triples.
  const Case cases[] = {
      {"the largest walk of the samples", 1, 17, 17, 17, 17, 17, 17},
      {"a triclinic cell of 30 A edges", 6, 40, 40, 40, 40, 40, 40},
      {"one axis at the cap", 3, 400, 20, 20, 400, 20, 20},
      {"two monoclinic axes at the cap", 5, 400, 400, 3, 352, 352, 3},
      {"every cubic axis at the cap", 1, 400, 400, 400, 99, 99, 99},
      {"every triclinic axis at the cap", 6, 400, 400, 400, 62, 62, 62},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int IHM = c.IHM, IKM = c.IKM, ILM = c.ILM;
    bound_index_walk(c.ISYM, IHM, IKM, ILM);
    EXPECT_EQ(IHM, c.IHM_after);
    EXPECT_EQ(IKM, c.IKM_after);
    EXPECT_EQ(ILM, c.ILM_after);
    EXPECT_LE(index_walk_size(c.ISYM, IHM, IKM, ILM), kIndexWalkBudget);
  }
}

TEST(IndexWalkBound, TheCapLeavesLongAxesWholeAndATinyCoefficientWalksBriefly) {
  auto owner = std::make_unique<RunState>();
  RunState& s = *owner;
  s.WAVE = 1.5405981f;
  s.CEM = 25.0f;
  // An orthorhombic cell with a = 300 A: 2a/lambda = 389.5 layers fit below
  // sin2(theta) = 1, all of them inside the cap of 400.
  s.ISYM = 3;
  s.A11 = s.WAVE * s.WAVE / (4.0f * 300.0f * 300.0f);
  s.A22 = 0.02f;
  s.A33 = 0.03f;
  index_limits(s, 1.0f);
  EXPECT_EQ(s.IHM, 389);
  // sqrt(1 / 0.02) = 7.07 gives 7; for l, sqrt(1 / 0.03) = 5.77 gives 5, and one further layer
  // makes 6.
  EXPECT_EQ(s.IKM, 7);
  EXPECT_EQ(s.ILM, 6);
  // A triclinic form with tiny positive diagonal terms: every axis reaches
  // the cap, and the walk is cut to the budget.
  s.ISYM = 6;
  // sqrt(1 / 1e-9) is about 31600, far beyond the cap on each axis.
  s.A11 = s.A22 = s.A33 = 1.0e-9f;
  index_limits(s, 1.0f);
  long long triples = 0;
  int IH = 0, IK = 0, IL = 0, IA = 1;
  float SSQT = 0.0f;
  for (;;) {
    PW50(s.A11, s.A22, s.A33, 0.0f, 0.0f, 0.0f, 6, s.IHM, s.IKM, s.ILM, IH, IK, IL, SSQT, IA);
    if (IA == 0) break;
    ++triples;
  }
  // The lower bound guards against cutting too hard: a walk reduced to a few triples would also
  // meet the budget.
  EXPECT_GT(triples, kIndexWalkBudget / 4);
  EXPECT_LE(triples, kIndexWalkBudget);
}

}  // namespace
}  // namespace korva
