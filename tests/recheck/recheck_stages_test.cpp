// The later stages of a recheck: what enters the pool, when stages 3 and 4
// run, their runs and their card changes.

#include "recheck/recheck_stages.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "recheck/recheck_report.hpp"
#include "input/card_changes.hpp"
#include "input/keyword_table.hpp"

namespace korva {
namespace {

// Checks the decisions of the later recheck stages on hand-made cells and answers, without
// indexing anything. Small builders set just the fields a decision depends on, and tables place
// each case on one side of an edge. One group of tests asks which cell becomes a candidate, when a
// stage is due and when its answer replaces the earlier one. The other applies card changes to
// fresh keyword arrays and compares both the resulting values and the text that describes the
// change. In these tables ISYM 6 is triclinic and 5 monoclinic.
RefinedCell cell(int ISYM, bool refined, bool accepted, int M20) {
  RefinedCell c;
  c.ISYM = ISYM;
  c.refined = refined;
  c.accepted = accepted;
  c.M20 = M20;
  return c;
}

// Refined, accepted and with M(20) 30, such a candidate is well above the limit of 20, so the
// pools below differ only in symmetry and number.
Candidate candidate(int ISYM) {
  Candidate c;
  c.cell = cell(ISYM, true, true, 30);
  return c;
}

TEST(RecheckStages, OnlyARunsAcceptedCellIsACandidate) {
  struct Case {
    const char* what;
    std::vector<RefinedCell> cells;
    int accepted;
    int candidate;  // index into cells, -1 none
  };
  // The limit is inclusive: M(20) 20 enters and 19 does not. The run's own choice is the sole one
  // looked at, so an unaccepted cell with M(20) 60 does not displace the accepted one with 25, and
  // one with 35 does not step in when the accepted cell has only 12.
  const Case cases[] = {
      {"nothing accepted, a refined cell with M(20) 40", {cell(6, true, false, 40)}, -1, -1},
      {"accepted, M(20) 20", {cell(5, true, true, 20)}, 0, 0},
      {"accepted, M(20) 19", {cell(5, true, true, 19)}, 0, -1},
      {"accepted but not refined", {cell(1, false, true, 50)}, 0, -1},
      {"a better refined cell the run did not accept",
       {cell(3, true, false, 60), cell(4, true, true, 25)}, 1, 1},
      {"accepted below 20 beside a refined one above",
       {cell(6, true, false, 35), cell(5, true, true, 12)}, 1, -1},
  };
  for (const Case& c : cases) {
    RecheckRun run;
    run.log.cells = c.cells;
    run.accepted = c.accepted;
    const RefinedCell* got = accepted_candidate(run);
    if (c.candidate < 0) {
      EXPECT_EQ(got, nullptr) << c.what;
    } else {
      // Compares addresses, which shows that the result is that very element of the run's log and
      // not an equal copy. The pointer is thus good only while run and its cells stay unchanged.
      EXPECT_EQ(got, &run.log.cells[static_cast<std::size_t>(c.candidate)]) << c.what;
    }
  }
}

TEST(RecheckStages, TriggersAtTheirEdges) {
  struct Case {
    const char* what;
    bool tric_card;
    bool doubtful;
    int lines;
    std::vector<Candidate> pool;
    bool three;
    bool four;
  };
  // Stage 3 needs four things at once: no TRIC=1 on the card, a doubtful choice, at least 20
  // lines, and no candidate in the pool other than triclinic ones. Stage 4 asks just whether the
  // pool is empty, so with 19 lines it is due while stage 3 is not.
  const Case cases[] = {
      {"empty pool, 20 lines", false, true, 20, {}, true, true},
      {"empty pool, 19 lines", false, true, 19, {}, false, true},
      {"TRIC=1 on the card", true, true, 30, {}, false, true},
      {"only triclinic candidates, still doubtful", false, true, 20, {candidate(6), candidate(6)},
       true, false},
      {"one monoclinic candidate", false, true, 20, {candidate(5)}, false, false},
      {"a monoclinic beside a triclinic one", false, true, 25, {candidate(6), candidate(5)}, false,
       false},
      {"the choice is not doubtful", false, false, 25, {candidate(6)}, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stage_three_due(c.tric_card, c.doubtful, c.lines, c.pool), c.three) << c.what;
    EXPECT_EQ(stage_four_due(c.pool), c.four) << c.what;
  }
}

TEST(RecheckStages, RunsAndTheirChangeTexts) {
  // The argument is the number of the first run. The eight runs are thus numbered 11 to 18, and
  // the stage 4 run below takes 19.
  const std::vector<RecheckRun> three = stage_three_plan(11);
  ASSERT_EQ(three.size(), 8u);
  for (int k = 1; k <= 8; ++k) {
    const RecheckRun& r = three[static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(r.number, 10 + k);
    EXPECT_EQ(r.stage, 3);
    EXPECT_EQ(r.change.merit, 0);  // the user's MERIT
    // The line number fills two places, hence the two blanks before a single digit.
    EXPECT_EQ(change_text(r.change), "TRIC=1, LINE  " + std::to_string(k) + " LEFT OUT");
  }
  const RecheckRun four = stage_four_run(19);
  EXPECT_EQ(four.number, 19);
  EXPECT_EQ(four.stage, 4);
  // The text gives the rule and not a value, since the change does not know the card's VOL until
  // it is applied.
  EXPECT_EQ(change_text(four.change), "VOL=-4|VOL|, CEM=40, MERIT=20");
}

TEST(RecheckStages, LargeCellChangeStaysInTheKeywordRanges) {
  struct Case {
    const char* what;
    float VOL, CEM;
    float new_VOL, new_CEM;
  };
  // The new VOL is four times the old size and always negative: 2000 gives -8000, and -3000 gives
  // -12000 and not +12000. For 30000 the product 120000 passes the end of the range and is held at
  // -100000. CEM is raised to 40 but never lowered, so 60 stays.
  const Case cases[] = {
      {"defaults", 2000.0f, 25.0f, -8000.0f, 40.0f},
      {"VOL given negative, CEM above 40", -3000.0f, 60.0f, -12000.0f, 60.0f},
      {"VOL held to its range", 30000.0f, 40.0f, -100000.0f, 40.0f},
  };
  const RecheckRun four = stage_four_run(19);
  for (const Case& c : cases) {
    // apply_card_changes works in place, so each case needs fresh defaults; otherwise the VOL and
    // MERIT of one case would carry over into the next.
    std::array<int, INTEGER_KEYWORDS> ints = integer_defaults();
    std::array<float, REAL_KEYWORDS> reals = real_defaults();
    // Keyword numbers run through both arrays: the integer keywords start at 1 and are stored at
    // number - 1, the real ones count from FIRST_REAL_KEYWORD.
    reals[KW_VOL - FIRST_REAL_KEYWORD] = c.VOL;
    reals[KW_CEM - FIRST_REAL_KEYWORD] = c.CEM;
    apply_card_changes(four.change, ints, reals);
    EXPECT_EQ(reals[KW_VOL - FIRST_REAL_KEYWORD], c.new_VOL) << c.what;
    EXPECT_EQ(reals[KW_CEM - FIRST_REAL_KEYWORD], c.new_CEM) << c.what;
    EXPECT_EQ(ints[KW_MERIT - 1], 20) << c.what;
    // Stage 4 enlarges the cell limits without switching on the triclinic trials, which belong to
    // stage 3.
    EXPECT_EQ(ints[KW_TRIC - 1], 0) << c.what;
  }
  std::array<int, INTEGER_KEYWORDS> ints = integer_defaults();
  std::array<float, REAL_KEYWORDS> reals = real_defaults();
  apply_card_changes(stage_three_plan(11)[0].change, ints, reals);
  EXPECT_EQ(ints[KW_TRIC - 1], 1);
  // A merit of 0 in the change means "leave the card's MERIT", so the default has to survive and
  // not be overwritten by 0.
  EXPECT_EQ(ints[KW_MERIT - 1], integer_defaults()[KW_MERIT - 1]);
}

// Sets any, which sets this answer apart from the default-constructed StageAnswer that the tests
// use for "none".
StageAnswer answer(int ISYM, bool doubtful, int M20, bool from_three = false) {
  StageAnswer a;
  a.any = true;
  a.ISYM = ISYM;
  a.doubtful = doubtful;
  a.M20 = M20;
  a.from_stage_three = from_three;
  return a;
}

TEST(RecheckStages, StagesFiveAndSixRunAndReplaceAtTheirEdges) {
  const StageAnswer none;
  // Stage 5 is due when there is no answer or a doubtful one. The doubt decides and not the merit:
  // a doubtful 40 calls for it, an undoubted 25 does not.
  EXPECT_TRUE(stage_five_due(none));
  EXPECT_TRUE(stage_five_due(answer(5, true, 40)));
  EXPECT_FALSE(stage_five_due(answer(5, false, 25)));
  struct Five {
    const char* what;
    StageAnswer first, five;
    bool replaces;
  };
  // Against no answer even a doubtful one with M(20) 12 wins. Against an existing one the new
  // answer must be free of doubt and strictly higher: 31 beats 25, but 31 against 31 keeps the
  // first, and a doubtful 28 does not replace 15.
  const Five fives[] = {
      {"the first is none: any answer", none, answer(4, true, 12), true},
      {"nothing found", answer(5, true, 15), none, false},
      {"not doubtful, higher M(20)", answer(5, true, 25), answer(3, false, 31), true},
      {"not doubtful, the same M(20)", answer(5, true, 31), answer(3, false, 31), false},
      {"higher but doubtful", answer(5, true, 15), answer(3, true, 28), false},
  };
  for (const Five& c : fives) EXPECT_EQ(stage_five_replaces(c.first, c.five), c.replaces) << c.what;
  struct Six {
    const char* what;
    StageAnswer answer;
    bool due;
  };
  // A triclinic answer calls for stage 6 only if stage 3 found it, and then even when it is not
  // doubtful. Coming from stage 3 is not enough for a monoclinic one.
  const Six sixes[] = {
      {"none", none, true},
      {"triclinic from stage 3", answer(6, false, 45, true), true},
      {"triclinic from stage 1", answer(6, true, 45, false), false},
      {"monoclinic from stage 3", answer(5, true, 45, true), false},
  };
  for (const Six& c : sixes) EXPECT_EQ(stage_six_due(c.answer), c.due) << c.what;
  // To replace, the answer must be neither doubtful nor triclinic. M(20) does not make up for
  // either: 22 is enough here, while 60 fails twice.
  EXPECT_TRUE(stage_six_replaces(answer(5, false, 22)));
  EXPECT_FALSE(stage_six_replaces(answer(5, true, 60)));
  EXPECT_FALSE(stage_six_replaces(answer(6, false, 60)));
  EXPECT_FALSE(stage_six_replaces(none));
}

TEST(RecheckStages, StagesFiveAndSixChangeTheCardWithinItsRanges) {
  struct Case {
    const char* what;
    CardChanges change;
    float VOL, CEM;
    int MS1, MS3, MONO;
    float new_VOL, new_CEM;
    int new_MS1, new_MS3, new_MONO;
    const char* text;
  };
  const CardChanges five = stage_five_change();
  // The second argument is the base and takes effect first. A VOL of 2000 is raised to 10000 by
  // stage 5 and then multiplied to -40000 by stage 4; the other way round, -8000 would end at
  // -10000.
  CardChanges five_four = with_base(stage_four_run(30).change, five);
  // Stages 5 and 6 set lower bounds, so larger values on the card stay: VOL 20000 and CEM 60 in
  // stage 5, MS1 5 in stage 6. MONO=130 is added only when the card has 0, and a card with 120
  // keeps it. The text lists the bounds even where they change nothing, because it is made from
  // the change alone.
  const Case cases[] = {
      {"stage 5, defaults", five, 2000.0f, 25.0f, 2, 3, 0, 10000.0f, 40.0f, 2, 3, 0,
       "|VOL|>=10000, CEM=40"},
      {"stage 5 keeps the two-volume sign", five, -3000.0f, 25.0f, 2, 3, 0, -10000.0f, 40.0f, 2, 3, 0,
       "|VOL|>=10000, CEM=40"},
      {"stage 5 keeps a larger VOL and CEM", five, 20000.0f, 60.0f, 2, 3, 0, 20000.0f, 60.0f, 2, 3, 0,
       "|VOL|>=10000, CEM=40"},
      {"stage 4 inside stage 5", five_four, 2000.0f, 25.0f, 2, 3, 0, -40000.0f, 40.0f, 2, 3, 0,
       "|VOL|>=10000, VOL=-4|VOL|, CEM=40, MERIT=20"},
      {"stage 6 on a card without monoclinic trials", stage_six_change(0), 2000.0f, 25.0f, 2, 3, 0,
       2000.0f, 25.0f, 4, 5, 130, "MS>=4,5,5, MONO=130"},
      {"stage 6 keeps the card's MONO and a larger MS1", stage_six_change(120), 2000.0f, 25.0f, 5, 3,
       120, 2000.0f, 25.0f, 5, 5, 120, "MS>=4,5,5"},
  };
  for (const Case& c : cases) {
    std::array<int, INTEGER_KEYWORDS> ints = integer_defaults();
    std::array<float, REAL_KEYWORDS> reals = real_defaults();
    reals[KW_VOL - FIRST_REAL_KEYWORD] = c.VOL;
    reals[KW_CEM - FIRST_REAL_KEYWORD] = c.CEM;
    ints[KW_MS1 - 1] = c.MS1;
    ints[KW_MS3 - 1] = c.MS3;
    ints[KW_MONO - 1] = c.MONO;
    apply_card_changes(c.change, ints, reals);
    EXPECT_EQ(reals[KW_VOL - FIRST_REAL_KEYWORD], c.new_VOL) << c.what;
    EXPECT_EQ(reals[KW_CEM - FIRST_REAL_KEYWORD], c.new_CEM) << c.what;
    EXPECT_EQ(ints[KW_MS1 - 1], c.new_MS1) << c.what;
    EXPECT_EQ(ints[KW_MS3 - 1], c.new_MS3) << c.what;
    EXPECT_EQ(ints[KW_MONO - 1], c.new_MONO) << c.what;
    EXPECT_EQ(change_text(c.change), c.text) << c.what;
  }
  // A stage-two run inside stage 6 names both changes, then the zero.
  CardChanges left_out;
  left_out.omit_line = 3;
  // The base, stage 6, comes first in the text although it is passed second, in the order in which
  // the changes are applied.
  CardChanges inner = with_base(left_out, stage_six_change(0));
  inner.zero_given = true;
  inner.zero = -0.044;
  EXPECT_EQ(change_text(inner), "MS>=4,5,5, MONO=130, LINE  3 LEFT OUT, Z= -.044");
}

TEST(RecheckStages, ACellThatFailedOnlyOnTheCompleteListIsACandidate) {
  // All these cells are monoclinic, so a case can differ only in the list the cell was judged on,
  // its acceptance, its M(20) and whether it was refined.
  const auto listed = [](bool complete, bool accepted, int M20, bool refined = true) {
    RefinedCell c = cell(5, refined, accepted, M20);
    c.complete_list = complete;
    return c;
  };
  struct Case {
    const char* what;
    std::vector<RefinedCell> cells;
    // Indices into cells, in place of pointers; an empty vector means that no cell qualifies.
    std::vector<int> candidates;
  };
  // A candidate is refined, was judged on the complete list and not accepted there, and has a high
  // enough M(20): 25 qualifies, 19 does not. The working-list cell with 33 is never taken itself.
  // In the fourth case the cell with 40 drops out because the next one was accepted on the
  // complete list.
  const Case cases[] = {
      {"passed on the working list, failed on the complete one with M(20) 25",
       {listed(false, false, 33), listed(true, false, 25), listed(false, false, 8)}, {1}},
      {"failed there with M(20) 19", {listed(false, false, 33), listed(true, false, 19)}, {}},
      {"accepted on the complete list", {listed(false, false, 33), listed(true, true, 35)}, {}},
      {"tried next in a higher symmetry", {listed(true, false, 40), listed(true, true, 41)}, {}},
      {"not refined", {listed(true, false, 40, false)}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(failed_on_complete_list(c.cells), c.candidates) << c.what;
}

}  // namespace
}  // namespace korva
