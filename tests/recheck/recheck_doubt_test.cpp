// The doubtful test of an accepted cell.

#include "recheck/recheck_doubt.hpp"

#include <gtest/gtest.h>

namespace korva {
namespace {

TEST(RecheckDoubt, EachConditionAndItsLimits) {
  struct Case {
    const char* what;
    bool accepted;
    int M20;
    // 0 means that every line is indexed, so it must not be taken for a line within the first ten.
    int first_unindexed;
    Doubt why;
    int line;
  };
  const Case cases[] = {
      {"nothing accepted", false, 0, 0, Doubt::NothingAccepted, 0},
      {"nothing accepted, figures ignored", false, 99, 0, Doubt::NothingAccepted, 0},
      {"M(20) 29 is below 30", true, 29, 0, Doubt::LowMerit, 0},
      {"M(20) 30 is enough", true, 30, 0, Doubt::None, 0},
      {"low M(20) comes before an unindexed line", true, 12, 4, Doubt::LowMerit, 0},
      {"line 1 unindexed", true, 45, 1, Doubt::LineUnindexed, 1},
      {"line 10 unindexed", true, 45, 10, Doubt::LineUnindexed, 10},
      {"line 11 unindexed is no doubt", true, 45, 11, Doubt::None, 0},
      {"every line indexed", true, 45, 0, Doubt::None, 0},
  };
  for (const Case& c : cases) {
    const DoubtVerdict v = doubt_of(c.accepted, c.M20, c.first_unindexed);
    EXPECT_EQ(v.why, c.why) << c.what;
    EXPECT_EQ(v.doubtful(), c.why != Doubt::None) << c.what;
    // The line is compared for this reason alone; the zeros in the other rows are not checked.
    if (c.why == Doubt::LineUnindexed) {
      EXPECT_EQ(v.line, c.line) << c.what;
    }
  }
}

}  // namespace
}  // namespace korva
