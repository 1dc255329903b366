// Whole runs with RECHECK: the listings of run 0 stay as they were, the
// recheck section follows a doubtful result, and nothing depends on the
// number of threads.

#include "recheck/recheck.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "driver/problem_loop.hpp"
#include "recheck/recheck_figures.hpp"
#include "recheck_test_support.hpp"

namespace korva {
namespace {

using recheck_test::ProgramRun;
using recheck_test::run_text;
using recheck_test::sample_text;
using recheck_test::first_lines;
using recheck_test::with_cards;

using recheck_test::kTimeLine;

// Runs the program on sample texts with cards added and compares what comes out, either between
// two runs that differ in a few cards or against expected pieces of text. A run hands back its
// exit code, its full, condensed and screen output and its error text, and most checks search or
// cut these strings. The helper here cuts a listing at a marker and returns the whole text when
// the marker is missing, so a lost heading shows up as a mismatch. The last test drives a RunState
// directly, because it needs the cells of the run as well as its listing.
std::string before(const std::string& text, const std::string& marker) {
  const std::size_t at = text.find(marker);
  return at == std::string::npos ? text : text.substr(0, at);
}

TEST(Recheck, OffOrNotDoubtfulLeavesTheListingsAsTheyWere) {
  struct Case {
    const char* what;
    const char* sample;
    const char* cards;
    const char* recheck;
  };
  // The cards column goes into both runs, the recheck column into the keyed run alone. So JOBS=3
  // beside RECHECK=0, and ZEROFIT=0 on dev_001, must leave the output unchanged too.
  const Case cases[] = {
      {"RECHECK=0 on a doubtful result", "mcm_cdwo4", "MONO=130", "RECHECK=0"},
      {"RECHECK=0, nothing accepted", "mcm_benactyzine_hcl", "MONO=130", "RECHECK=0, JOBS=3"},
      {"RECHECK=1 on a result that is not doubtful, no zero treatment", "dev_001", "MONO=130",
       "RECHECK=1, ZEROFIT=0"},
  };
  for (const Case& c : cases) {
    const std::string text = with_cards(sample_text(c.sample), c.cards);
    const ProgramRun plain = run_text(text, "plain");
    const ProgramRun keyed = run_text(with_cards(text, c.recheck), "keyed");
    // An ASSERT ends the whole test, so cases after a failing one are not run; the EXPECT lines
    // let the loop go on.
    ASSERT_EQ(keyed.rc, 0) << c.what;
    EXPECT_EQ(keyed.full, plain.full) << c.what;
    EXPECT_EQ(keyed.condensed, plain.condensed) << c.what;
    EXPECT_EQ(keyed.screen, plain.screen) << c.what;
  }
}

TEST(Recheck, BadKeywordValuesAreInputErrors) {
  struct Case {
    const char* cards;
    const char* message;
  };
  // RECHECK is tried on both sides of its range, JOBS below its lower end. The message has to
  // repeat the keyword, the value and both bounds.
  const Case cases[] = {
      {"RECHECK=2", "RECHECK=2 is outside its range 0 to 1"},
      {"RECHECK=-1", "RECHECK=-1 is outside its range 0 to 1"},
      {"JOBS=-2", "JOBS=-2 is outside its range 0 to 64"},
  };
  for (const Case& c : cases) {
    const ProgramRun r = run_text(with_cards(sample_text("dev_001"), c.cards), "bad");
    EXPECT_EQ(r.rc, 1) << c.cards;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.cards << ": " << r.errors;
    // The first newline must be the last character, which allows exactly one line. On an empty
    // text both sides would be npos, so it is the message check above that demands any output at
    // all.
    EXPECT_EQ(r.errors.find('\n'), r.errors.size() - 1) << c.cards;  // one line
  }
}

TEST(Recheck, SectionAfterADoubtfulResult) {
  // Without the zero treatment, whose trial zero would run first.
  const std::string text = with_cards(sample_text("mcm_cdwo4"), "MONO=130, ZEROFIT=0");
  // The two runs differ in RECHECK=1 alone, so whatever the second listing has beyond the first
  // belongs to the recheck.
  const ProgramRun plain = run_text(text, "plain");
  const ProgramRun r = run_text(with_cards(text, "RECHECK=1"), "recheck");
  ASSERT_EQ(r.rc, 0) << r.errors;
  const std::string heading = "\n ***** RECHECK: M(20) OF THE ACCEPTED CELL   12 < 30 *****\n";
  // Run 0 exactly as without the recheck, then the section, then the time line.
  for (const auto& [with, without] : {std::pair{r.full, plain.full}, std::pair{r.condensed, plain.condensed}}) {
    // This has to come before the cut: without the heading, the cut below would return the whole
    // listing.
    ASSERT_NE(with.find(heading), std::string::npos);
    // The plain listing ends with the time line, which the recheck listing carries only after its
    // section, so it is put back after the cut. The heading starts with its own newline, so the
    // cut leaves the last line of run 0 complete.
    EXPECT_EQ(before(with, heading) + kTimeLine, without);
    EXPECT_NE(with.find(" ***** END OF RECHECK *****\n\n" + std::string(kTimeLine)), std::string::npos);
  }
  // From the heading to the end of the condensed listing, so the searches for text that must be
  // absent cover all that follows run 0.
  const std::string section = r.condensed.substr(r.condensed.find(heading));
  // Stage one settles it: the cell of the run with doubled tolerances.
  EXPECT_NE(section.find("\n   1 VOL=-|VOL|, MERIT=20        MONOCLINIC "), std::string::npos);
  EXPECT_NE(section.find("\n   2 D1 AND D2 DOUBLED, MERIT=20 MONOCLINIC     5.070   5.858   5.030"
                         "  90.000  91.500  90.000   149.33    59  0\n"),
            std::string::npos);
  EXPECT_NE(section.find(" STAGE 2 NOT NEEDED: THE CELL CHOSEN AFTER STAGE 1 IS NOT DOUBTFUL\n"),
            std::string::npos);
  EXPECT_EQ(section.find("\n   3 LINE"), std::string::npos);
  // Candidates are numbered apart from runs: here the third candidate comes from run 2.
  EXPECT_NE(section.find("\n CHOSEN: CANDIDATE  3 FROM RUN  2, HIGHEST M\n"), std::string::npos);
  // When the title is missing, find gives npos and substr throws std::out_of_range, so the test
  // fails here and not at the checks on the block.
  const std::string block = section.substr(section.find(" THE CHOSEN CELL, REFINED ON THE COMPLETE LINE LIST"));
  EXPECT_NE(block.find(" CYCLE RESULTS"), std::string::npos);
  // These are the table row's values with more decimals: 5.070292 appears there as 5.070, and BETA
  // 91.499886 as 91.500.
  EXPECT_NE(block.find("   A =  5.070292"), std::string::npos);
  EXPECT_NE(block.find("BETA = 91.499886"), std::string::npos);
  EXPECT_NE(block.find("   H   K   L SST-OBS  SST-CALC"), std::string::npos);
  EXPECT_NE(block.find(" REDUCED CELL"), std::string::npos);
  // The same section in both listings; the full listing then holds the
  // runs' own listings, each under its heading.
  const std::string full_section = r.full.substr(r.full.find(heading));
  const std::string run_heading = "\n ***** RECHECK RUN  1: VOL=-|VOL|, MERIT=20 *****\n";
  // The full listing places the runs' own listings where the condensed one already has its end
  // line. Both sides are therefore cut at a different marker, and what stands before must be the
  // same text.
  EXPECT_EQ(before(full_section, run_heading), before(section, "\n ***** END OF RECHECK"));
  EXPECT_NE(full_section.find(run_heading + "  VERSION JANUARY 1990 \n"), std::string::npos);
  EXPECT_NE(full_section.find("\n ***** RECHECK RUN  2: D1 AND D2 DOUBLED, MERIT=20 *****\n"),
            std::string::npos);
  // Only two runs were made, so a third heading would mean that runs of a stage that was not
  // needed reached the listing.
  EXPECT_EQ(full_section.find("RECHECK RUN  3"), std::string::npos);
  EXPECT_EQ(section.find("RECHECK RUN"), std::string::npos);
  // Screen: the start and each run, one line each, then the choice.
  EXPECT_NE(r.screen.find(" RECHECK: M(20) OF THE ACCEPTED CELL   12 < 30, UP TO 43 MORE RUNS\n"),
            std::string::npos);
  EXPECT_NE(r.screen.find(" RECHECK RUN  1: VOL=-|VOL|, MERIT=20\n"), std::string::npos);
  EXPECT_NE(r.screen.find(" RECHECK RUN  2: D1 AND D2 DOUBLED, MERIT=20\n"), std::string::npos);
  EXPECT_NE(r.screen.find(" RECHECK: CHOSEN A MONOCLINIC CELL FROM RUN  2\n"), std::string::npos);
}

TEST(Recheck, ListingsDoNotDependOnTheNumberOfThreads) {
  struct Case {
    const char* what;
    const char* sample;
    const char* cards;
  };
  const Case cases[] = {
      {"stage one settles it", "mcm_cdwo4", "MONO=130, RECHECK=1"},
      {"both stages", "mcm_y2o3", "MONO=130, RECHECK=1"},
      {"nothing accepted in run 0", "mcm_benactyzine_hcl", "MONO=130, RECHECK=1"},
  };
  // JOBS is the only card that differs between the two runs. The listings are compared as whole
  // strings, so a run listed out of order or a single changed digit fails the case.
  for (const Case& c : cases) {
    const std::string text = with_cards(sample_text(c.sample), c.cards);
    const ProgramRun one = run_text(with_cards(text, "JOBS=1"), "one");
    const ProgramRun eight = run_text(with_cards(text, "JOBS=8"), "eight");
    ASSERT_EQ(one.rc, 0) << c.what;
    // Without a recheck in the listing, equal texts would say nothing about its threads, so the
    // section must be there first.
    ASSERT_NE(one.full.find(" ***** RECHECK: "), std::string::npos) << c.what;
    EXPECT_EQ(one.full, eight.full) << c.what;
    EXPECT_EQ(one.condensed, eight.condensed) << c.what;
    // The progress lines too, in run order.
    EXPECT_EQ(one.screen, eight.screen) << c.what;
  }
}

TEST(Recheck, StageTwoLeavesOutEachOfTheFirstEightLines) {
  const ProgramRun r = run_text(with_cards(sample_text("mcm_y2o3"), "MONO=130, RECHECK=1, ZEROFIT=0"), "y2o3");
  ASSERT_EQ(r.rc, 0);
  EXPECT_NE(r.condensed.find(" ***** RECHECK: LINE  3 UNINDEXED BY THE ACCEPTED CELL *****"),
            std::string::npos);
  EXPECT_EQ(r.condensed.find("STAGE 2 NOT NEEDED"), std::string::npos);
  for (int k = 1; k <= 8; ++k) {
    // Runs 1 and 2 belong to stage 1, so leaving out line k is run k + 2. The table gives the run
    // number four columns: k = 7 makes "   9 LINE  7", k = 8 makes "  10 LINE  8".
    const std::string line = "\n" + std::string(k + 2 < 10 ? "   " : "  ") + std::to_string(k + 2) +
                             " LINE  " + std::to_string(k) + " LEFT OUT";
    EXPECT_NE(r.condensed.find(line), std::string::npos) << k;
    // The heading gives the same number three columns after RUN, hence one space less than in the
    // table row.
    EXPECT_NE(r.full.find(" ***** RECHECK RUN" + std::string(k + 2 < 10 ? "  " : " ") +
                          std::to_string(k + 2) + ": LINE  " + std::to_string(k) + " LEFT OUT *****"),
              std::string::npos)
        << k;
  }
}

// Nineteen runs, through the triclinic stage, on one thread and on eight.
TEST(Recheck, TriclinicStageDoesNotDependOnTheNumberOfThreads) {
  const std::string text = with_cards(sample_text("dev_006"), "RECHECK=1, ZEROFIT=0");
  const ProgramRun one = run_text(with_cards(text, "JOBS=1"), "one");
  const ProgramRun eight = run_text(with_cards(text, "JOBS=8"), "eight");
  ASSERT_EQ(one.rc, 0);
  // Run 18 is the last triclinic run. Finding it proves that the recheck went through that stage,
  // so the comparisons below cover it.
  ASSERT_NE(one.full.find(" ***** RECHECK RUN 18: TRIC=1, LINE  8 LEFT OUT *****"), std::string::npos);
  EXPECT_EQ(one.full, eight.full);
  EXPECT_EQ(one.condensed, eight.condensed);
  EXPECT_EQ(one.screen, eight.screen);
}

TEST(Recheck, LaterStagesRunOnlyWhenTheirTriggersHold) {
  // Y2O3, 20 lines: still doubtful after stage 2, but with a cubic candidate.
  const ProgramRun y2o3 = run_text(with_cards(sample_text("mcm_y2o3"), "MONO=130, RECHECK=1, ZEROFIT=0"), "y2o3");
  ASSERT_EQ(y2o3.rc, 0);
  EXPECT_NE(y2o3.condensed.find("; STILL DOUBTFUL\n"), std::string::npos);
  // The full listing is searched because it would hold a heading for each triclinic run. A
  // candidate in the pool is enough to skip that stage, even while the answer is doubtful.
  EXPECT_EQ(y2o3.full.find("TRIC=1"), std::string::npos);
  // Still doubtful after stage 4: stage 5 from run 11 finds the same cell,
  // which is doubtful too, so the first answer stays; no stage 6.
  EXPECT_NE(y2o3.condensed.find("\n  11 |VOL|>=10000, CEM=40        CUBIC         10.600"), std::string::npos);
  EXPECT_NE(y2o3.condensed.find("\n STAGE 5, THE RECHECK AGAIN WITH |VOL|>=10000, CEM=40: THE ANSWER BEFORE IT STAYS\n"),
            std::string::npos);
  // Table rows start with the run number, so a missing stage 6 is seen as a missing row 22. The
  // number is tied to stage 5 starting at run 11 and moves with it.
  EXPECT_EQ(y2o3.condensed.find("\n  22 "), std::string::npos);
  EXPECT_NE(y2o3.condensed.find("\n CHOSEN: CANDIDATE  1 FROM RUN  0, THE ANSWER BEFORE STAGE 5, THE ONLY CANDIDATE;"),
            std::string::npos);

  // Nothing accepted in stages 1 and 2, 26 lines: the triclinic runs, whose
  // triclinic cells end the recheck with a pool, so no large-cell run.
  const ProgramRun tric = run_text(with_cards(sample_text("dev_006"), "RECHECK=1, ZEROFIT=0"), "tric");
  ASSERT_EQ(tric.rc, 0);
  for (int k = 1; k <= 8; ++k) {
    // Stages 1 and 2 use runs 1 to 10, so the triclinic run without line k is run 10 + k, from 11
    // to 18. The number always has two digits and needs no padding by case.
    const std::string number = std::to_string(10 + k);
    EXPECT_NE(tric.condensed.find("\n  " + number + " TRIC=1, LINE  " + std::to_string(k) +
                                  " LEFT OUT    "),
              std::string::npos)
        << k;
    EXPECT_NE(tric.full.find(" ***** RECHECK RUN " + number + ": TRIC=1, LINE  " +
                             std::to_string(k) + " LEFT OUT *****\n"),
              std::string::npos)
        << k;
    EXPECT_NE(tric.screen.find(" RECHECK RUN " + number + ": TRIC=1, LINE  " + std::to_string(k) +
                               " LEFT OUT\n"),
              std::string::npos)
        << k;
  }
  // Run 19 here carries the label that run 11 has for Y2O3, and not the VOL=-4|VOL| label that run
  // 19 has for dev_023 below. Numbers follow the runs really made, so a skipped stage moves the
  // later ones down.
  EXPECT_NE(tric.condensed.find("\n  19 |VOL|>=10000, CEM=40 "), std::string::npos);
  EXPECT_NE(tric.condensed.find("\n  14 TRIC=1, LINE  4 LEFT OUT    TRICLINIC      5.380  11.855"),
            std::string::npos);
  EXPECT_NE(tric.condensed.find("\n CHOSEN: CANDIDATE  2 FROM RUN 17, "), std::string::npos);
  EXPECT_NE(tric.screen.find(" RECHECK: CHOSEN A TRICLINIC CELL FROM RUN 17\n"), std::string::npos);

  // No accepted triclinic cell with M(20) >= 20 either (run 12's is not
  // refined): the large-cell run, whose monoclinic cell is the only one.
  const ProgramRun large = run_text(with_cards(sample_text("dev_023"), "RECHECK=1, ZEROFIT=0"), "large");
  ASSERT_EQ(large.rc, 0);
  EXPECT_NE(large.condensed.find("\n  12 TRIC=1, LINE  2 LEFT OUT    TRICLINIC "), std::string::npos);
  EXPECT_NE(large.condensed.find("\n  19 VOL=-4|VOL|, CEM=40, MERIT=20 MONOCLINIC    14.813  20.401"
                                 "   7.960  90.000  93.152  90.000  2401.65    36  1\n"),
            std::string::npos);
  EXPECT_NE(large.condensed.find("\n CHOSEN: CANDIDATE  1 FROM RUN 19, THE ANSWER BEFORE STAGE 5, THE ONLY CANDIDATE"),
            std::string::npos);
  // Cutting at the heading of run 19 keeps the listings of runs 0 to 18 out of the search, so
  // their limits cannot satisfy the check on edge and volume. The edge of 40.0 is the CEM=40 of
  // the heading.
  const std::string run19 = large.full.substr(
      large.full.find(" ***** RECHECK RUN 19: VOL=-4|VOL|, CEM=40, MERIT=20 *****\n"));
  EXPECT_NE(run19.find(" MAX CELL EDGE= 40.0 MAX CELL VOLUME=    8000.0"), std::string::npos);
  // The 43 is an upper limit and not a forecast: the same number is printed for mcm_cdwo4, where
  // two runs are enough.
  EXPECT_NE(large.screen.find(", UP TO 43 MORE RUNS\n"), std::string::npos);
}

TEST(Recheck, EmptyPoolSaysNoAcceptedCandidate) {
  // Eleven lines: no triclinic stage; with MERIT=99 nothing is accepted in
  // any run, the stages 5 and 6 included.
  const ProgramRun r =
      run_text(with_cards(first_lines(sample_text("dev_023"), 11), "RECHECK=1, ZEROFIT=0, MERIT=99"), "none");
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(r.full.find("TRIC=1"), std::string::npos);
  // With the triclinic stage skipped, the large-cell run follows run 10 directly as run 11; for
  // the full dev_023 list it is run 19.
  EXPECT_NE(r.condensed.find("\n  11 VOL=-4|VOL|, CEM=40, MERIT=20 "), std::string::npos);
  EXPECT_NE(r.condensed.find("\n STAGE 6, THE RECHECK AGAIN WITH MS>=4,5,5, MONO=130: THE ANSWER BEFORE IT STAYS\n"),
            std::string::npos);
  EXPECT_NE(r.condensed.find("\n NO ACCEPTED CANDIDATE: NO RUN ACCEPTED A REFINED CELL WITH M(20) OF"
                             " 20 OR MORE\n"),
            std::string::npos);
  EXPECT_NE(r.screen.find(" RECHECK: NO ACCEPTED CANDIDATE\n"), std::string::npos);
}

// The figures recomputed for run 0's own accepted cell agree with its
// listing: the table's M(20), and no more unindexed lines than the table.
TEST(Recheck, FiguresOfRunZeroAgreeWithItsListing) {
  // Each sample must give an accepted cell in run 0, since the figures are compared for the last
  // cell found.
  for (const char* id : {"mcm_cdwo4", "mcm_y2o3", "dev_022"}) {
    auto s = std::make_unique<RunState>();
    std::istringstream input(with_cards(sample_text(id), "MONO=130"));
    std::ostringstream full, condensed;
    s->IIN = UNIT_INPUT;
    s->IOUT = UNIT_FULL;
    s->LIN(12) = UNIT_CONDENSED;
    s->LIN(11) = UNIT_SCREEN;
    // The streams are attached by address, so they have to stay alive while the problem runs.
    s->io.attach_input(UNIT_INPUT, &input, id);
    s->io.attach_output(UNIT_FULL, &full);
    s->io.attach_output(UNIT_CONDENSED, &condensed);
    // The watch is set up on the state before the problem runs, and its cells and input text are
    // read afterwards.
    ProblemWatch watch(*s);
    ASSERT_TRUE(run_problem(*s));
    const std::vector<RefinedCell> cells = watch.cells();
    ASSERT_FALSE(cells.empty()) << id;
    ASSERT_TRUE(cells.back().accepted) << id;
    const CellFigures f = figures_on_complete_list(*s, cells.back());
    EXPECT_EQ(f.table_M20, cells.back().M20) << id;
    // An upper bound and not an equality: the recomputed figure may leave fewer lines unindexed
    // than the listing's table, but never more.
    EXPECT_LE(f.U, cells.back().NOIND) << id;
    // N20 as the table counts it: the count printed with F(20).
    const std::string listing = condensed.str();
    // The listing may print this figure for several cells. The last one is taken, to match
    // cells.back().
    const std::size_t at = listing.rfind(" F 20 =");
    ASSERT_NE(at, std::string::npos) << id;
    const std::string f20 = listing.substr(at, listing.find('\n', at) - at);
    // The count stands after the comma, and stoi skips leading blanks and stops at the first
    // character that is no digit: ", 40)" would give 40.
    EXPECT_EQ(std::stoi(f20.substr(f20.find(',') + 1)), f.N20) << id << ": " << f20;
    // The watch must give back the input text unchanged, the added card included.
    EXPECT_EQ(watch.text(), with_cards(sample_text(id), "MONO=130")) << id;
  }
}

}  // namespace
}  // namespace korva
