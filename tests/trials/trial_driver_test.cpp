#include "trials/trial_driver.hpp"

#include <gtest/gtest.h>

#include "driver/problem_loop.hpp"
#include "trial_test_support.hpp"

namespace korva {
namespace {

using namespace trial_test;

// A primitive cubic pattern, X = 0.008 (a about 8.6 A).
std::vector<float> cubic_lines() { return pattern(0.008f, 0.008f, 0.008f, 0.0f, 25); }

TEST(TrialDriver, VolumeRangeSelectsTheLimitOfTheCall) {
  struct Case {
    int ICV;
    const char* heading;
    float vol;
  };
  const Case cases[] = {{0, " ** CUBIC TEST ********************* MAX. VOLUME= 2000.", 2000.0f},
                        {1, " ** CUBIC TEST ********************* MAX. VOLUME= 2000.", 2000.0f},
                        {2, " ** CUBIC TEST ********************* MAX. VOLUME= 4000.", 4000.0f}};
  for (const Case& c : cases) {
    TrialRun run(cubic_lines());
    RunState& s = run.s;
    s.CVOL1 = 2000.0f;
    s.CVOL2 = 4000.0f;
    s.ICV = c.ICV;
    TREOB(s);
    EXPECT_EQ(s.VOL, c.vol) << c.ICV;
    EXPECT_EQ(s.VTEST, s.VSK / (c.vol * c.vol)) << c.ICV;
    ASSERT_FALSE(lines_of(run.screen).empty());
    EXPECT_EQ(lines_of(run.screen)[0], c.heading);
  }
}

TEST(TrialDriver, EveryCallStartsFromTheInputEdgeLimit) {
  TrialRun run(cubic_lines());
  RunState& s = run.s;
  const float XL0 = s.REV(12);
  s.ISYM = 2;
  TREOB(s);
  EXPECT_EQ(s.XL, XL0);
  EXPECT_EQ(s.YL, XL0);
  s.ISYM = 4;
  TREOB(s);
  EXPECT_EQ(s.XL, XL0 * 4.0f / 3.0f);
  // A second hexagonal call does not rescale the rescaled limit again.
  TREOB(s);
  EXPECT_EQ(s.XL, XL0 * 4.0f / 3.0f);
  s.ISYM = 3;
  TREOB(s);
  EXPECT_EQ(s.XL, XL0);
}

TEST(TrialDriver, CommonExitPublishesTheStoredCount) {
  TrialRun run(cubic_lines());
  RunState& s = run.s;
  s.IGOT = 1;
  s.MRA = 7;
  s.KSB = 0;  // the cubic test tries no triple
  TREOB(s);
  EXPECT_EQ(s.ID, 0);
  EXPECT_EQ(s.MRA, 0);
  EXPECT_EQ(s.IGOT, 0);

  s.KSB = 6;
  s.IGOT = 1;
  TREOB(s);
  EXPECT_GT(s.ID, 0);
  EXPECT_EQ(s.MRA, s.ID);
  EXPECT_EQ(s.IGOT, 0);
}

TEST(TrialDriver, DispatchesOnTheTriclinicStageThenOnTheSymmetry) {
  struct Case {
    int LIN8, ISYM;
    const char* heading;  // first screen line, "" for none
  };
  const Case cases[] = {
      {1, 1, " ** CUBIC TEST ********************* MAX. VOLUME= 2000."},
      {1, 2, " ** TETRAGONAL TEST **************** MAX. VOLUME= 2000."},
      {1, 3, " ** ORTHORHOMBIC TEST ************** MAX. VOLUME= 2000."},
      {1, 4, " ** HEXAGONAL TEST ***************** MAX. VOLUME= 2000."},
      {1, 0, " ** CUBIC TEST ********************* MAX. VOLUME= 2000."},
      {1, 7, " ** CUBIC TEST ********************* MAX. VOLUME= 2000."},
      {1, 5, ""},  // MONO = 0: the monoclinic test prints nothing
      {2, 1, " ** TRICLINIC TEST ***************** MAX. VOLUME= 2000."},
      {2, 3, " ** TRICLINIC TEST ***************** MAX. VOLUME= 2000."},
      {3, 1, ""},  // continuation of the line-combination search
  };
  for (const Case& c : cases) {
    TrialRun run(cubic_lines());
    RunState& s = run.s;
    s.LIN(8) = c.LIN8;
    s.ISYM = c.ISYM;
    s.NS1 = 0;  // keep the orthorhombic call short
    TREOB(s);
    const auto screen = lines_of(run.screen);
    if (c.heading[0] == '\0') {
      EXPECT_TRUE(screen.empty()) << c.LIN8 << " " << c.ISYM;
    } else {
      ASSERT_FALSE(screen.empty()) << c.LIN8 << " " << c.ISYM;
      EXPECT_EQ(screen[0], c.heading) << c.LIN8 << " " << c.ISYM;
    }
  }
}

// The trial headings of a listing, in order.
std::vector<std::string> headings(const std::ostringstream& listing) {
  std::vector<std::string> h;
  for (const auto& l : lines_of(listing))
    if (l.rfind(" ** ", 0) == 0) h.push_back(l);
  return h;
}

// Runs the whole problem loop on a sample file, with its keyword card
// replaced by `card`.
void run_whole_problem(TrialRun& run, const std::string& name, const std::string& card) {
  std::ifstream file(std::string(KORVA_TEST_DATA) + "/" + name);
  std::stringstream text;
  text << file.rdbuf();
  std::string problem = text.str();
  problem = problem.substr(0, problem.rfind("CHOICE")) + card + "\n";
  run.text_input.str(problem);
  run.s.io.attach_input(8, &run.text_input, name);
  run_problems(run.s);
}

// A monoclinic pattern with the default keywords (MONO = 0): no group finds
// a cell, so the run walks through every group, prints the difference table
// and ends.
TEST(TrialDriver, DefaultRunWalksThroughEveryGroupAndEnds) {
  TrialRun run;
  run_whole_problem(run, "dev_011.dat", "CHOICE=3, END*");
  const std::vector<std::string> want = {
      " ** CUBIC TEST ********************* MAX. VOLUME= 2000.",
      " ** TETRAGONAL TEST **************** MAX. VOLUME= 2000.",
      " ** HEXAGONAL TEST ***************** MAX. VOLUME= 2000.",
      " ** ORTHORHOMBIC TEST ************** MAX. VOLUME= 2000."};
  EXPECT_EQ(headings(run.full), want);
  EXPECT_EQ(headings(run.condensed), want);
  EXPECT_EQ(headings(run.screen), want);
  const RunState& s = run.s;
  EXPECT_EQ(s.LIN(15), 3);
  EXPECT_EQ(s.MG, 0);
  const auto full = lines_of(run.full);
  EXPECT_TRUE(has_line(full, " PROGRAM FOR DIFFERENCE ANALYSIS"));
  ASSERT_FALSE(full.empty());
  EXPECT_EQ(full.back(), " USED CPU-TIME=       .00 SEC.");
}

// The two-volume mode on a triclinic pattern: every group with half and then
// the full volume, the second monoclinic pass, the triclinic stages, and the
// end.
TEST(TrialDriver, TwoVolumeRunWalksThroughBothRangesAndEnds) {
  TrialRun run;
  run_whole_problem(run, "dev_002.dat", "CHOICE=3, VOL=-2000., END*");
  std::vector<std::string> want;
  for (const char* title : {" ** CUBIC TEST ********************* MAX. VOLUME=",
                            " ** TETRAGONAL TEST **************** MAX. VOLUME=",
                            " ** HEXAGONAL TEST ***************** MAX. VOLUME=",
                            " ** ORTHORHOMBIC TEST ************** MAX. VOLUME=",
                            " ** MONOCLINIC TEST **************** MAX. VOLUME="}) {
    want.push_back(std::string(title) + " 1000.");
    want.push_back(std::string(title) + " 2000.");
  }
  want.push_back(" ** TRICLINIC TEST ***************** MAX. VOLUME= 2000.");
  EXPECT_EQ(headings(run.full), want);
  const auto full = lines_of(run.full);
  ASSERT_FALSE(full.empty());
  EXPECT_EQ(full.back(), " USED CPU-TIME=       .00 SEC.");
}

}  // namespace
}  // namespace korva
