#include "refine/higher_symmetry.hpp"

#include <gtest/gtest.h>

namespace korva {
namespace {

struct SymmetryCase {
  const char* what;
  float a11, a22, a33;
  int isym;  // 0: no rule applies
  float new_a11, new_a22;
};

// Each rule of the orthorhombic symmetry test on a form that only it (or an
// earlier rule, where the case says so) matches; values within 0.00015 of
// the exact relation so that the averaging shows.
TEST(RefinementDriverHigherSymmetry, RulesInTheirOrder) {
  const float r = 0.16666667f;
  const SymmetryCase cases[] = {
      {"cubic (also A11=A22)", 0.0100f, 0.0101f, 0.00995f, 1, (0.0100f + 0.0101f + 0.00995f) / 3.0f, 0.0f},
      {"A11=A22 before A33=3A11", 0.0100f, 0.0101f, 0.0300f, 2, 0.01005f, 0.0300f},
      {"A11=A33", 0.0100f, 0.0300f, 0.0101f, 2, 0.01005f, 0.0300f},
      {"A22=A33", 0.0300f, 0.0100f, 0.0101f, 2, 0.01005f, 0.0300f},
      {"A11=3A22", 0.0300f, 0.01003f, 0.0170f, 4, (0.03009f + 0.0300f) * r, 0.0170f},
      {"A22=3A11", 0.01003f, 0.0300f, 0.0170f, 4, (0.03009f + 0.0300f) * r, 0.0170f},
      {"A11=3A33", 0.0300f, 0.0170f, 0.01003f, 4, (0.03009f + 0.0300f) * r, 0.0170f},
      {"A33=3A11", 0.01003f, 0.0170f, 0.0300f, 4, (0.03009f + 0.0300f) * r, 0.0170f},
      {"A22=3A33", 0.0170f, 0.0300f, 0.01003f, 4, (0.03009f + 0.0300f) * r, 0.0170f},
      {"A33=3A22", 0.0170f, 0.01003f, 0.0300f, 4, (0.03009f + 0.0300f) * r, 0.0170f},
      {"no relation", 0.0100f, 0.0170f, 0.0230f, 0, 0.0100f, 0.0170f},
      {"0.0002 apart is too far", 0.0100f, 0.0102f, 0.0250f, 0, 0.0100f, 0.0102f},
  };
  for (const auto& c : cases) {
    float a11 = c.a11, a22 = c.a22, a33 = c.a33;
    const int isym = orthorhombic_higher_symmetry(a11, a22, a33, 0.00015f, r);
    EXPECT_EQ(isym, c.isym) << c.what;
    EXPECT_NEAR(a11, c.new_a11, 1e-7f) << c.what;
    EXPECT_NEAR(a22, c.new_a22, 1e-7f) << c.what;
    EXPECT_EQ(a33, isym == 0 ? c.a33 : 0.0f) << c.what;
  }
}

// The hexagonal rules turn the sub-cell (a/2, a*sqrt(3)/2, c) of a hexagonal
// lattice of edge a, in any order of its axes, into the hexagonal cell of
// edge a.
TEST(RefinementDriverHigherSymmetry, HexagonalRulesTurnTheSubCellIntoTheHexagonalCell) {
  const float w2 = 1.5405981f * 1.5405981f;
  const float a = 5.0f, c = 8.0f;
  const float hex_x = w2 / (3.0f * a * a);      // coefficient of h^2+hk+k^2, edge a
  const float shortest = w2 / (a * a);          // axis a/2
  const float longer = w2 / (3.0f * a * a);     // axis a*sqrt(3)/2
  const float cterm = w2 / (4.0f * c * c);
  struct Orientation {
    float a11, a22, a33;
  };
  const Orientation orientations[] = {{shortest, longer, cterm}, {longer, shortest, cterm},
                                      {shortest, cterm, longer}, {longer, cterm, shortest},
                                      {cterm, shortest, longer}, {cterm, longer, shortest}};
  for (const auto& o : orientations) {
    float a11 = o.a11, a22 = o.a22, a33 = o.a33;
    ASSERT_EQ(orthorhombic_higher_symmetry(a11, a22, a33, 0.00015f, kHexagonalConversion), 4);
    EXPECT_NEAR(a11, hex_x, 1e-7f);
    EXPECT_NEAR(a22, cterm, 1e-7f);
  }
}

}  // namespace
}  // namespace korva
