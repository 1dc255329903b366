// Whole TRIC=1 runs on triclinic sample patterns (synthetic and measured):
// the triclinic stages with their messages, and the verdict each run ends
// with: an accepted cell, or the end of the triclinic test with the summary.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/problem_loop.hpp"
#include "trial_test_support.hpp"

namespace korva {
namespace {

using namespace trial_test;

// Runs every problem of a sample file with its keyword card replaced by `card`.
void run_sample(TrialRun& run, const std::string& name, const std::string& card) {
  std::ifstream file(std::string(KORVA_TEST_DATA) + "/" + name);
  std::stringstream text;
  text << file.rdbuf();
  std::string problem = text.str();
  problem = problem.substr(0, problem.rfind("CHOICE")) + card + "\n";
  run.text_input.str(problem);
  run.s.io.attach_input(8, &run.text_input, name);
  run_problems(run.s);
}

// Index of the first line equal to `text` at or after `from`, or -1.
int find_from(const std::vector<std::string>& lines, const std::string& text, int from = 0) {
  for (int i = from; i < static_cast<int>(lines.size()); ++i)
    if (lines[static_cast<std::size_t>(i)] == text) return i;
  return -1;
}

// The last line that starts with `prefix`, or "".
std::string last_starting(const std::vector<std::string>& lines, const std::string& prefix) {
  std::string found;
  for (const auto& l : lines)
    if (l.rfind(prefix, 0) == 0) found = l;
  return found;
}

const char* const kHeading = " ** TRICLINIC TEST ***************** MAX. VOLUME= 2000.";
const char* const kEndOfZoneStage = " END OF TRICLINIC DOMINANT ZONE TEST ";
const char* const kEndOfTest = " END OF TRICLINIC TEST ";

TEST(TriclinicSamples, TricOneRunsEndWithTheirVerdict) {
  struct Case {
    const char* file;
    const char* card;
    const char* volume;  // last cell volume line of the condensed listing
    int cells;           // LIN(7), counted in the summary
    bool zone_stage;     // accepted in the dominant-zone stage (the second never runs)
  };
  const Case cases[] = {
      {"dev_002.dat", "CHOICE=3, TRIC=1, END*", "   UNIT CELL VOLUME =    468.69 A**3", 1627, false},
      {"mcm_k2s2o8.dat", "CHOICE=3, WAVE=1.540560, TRIC=1, END*",
       "   UNIT CELL VOLUME =    182.30 A**3", 2277, false},
      {"mcm_s15_14_t.dat", "CHOICE=3, WAVE=1.540560, TRIC=1, END*",
       "   UNIT CELL VOLUME =    515.88 A**3", 3198, true},
      // Accepted, but a cell other than the reference cell (about 772 A**3):
      // a larger cell refines to M(19) = 12 first.
      {"cono_pyridone_phaseH_sr.dat", "CHOICE=3, WAVE=1.236800, TRIC=1, END*",
       "   UNIT CELL VOLUME =   1154.84 A**3", 13599, false},
      {"mcm_benactyzine_hcl.dat", "CHOICE=3, WAVE=1.540560, TRIC=1, END*",
       "   UNIT CELL VOLUME =    984.66 A**3", 2405, true},
      // Accepted, but not the reference cell (about 622 A**3): M(20) = 13.
      {"dev_006.dat", "CHOICE=3, TRIC=1, END*", "   UNIT CELL VOLUME =   1034.16 A**3", 5660, true},
  };
  for (const Case& c : cases) {
    TrialRun run;
    run_sample(run, c.file, c.card);
    const auto full = lines_of(run.full);
    const auto condensed = lines_of(run.condensed);
    const auto screen = lines_of(run.screen);
    EXPECT_EQ(run.s.LIN(7), c.cells) << c.file;
    for (const auto* lines : {&full, &condensed, &screen}) {
      const int heading = find_from(*lines, kHeading);
      EXPECT_GE(heading, 0) << c.file;
      const int zone_end = find_from(*lines, kEndOfZoneStage, heading);
      if (c.zone_stage) {
        EXPECT_EQ(zone_end, -1) << c.file;
      } else {
        EXPECT_GT(zone_end, heading) << c.file;
      }
    }
    ASSERT_FALSE(full.empty());
    EXPECT_EQ(full.back(), " USED CPU-TIME=       .00 SEC.") << c.file;
    char summary[64];
    std::snprintf(summary, sizeof summary, " IN TRICLINIC TESTS %5d SOLUTIONS ", c.cells);
    EXPECT_TRUE(has_line(full, summary)) << c.file;
    EXPECT_FALSE(has_line(full, " PROGRAM FOR DIFFERENCE ANALYSIS")) << c.file;

    for (const auto* lines : {&full, &condensed}) {
      const int found = find_from(*lines, " THIS MAY BE THE SOLUTION !!! ");
      EXPECT_GT(found, find_from(*lines, kHeading)) << c.file;
      EXPECT_GT(find_from(*lines, " END OF INDEXING CALCULATIONS", found), found) << c.file;
      EXPECT_GT(find_from(*lines, "       *** CONVENTIONAL CELL  (METRIC SYMMETRY) *** ", found), found)
          << c.file;
      EXPECT_EQ(find_from(*lines, kEndOfTest), -1) << c.file;
    }
    EXPECT_EQ(last_starting(condensed, "   UNIT CELL VOLUME ="), c.volume) << c.file;
    EXPECT_TRUE(has_line(screen, " ***** YOU HAVE OBTAINED AN INTERESTING RESULT ! *****")) << c.file;
    EXPECT_EQ(run.s.IQU, 1) << c.file;
  }
}

// The two-volume mode on a triclinic pattern that no system below triclinic
// fits: every group in both volume ranges, then the triclinic dominant-zone
// stage with the volume limit moving as the cells come in, and the cell it
// accepts (not the reference cell of about 622 A**3).
TEST(TriclinicSamples, TwoVolumeRunEndsAfterTheTriclinicStages) {
  TrialRun run;
  run_sample(run, "dev_006.dat", "CHOICE=3, VOL=-2000., END*");
  std::vector<std::string> want;
  for (const char* title : {" ** CUBIC TEST ********************* MAX. VOLUME=",
                            " ** TETRAGONAL TEST **************** MAX. VOLUME=",
                            " ** HEXAGONAL TEST ***************** MAX. VOLUME=",
                            " ** ORTHORHOMBIC TEST ************** MAX. VOLUME=",
                            " ** MONOCLINIC TEST **************** MAX. VOLUME="}) {
    want.push_back(std::string(title) + " 1000.");
    want.push_back(std::string(title) + " 2000.");
  }
  want.push_back(kHeading);
  std::vector<std::string> headings;
  const auto full = lines_of(run.full);
  for (const auto& l : full)
    if (l.rfind(" ** ", 0) == 0) headings.push_back(l);
  EXPECT_EQ(headings, want);

  const int heading = find_from(full, kHeading);
  const int limit = find_from(full, " NEW TRICLINIC VOLUME LIMIT=  1734. A**3", heading);
  EXPECT_GT(limit, heading);
  EXPECT_TRUE(has_line(run.screen, " NEW TRICLINIC VOLUME LIMIT=  1734. A**3"));
  EXPECT_GT(find_from(full, " THIS MAY BE THE SOLUTION !!! ", limit), limit);
  EXPECT_EQ(last_starting(lines_of(run.condensed), "   UNIT CELL VOLUME ="),
            "   UNIT CELL VOLUME =   1034.16 A**3");
  EXPECT_LT(run.s.VREL, 2000.0f);
  ASSERT_FALSE(full.empty());
  EXPECT_EQ(full.back(), " USED CPU-TIME=       .00 SEC.");
}

// Guard: a TRIC=1 run on the first 4 to 8 lines of a pattern ends normally.
// Below 6 lines the dominant-zone stage does not run and no line combination
// is complete, so the test ends without a cell; from 6 lines on six
// coefficients fit the lines exactly and the first such cell of the
// dominant-zone stage passes the figure-of-merit test.
TEST(TriclinicSamples, ShortPatternsEndWithAClearOutcome) {
  std::ifstream file(std::string(KORVA_TEST_DATA) + "/dev_002.dat");
  std::vector<std::string> lines;
  for (std::string l; std::getline(file, l);) lines.push_back(l);
  for (int n = 4; n <= 8; ++n) {
    std::string problem = lines[0] + "\n";
    for (int i = 1; i <= n; ++i) problem += lines[static_cast<std::size_t>(i)] + "\n";
    problem += "        0.000000\nCHOICE=3, TRIC=1, END*\n";
    TrialRun run;
    run.text_input.str(problem);
    run.s.io.attach_input(8, &run.text_input, "short.dat");
    run_problems(run.s);
    const auto full = lines_of(run.full);
    ASSERT_FALSE(full.empty()) << n;
    EXPECT_EQ(full.back(), " USED CPU-TIME=       .00 SEC.") << n;
    if (n < 6) {
      EXPECT_TRUE(has_line(full, kEndOfZoneStage)) << n;
      EXPECT_TRUE(has_line(full, kEndOfTest)) << n;
      EXPECT_TRUE(has_line(full, " IN TRICLINIC TESTS     0 SOLUTIONS ")) << n;
      EXPECT_EQ(run.s.IQU, 0) << n;
    } else {
      EXPECT_TRUE(has_line(full, " END OF INDEXING CALCULATIONS")) << n;
      EXPECT_EQ(run.s.IQU, 1) << n;
    }
  }
}

}  // namespace
}  // namespace korva
