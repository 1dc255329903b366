#include "trials/monoclinic_trials.hpp"

#include <gtest/gtest.h>

#include "trial_test_support.hpp"
#include "trials/trial_driver.hpp"
#include "trials/triclinic_trials.hpp"

namespace korva {
namespace {

using namespace trial_test;

void monoclinic_state(RunState& s, int MONO, int SHORT) {
  set_lines(s, pattern(0.010f, 0.013f, 0.018f, 0.0f, 25));
  s.ISYM = 5;
  s.MONO = MONO;
  s.LIN(9) = SHORT;
  s.MG = 1;
  s.NU = 0;
  s.ID = 4;  // left over: the monoclinic test starts its own list
}

TEST(MonoclinicTrials, MonoZeroEndsTheTestInTheFirstCall) {
  TrialRun run;
  RunState& s = run.s;
  monoclinic_state(s, 0, 1);
  TREOB(s);
  EXPECT_EQ(s.LIN(15), 2);  // passes 1 and 2 both counted
  EXPECT_EQ(s.MG, 0);
  EXPECT_EQ(s.MRA, 0);
  EXPECT_EQ(s.LIN(9), 1);  // the dominant-zone switch is left alone
  EXPECT_TRUE(lines_of(run.full).empty());
  EXPECT_TRUE(lines_of(run.screen).empty());
  // The review calls once more (pass counter below 3); that call ends at once.
  TREOB(s);
  EXPECT_EQ(s.LIN(15), 3);
  EXPECT_EQ(s.MG, 0);
  EXPECT_EQ(s.MRA, 0);
  EXPECT_TRUE(lines_of(run.full).empty());
}

TEST(MonoclinicTrials, EndOfTestAsksForTheSecondVolumeRangeInTwoVolumeMode) {
  struct Case {
    int IVRA, IREM, IREM_after;
  };
  for (const Case& c : {Case{1, 1, 2}, Case{1, 3, 3}, Case{0, 0, 0}}) {
    TrialRun run;
    RunState& s = run.s;
    monoclinic_state(s, 0, 1);
    s.IVRA = c.IVRA;
    s.IREM = c.IREM;
    TREOB(s);
    EXPECT_EQ(s.IREM, c.IREM_after) << c.IVRA << " " << c.IREM;
  }
}

TEST(MonoclinicTrials, PositiveMonoPrintsHeadingAndRunsThePassesInTurn) {
  TrialRun run;
  RunState& s = run.s;
  monoclinic_state(s, 130, 1);
  TREOB(s);  // pass 1 and pass 2 (the dominant-zone search) in one call
  const std::vector<std::string> listing = {" ** MONOCLINIC TEST **************** MAX. VOLUME= 2000.",
                                            " MAX BETA ALLOWED=  130 DEG.",
                                            " (020)-SEARCH"};
  expect_listings(run, listing);
  const std::vector<std::string> screen = lines_of(run.screen);
  ASSERT_GE(screen.size(), 3u);
  EXPECT_EQ(screen[0], listing[0]);
  EXPECT_EQ(screen[1], listing[2]);
  EXPECT_EQ(screen[2], " END OF (020)-SEARCH");
  EXPECT_EQ(s.LIN(15), 2);
  EXPECT_EQ(s.LIN(9), 0);
  EXPECT_EQ(s.MONO, 130);
  EXPECT_EQ(s.VREL, s.VSK / (s.VOL * s.VOL));
  EXPECT_EQ(s.MG, 1);
  TREOB(s);  // pass 3: the general test
  EXPECT_EQ(s.LIN(15), 3);
}

TEST(MonoclinicTrials, FirstPassForgetsALineSetLeftByAnEarlierTest) {
  // A general test cut short by an accepted cell leaves its set counter; the
  // next sequence of passes must start the general test from its first set.
  TrialRun run;
  RunState& s = run.s;
  monoclinic_state(s, 130, 1);
  s.NU = 3;
  TREOB(s);  // passes 1 and 2
  EXPECT_EQ(s.LIN(15), 2);
  EXPECT_EQ(s.NU, 0);
}

TEST(MonoclinicTrials, NegativeMonoSkipsTheGeneralTestAfterTheDominantZonePass) {
  TrialRun run;
  RunState& s = run.s;
  monoclinic_state(s, -120, 1);
  TREOB(s);
  EXPECT_EQ(s.LIN(15), 2);
  EXPECT_EQ(s.MONO, -120);  // sign given back after the dominant-zone pass
  EXPECT_EQ(s.LIN(9), 0);
  EXPECT_EQ(s.MG, 1);
  TREOB(s);
  EXPECT_EQ(s.LIN(15), 3);
  EXPECT_EQ(s.MG, 0);
}

TEST(MonoclinicTrials, NegativeMonoWithoutShortGoesOnPositive) {
  TrialRun run;
  RunState& s = run.s;
  monoclinic_state(s, -120, 0);
  TREOB(s);
  EXPECT_EQ(s.LIN(15), 3);  // pass 2 handed over to the general test at once
  EXPECT_EQ(s.MONO, 120);
}

TEST(TriclinicTrials, StagesAdvanceFromDominantZoneToLineCombinations) {
  TrialRun run(pattern(0.010f, 0.013f, 0.018f, 0.0f, 25));
  RunState& s = run.s;
  s.LIN(8) = 2;
  s.LIN(21) = 1;
  s.ISYM = 1;
  TREOB(s);
  EXPECT_EQ(lines_of(run.screen).at(0), " ** TRICLINIC TEST ***************** MAX. VOLUME= 2000.");
  EXPECT_EQ(s.ISYM, 6);
  EXPECT_EQ(s.LIN(8), 2);
  EXPECT_EQ(s.LIN(21), 2);
  EXPECT_EQ(s.LIN(16), 0);
  EXPECT_EQ(s.VREL, s.VOL);
  TREOB(s);
  EXPECT_EQ(s.LIN(8), 3);
  EXPECT_EQ(s.LIN(21), 3);
  EXPECT_EQ(s.ISYM, 6);
}

}  // namespace
}  // namespace korva

