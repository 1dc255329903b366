#include "input/line_screening.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include "../state/captured_state.hpp"

namespace korva {
namespace {

struct Screening : test_support::CapturedState {
  int I26 = 0, I27 = 0;

  Screening(const std::vector<float>& lines, int idiv) {
    s.N1 = static_cast<int>(lines.size());
    for (int i = 1; i <= s.N1; ++i) {
      s.T1(i) = lines[static_cast<std::size_t>(i - 1)];
      s.TAGUT(i).c[0] = static_cast<char>('A' + i - 1);
    }
    I26 = 50;
    I27 = 60;  // unchanged unless a line is removed
    PDIV(s.T1, s.TAGUT, s.N1, 0.0002f, 0.05f, 0.0004f, idiv, 6, 10, I26, I27, 9, s.MINNE, s);
  }
};

TEST(LineScreening, RemovesAHigherOrderWithinD2AndReportsIt) {
  // 0.0603 lies within D2 of 4 x 0.0150 (at or above SSQTL).
  Screening r({0.0150f, 0.0230f, 0.0603f, 0.0710f, 0.0820f, 0.0930f, 0.1040f, 0.1150f, 0.1260f}, 0);
  EXPECT_EQ(r.s.N1, 8);
  EXPECT_FLOAT_EQ(r.s.T1(3), 0.0710f);
  EXPECT_EQ(r.s.TAGUT(3).c[0], 'D');
  EXPECT_EQ(r.I26, 8);
  EXPECT_EQ(r.I27, 5);
  EXPECT_EQ(r.s.MINNE, 0);
  const std::string msg =
      " LINE NUMBER=  3 SHOULD NOT BE INCLUDED IN THE KORVA\n"
      " BASE LINE SETS. SINE SQUARE THETA FOR THIS LINE =  4\n"
      " TIMES SINE SQUARE THETA FOR LINE NUMBER =  1\n"
      " LINE NUMBER=  3 WILL BE SKIPPED IN THE TRIAL PHASE.\n";
  EXPECT_EQ(r.screen.str(), msg);
  EXPECT_EQ(r.full.str(), msg);
  EXPECT_EQ(r.condensed.str(), msg);
  // The copy for the final refinement holds every line.
  EXPECT_EQ(r.s.NDELN1, 9);
  EXPECT_FLOAT_EQ(r.s.SQD(3), 0.0603f);
}

TEST(LineScreening, ToleranceSwitchesAtSsqtl) {
  // 4 x 0.0120 = 0.048 < SSQTL: only D1 applies, so 0.0484 is kept...
  Screening kept({0.0120f, 0.0230f, 0.0484f, 0.0710f, 0.0820f, 0.0930f, 0.1040f, 0.1150f}, 0);
  EXPECT_EQ(kept.s.N1, 8);
  // ...while 0.0482 is within D1 and removed.
  Screening gone({0.0120f, 0.0230f, 0.0482f, 0.0710f, 0.0820f, 0.0930f, 0.1040f, 0.1150f}, 0);
  EXPECT_EQ(gone.s.N1, 7);
}

TEST(LineScreening, AdjustmentSharpensEarlyLinesOnly) {
  // Line 9 is 4 x line 2 (nearly): it adjusts line 2 but, beyond place 7,
  // is never removed.
  Screening r({0.0110f, 0.0199f, 0.0310f, 0.0420f, 0.0530f, 0.0640f, 0.0750f, 0.0860f, 0.0798f}, 1);
  EXPECT_EQ(r.s.N1, 9);
  EXPECT_FLOAT_EQ(r.s.T1(2), 0.0798f / 4.0f);
  EXPECT_FLOAT_EQ(r.s.SQD(2), 0.0798f / 4.0f);  // copy taken after the adjustment
  EXPECT_EQ(r.I26, 50);
  EXPECT_EQ(r.I27, 60);
  EXPECT_TRUE(r.screen.str().empty());
}

TEST(LineScreening, MessagesCountEarlierRemovals) {
  // 0.080 = 4 x 0.020 goes first (place 6), then 0.090 = 9 x 0.010 (now at
  // place 6, originally 7).
  Screening r({0.010f, 0.020f, 0.030f, 0.050f, 0.060f, 0.080f, 0.090f, 0.100f, 0.110f, 0.120f}, 0);
  EXPECT_EQ(r.s.N1, 8);
  EXPECT_NE(r.full.str().find(" LINE NUMBER=  6 WILL BE SKIPPED"), std::string::npos);
  EXPECT_NE(r.full.str().find(" LINE NUMBER=  7 WILL BE SKIPPED"), std::string::npos);
  EXPECT_NE(r.full.str().find("THIS LINE =  9\n TIMES SINE SQUARE THETA FOR LINE NUMBER =  1"),
            std::string::npos);
}

TEST(LineScreening, ShortListsAreScannedOnlyAsFarAsTheyGo) {
  // Five lines: the scans stop at line 5 instead of reading past the list.
  Screening r({0.010f, 0.020f, 0.040f, 0.050f, 0.060f}, 1);
  EXPECT_EQ(r.s.N1, 4);  // 0.040 = 4 x 0.010 removed
  EXPECT_FLOAT_EQ(r.s.T1(3), 0.050f);
  Screening one({0.010f}, 1);
  EXPECT_EQ(one.s.N1, 1);
}

}  // namespace
}  // namespace korva
