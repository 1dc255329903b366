#include "refine/index_enumeration.hpp"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

namespace korva {
namespace {

using Triple = std::tuple<int, int, int>;

std::vector<Triple> enumerate(int ISYM, int IHM, int IKM, int ILM) {
  std::vector<Triple> out;
  int IH = 0, IK = 0, IL = 0, IA = 0;
  float SSQT = 0.0f;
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
    const auto list = enumerate(5, IHM, IKM, ILM);
    std::set<Triple> seen(list.begin(), list.end());
    EXPECT_EQ(seen.size(), list.size());
    // Q(h,k,l) = Q(-h,-k,-l) = Q(h,-k,l): one of (h,+-k,l), (-h,+-k,-l).
    EXPECT_EQ(static_cast<int>(list.size()),
              (IHM + 1) * (IKM + 1) - 1 + ILM * (2 * IHM + 1) * (IKM + 1));
    for (const auto& [h, k, l] : list) {
      EXPECT_GE(k, 0);
      EXPECT_GE(l, 0);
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
          if (h == 0 && k == 0 && l == 0) continue;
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
  PW50(0.01f, 0.02f, 0.03f, 0.0f, 0.0f, 0.0f, 3, 1, 1, 1, IH, IK, IL, SSQT, IA);
  EXPECT_EQ(IA, 0);
  EXPECT_EQ(SSQT, 0.01f + 0.02f + 0.03f);
}

TEST(LeastSquaresEnumeration, PositionsOfEqualMultipliersAreBitIdentical) {
  // Cubic 221 and 300 (9), hexagonal 100 and 1-10 (1): the sums are formed
  // in integers first.
  EXPECT_EQ(calculated_position(0.0123457f, 0, 0, 0, 0, 0, 1, 2, 2, 1),
            calculated_position(0.0123457f, 0, 0, 0, 0, 0, 1, 3, 0, 0));
  EXPECT_EQ(calculated_position(0.0311f, 0.0077f, 0, 0, 0, 0, 4, 2, 1, 3),
            calculated_position(0.0311f, 0.0077f, 0, 0, 0, 0, 4, 3, -1, 3));
  // Terms added in parameter order A11, A22, A33, A13, A12, A23.
  const float a11 = 0.0131f, a22 = 0.0217f, a33 = 0.0093f, a13 = 0.0021f, a12 = -0.0017f,
              a23 = 0.0011f;
  const float expected = a11 * 4.0f + a22 * 9.0f + a33 * 1.0f + a13 * -2.0f + a12 * -6.0f +
                         a23 * 3.0f;
  EXPECT_EQ(calculated_position(a11, a22, a33, a13, a12, a23, 6, -2, 3, 1), expected);
  // Unused coefficients of a symmetry do not enter.
  EXPECT_EQ(calculated_position(0.02f, 0.05f, 9.0f, 9.0f, 9.0f, 9.0f, 2, 1, 1, 2),
            0.02f * 2.0f + 0.05f * 4.0f);
}

}  // namespace
}  // namespace korva