namespace korva {
namespace {

using namespace trial_test;

// In the two-volume mode (IVRA = 1) the general test tightens its volume
// limit after every 25 accepted cells, halfway towards their mean volume;
// otherwise the limit stays where the test started it.
TEST(MonoclinicTrials, GeneralTestAdaptsTheVolumeLimitInTwoVolumeMode) {
  for (int IVRA : {1, 0}) {
    SCOPED_TRACE(IVRA);
    TrialRun run;
    RunState& s = run.s;
    set_lines(s, pattern(0.010f, 0.013f, 0.018f, 0.0f, 25));
    s.ISYM = 5;
    s.MONO = 130;
    s.UL = 4.0f * 0.4131759f;  // 4 cos^2(130 degrees)
    s.LIN(9) = 0;
    s.MG = 1;
    s.IQ = 8;  // loose, so that many cells are accepted
    s.IVRA = IVRA;
    s.IREM = IVRA;
    s.LIN(15) = 2;  // the (020)-search and the dominant-zone pass are over
    s.MH1 = s.MK1 = s.ML1 = 2, s.MS1 = 2;
    s.MH2 = s.MK2 = s.ML2 = 2, s.MS2 = 3;
    s.MH3 = s.MK3 = s.ML3 = 2, s.MS3 = 3;
    s.MH4 = s.MK4 = s.ML4 = 2, s.MS4 = 4;
    TREOB(s);
    const float start = s.VSK / (s.VOL * s.VOL);
    const std::vector<std::string> screen = lines_of(run.screen);
    const std::vector<std::string> full = lines_of(run.full);
    const auto is_limit_line = [](const std::string& l) {
      return l.rfind(" NEW MONOCLINIC VOLUME LIMIT=", 0) == 0 && l.size() == 41 &&
             l.substr(36) == " A**3";
    };
    const auto on_screen = std::count_if(screen.begin(), screen.end(), is_limit_line);
    const auto on_full = std::count_if(full.begin(), full.end(), is_limit_line);
    const std::vector<std::string> condensed = lines_of(run.condensed);
    EXPECT_EQ(on_full, on_screen);
    EXPECT_EQ(std::count_if(condensed.begin(), condensed.end(), is_limit_line), 0);
    if (IVRA == 1) {
      EXPECT_GT(s.LIN(5), 25);
      EXPECT_GE(on_screen, 1);
      EXPECT_LE(on_screen, s.LIN(5) / 25);
      EXPECT_LT(s.IVOL, 25);
      EXPECT_GT(s.VREL, start);  // a larger measure is a smaller volume
    } else {
      EXPECT_EQ(on_screen, 0);
      EXPECT_EQ(s.VREL, start);
    }
  }
}

}  // namespace
}  // namespace korva
