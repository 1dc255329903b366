#include "trials/cubic_tetragonal_hexagonal_trials.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "trial_test_support.hpp"
#include "trials/trial_driver.hpp"

namespace korva {
namespace {

using namespace trial_test;

// ---------------------------------------------------------------- EKVA

TEST(CubicTrials, EkvaCubicIsStrictAboveItsLimit) {
  int ISOLV = -1;
  float X = 0.0f, Y = 7.0f;
  EKVA(1, 1, 0, 0, 0, 0, 1, ISOLV, 0.02f, 0.0f, X, Y, 0.0f, 0.0f);
  EXPECT_EQ(ISOLV, 1);
  EXPECT_EQ(X, 0.01f);
  EXPECT_EQ(Y, 7.0f);  // the cubic form leaves Y alone
  EKVA(1, 1, 0, 0, 0, 0, 1, ISOLV, 0.02f, 0.0f, X, Y, 0.01f, 0.0f);
  EXPECT_EQ(ISOLV, 0);  // X equal to the limit is rejected
  EKVA(2, 1, 1, 0, 0, 0, 9, ISOLV, 0.06f, 0.0f, X, Y, 0.0f, 0.0f);  // other ISYM: cubic
  EXPECT_EQ(ISOLV, 1);
  EXPECT_FLOAT_EQ(X, 0.01f);
}

TEST(TetragonalTrials, EkvaSolvesTwoLinesAndRejectsSingularAndLowPairs) {
  struct Case {
    int t1[3], t2[3], ISYM;
    float SKVA, SKVB, XL, YL;
    int ISOLV;
    float X, Y;
  };
  const Case cases[] = {
      // (100) and (001): X and Y are the two lines.
      {{1, 0, 0}, {0, 0, 1}, 2, 0.006f, 0.0095f, 0.001f, 0.001f, 1, 0.006f, 0.0095f},
      // (110) and (101): 2X = SKVA, X + Y = SKVB.
      {{1, 1, 0}, {1, 0, 1}, 2, 0.012f, 0.0155f, 0.001f, 0.001f, 1, 0.006f, 0.0095f},
      // hexagonal (110) has N = 3.
      {{1, 1, 0}, {0, 0, 1}, 4, 0.015f, 0.004f, 0.001f, 0.001f, 1, 0.005f, 0.004f},
      // both lines in the basal zone: determinant 0.
      {{1, 0, 0}, {1, 1, 0}, 2, 0.006f, 0.012f, 0.001f, 0.001f, 0, 0.0f, 0.0f},
      // X equal to XL, then Y equal to YL: both rejected.
      {{1, 0, 0}, {0, 0, 1}, 2, 0.006f, 0.0095f, 0.006f, 0.001f, 0, 0.0f, 0.0f},
      {{1, 0, 0}, {0, 0, 1}, 4, 0.006f, 0.0095f, 0.001f, 0.0095f, 0, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    int ISOLV = -1;
    float X = 0.0f, Y = 0.0f;
    EKVA(c.t1[0], c.t1[1], c.t1[2], c.t2[0], c.t2[1], c.t2[2], c.ISYM, ISOLV, c.SKVA, c.SKVB, X, Y,
         c.XL, c.YL);
    EXPECT_EQ(ISOLV, c.ISOLV) << c.t1[0] << c.t1[1] << c.t1[2] << " " << c.t2[0] << c.t2[1] << c.t2[2];
    if (c.ISOLV == 1) {
      EXPECT_FLOAT_EQ(X, c.X);
      EXPECT_FLOAT_EQ(Y, c.Y);
    }
  }
}

// ---------------------------------------------------------------- cubic test

TEST(CubicTrials, PrintsHeadingAndBaseLineLimits) {
  TrialRun run(pattern(0.008f, 0.008f, 0.008f, 0.0f, 25));
  RunState& s = run.s;
  s.KHB = 3, s.KKB = 2, s.KLB = 1, s.KSB = 5;
  TREOB(s);
  const std::vector<std::string> listing = {
      " ** CUBIC TEST ********************* MAX. VOLUME= 2000.",
      " SELECTED BASE LINES (1) (2)",
      " BASE LINE ONE.(HKL)-MAX=    3    2    1 MAX H+K+L=    5"};
  expect_heading_and_base_lines(run, listing);
}

TEST(CubicTrials, StoresThePrimitiveCellFirstAndListsTrialsOnRequest) {
  TrialRun run(pattern(0.008f, 0.008f, 0.008f, 0.0f, 25));
  RunState& s = run.s;
  s.IUTSK = 1;
  TREOB(s);
  ASSERT_GE(s.MRA, 1);
  EXPECT_EQ(s.KOTA(1), s.IB);
  EXPECT_FLOAT_EQ(s.RO(1, 1), 0.008f);
  EXPECT_FLOAT_EQ(s.RO(2, 1), 0.008f);
  EXPECT_FLOAT_EQ(s.RO(3, 1), 0.008f);
  EXPECT_TRUE(has_line(run.screen, " CUBIC TEST.K= 19 X=   .008000"));
  // Trial lines go to the screen only.
  EXPECT_EQ(lines_of(run.full).size(), 3u);
}

TEST(CubicTrials, ZeroSumLimitTriesNoTriple) {
  TrialRun run(pattern(0.008f, 0.008f, 0.008f, 0.0f, 25));
  RunState& s = run.s;
  s.KSB = 0;
  s.IUTSK = 1;
  TREOB(s);
  EXPECT_EQ(s.MRA, 0);
  EXPECT_EQ(lines_of(run.screen).size(), 1u);  // the heading only
}

TEST(CubicTrials, SecondBaseLineIsTriedOnItsOwn) {
  TrialRun run;
  RunState& s = run.s;
  std::vector<float> sq = pattern(0.008f, 0.008f, 0.008f, 0.0f, 24);
  sq.insert(sq.begin(), 0.0051f);  // an impurity below the first cubic line
  set_lines(s, sq);
  TREOB(s);
  EXPECT_TRUE(stored(s, {0.008f, 0.008f, 0.008f}, 1e-5f));
}

TEST(CubicTrials, VolumeLimitBoundsTheCellEdge) {
  // a = 13.0 A: V = 2197 A^3, just above the default limit.
  const float X = 1.5405981f * 1.5405981f / (4.0f * 13.0f * 13.0f);
  for (float vol : {2000.0f, 2500.0f}) {
    TrialRun run(pattern(X, X, X, 0.0f, 25));
    RunState& s = run.s;
    s.CVOL1 = vol;
    TREOB(s);
    EXPECT_EQ(stored(s, {X, X, X}, 1e-4f), vol > 2197.0f) << vol;
  }
}

// ---------------------------------------------------------------- tetragonal and hexagonal

// Tetragonal (X, Y) and hexagonal (X, Y, with the hk term X) patterns.
struct TwoParameterCase {
  int ISYM;
  float X, Y;
  const char* heading;
  const char* trial;  // the screen line of the cell itself
};
const TwoParameterCase kTwoParameterCases[] = {
    {2, 0.006f, 0.0095f, " ** TETRAGONAL TEST **************** MAX. VOLUME= 2000.",
     " TETRAGONAL TEST.K= 19 XY=   .006000   .009500"},
    {4, 0.005f, 0.004f, " ** HEXAGONAL TEST ***************** MAX. VOLUME= 2000.",
     " HEXAGONAL TEST.K= 19 XY=   .005000   .004000"},
};

std::vector<float> two_parameter_lines(const TwoParameterCase& c) {
  return pattern(c.X, c.X, c.Y, c.ISYM == 4 ? c.X : 0.0f, 25);
}

TEST(TetragonalTrials, BothTestsPrintHeadingPairSetsAndBothLimitLines) {
  for (const TwoParameterCase& c : kTwoParameterCases) {
    TrialRun run(two_parameter_lines(c), c.ISYM);
    RunState& s = run.s;
    s.KHA = 4, s.KKA = 3, s.KLA = 2, s.KSA = 5;
    TREOB(s);
    expect_heading_and_base_lines(run,
                                  {c.heading, " SELECTED BASE LINES (1,2) (1,3) (2,3)",
                                   " BASE LINE ONE.(HKL)-MAX=    4    3    2 MAX H+K+L=    5",
                                   " BASE LINE TWO.(HKL)-MAX=    4    3    2 MAX H+K+L=    5"},
                                  c.heading);
  }
}

TEST(TetragonalTrials, BothTestsStoreTheCellWithXYXRowsAndListIt) {
  for (const TwoParameterCase& c : kTwoParameterCases) {
    TrialRun run(two_parameter_lines(c), c.ISYM);
    RunState& s = run.s;
    s.IUTSK = 1;
    s.ID = 3;  // left over: each test starts its own list
    TREOB(s);
    ASSERT_GE(s.MRA, 1) << c.heading;
    EXPECT_EQ(s.KOTA(1), s.IB) << c.heading;
    EXPECT_FLOAT_EQ(s.RO(1, 1), c.X) << c.heading;
    EXPECT_FLOAT_EQ(s.RO(2, 1), c.Y) << c.heading;
    EXPECT_FLOAT_EQ(s.RO(3, 1), c.X) << c.heading;
    EXPECT_TRUE(has_line(run.screen, c.trial)) << c.heading;
  }
}

TEST(TetragonalTrials, VolumeThresholdIsStrict) {
  // Lines 1, 2, 3 are (100), (001), (110), so X and Y come out exactly as the
  // lines and X*X*Y can be put exactly on the threshold.
  const float X = 0.006f, Y = 0.0095f;
  const float measure = X * X * Y;
  for (bool on_limit : {true, false}) {
    TrialRun run(pattern(X, X, Y, 0.0f, 25), 2);
    RunState& s = run.s;
    ASSERT_EQ(s.T1(1), X);
    ASSERT_EQ(s.T1(2), Y);
    s.VTEST = on_limit ? measure : std::nextafter(measure, 0.0f);
    tetragonal_hexagonal_test(s, limits_of(s));
    s.MRA = s.ID;
    EXPECT_EQ(stored(s, {X, Y, X}, 1e-6f), !on_limit) << on_limit;
  }
}

TEST(HexagonalTrials, VolumeThresholdCarriesTheFactorSixteenNinths) {
  const float X = 0.005f, Y = 0.004f;
  const float measure = X * X * Y;
  struct Case {
    float scale;
    bool kept;
  };
  // Just below and above measure*9/16: without the factor both would pass.
  for (const Case& c : {Case{0.999f, true}, Case{1.001f, false}}) {
    TrialRun run(pattern(X, X, Y, X, 25), 4);
    RunState& s = run.s;
    s.YL = s.XL;
    s.VTEST = measure * 9.0f / 16.0f * c.scale;
    tetragonal_hexagonal_test(s, limits_of(s));
    s.MRA = s.ID;
    EXPECT_EQ(stored(s, {X, Y, X}, 1e-5f), c.kept) << c.scale;
  }
}

}  // namespace
}  // namespace korva
