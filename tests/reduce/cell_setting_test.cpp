#include "reduce/cell_setting.hpp"

#include <gtest/gtest.h>

namespace korva {
namespace {

const float GRAD = 1.0f / RADIAN;

// The metric of a, b, c with the given angle cosines.
Metric with_cosines(float a, float b, float c, float ca, float cb, float cg) {
  return make_metric(a * a, b * b, c * c, ca * b * c, cb * a * c, cg * a * b);
}

TEST(CellReductionCell, RightAnglesAndObtuseAngles) {
  float a, b, c, al, be, ga;
  // A cosine below 0.0001 gives exactly 90; 0.0002 does not.
  CELL(with_cosines(2, 3, 4, 0.00009f, -0.00009f, 0.0002f), a, b, c, al, be, ga, GRAD, 0);
  EXPECT_EQ(al, 90.0f);
  EXPECT_EQ(be, 90.0f);
  EXPECT_NE(ga, 90.0f);
  EXPECT_NEAR(ga, 89.9885f, 1e-3f);
  EXPECT_FLOAT_EQ(a, 2.0f);
  EXPECT_FLOAT_EQ(b, 3.0f);
  EXPECT_FLOAT_EQ(c, 4.0f);
  // A negative cosine gives the obtuse angle (the arctangent plus 180).
  CELL(with_cosines(2, 3, 4, -0.5f, 0.5f, -0.8660254f), a, b, c, al, be, ga, GRAD, 0);
  EXPECT_NEAR(al, 120.0f, 1e-3f);
  EXPECT_NEAR(be, 60.0f, 1e-3f);
  EXPECT_NEAR(ga, 150.0f, 1e-3f);
}

// The setting rules move the 120 degree angle of a hexagonal cell into
// gamma and the unique angle of a monoclinic cell into beta, with the edges.
TEST(CellReductionCell, SettingRules) {
  struct Case {
    const char* what;
    int LATT;
    float ca, cb, cg;  // cosines of the input angles (a=2, b=3, c=4)
    float a, b, c;     // edges after the rule
    float al, be, ga;  // angles after the rule
  };
  const float h = -0.5f;        // 120 degrees
  const float m = -0.1736482f;  // 100 degrees
  const Case cases[] = {
      {"hexagonal, 120 in gamma", 9, 0, 0, h, 2, 3, 4, 90, 90, 120},
      {"hexagonal, 120 in beta", 9, 0, h, 0, 2, 4, 3, 90, 90, 120},
      {"hexagonal, 120 in alpha", 9, h, 0, 0, 4, 3, 2, 90, 90, 120},
      {"monoclinic C, unique beta", 7, 0, m, 0, 2, 3, 4, 90, 100, 90},
      {"monoclinic C, unique gamma", 7, 0, 0, m, 2, 4, 3, 90, 100, 90},
      {"monoclinic P, unique alpha", 14, m, 0, 0, 3, 2, 4, 90, 100, 90},
      {"monoclinic, two angles off 90: no rule", 14, 0, m, m, 2, 3, 4, 90, 100, 100},
      {"monoclinic, alpha and beta off 90: no rule", 7, m, m, 0, 2, 3, 4, 100, 100, 90},
      {"other lattice codes keep the setting", 13, m, 0, 0, 2, 3, 4, 100, 90, 90},
  };
  for (const auto& k : cases) {
    float a, b, c, al, be, ga;
    CELL(with_cosines(2, 3, 4, k.ca, k.cb, k.cg), a, b, c, al, be, ga, GRAD, k.LATT);
    EXPECT_FLOAT_EQ(a, k.a) << k.what;
    EXPECT_FLOAT_EQ(b, k.b) << k.what;
    EXPECT_FLOAT_EQ(c, k.c) << k.what;
    EXPECT_NEAR(al, k.al, 1e-3f) << k.what;
    EXPECT_NEAR(be, k.be, 1e-3f) << k.what;
    EXPECT_NEAR(ga, k.ga, 1e-3f) << k.what;
  }
}

}  // namespace
}  // namespace korva
