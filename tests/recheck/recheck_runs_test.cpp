// The further runs of a recheck: their plan, and one run with a change from
// a fresh run state, which must list exactly what the program lists for the
// input with that change typed in.

#include "recheck/recheck_runs.hpp"

#include <gtest/gtest.h>

#include <string>

#include "recheck_test_support.hpp"

namespace korva {
namespace {

using recheck_test::run_text;
using recheck_test::sample_text;
using recheck_test::with_cards;

using recheck_test::kTimeLine;

// The text without its k-th observed line (lines follow the title).
std::string without_line(const std::string& text, int k) {
  std::size_t start = text.find('\n') + 1;
  for (int i = 1; i < k; ++i) start = text.find('\n', start) + 1;
  const std::size_t end = text.find('\n', start) + 1;
  return text.substr(0, start) + text.substr(end);
}

TEST(RecheckRuns, PlanOfTheTwoStages) {
  const std::vector<RecheckRun> runs = recheck_plan(25);
  ASSERT_EQ(runs.size(), 10u);
  EXPECT_TRUE(runs[0].change.two_volume);
  EXPECT_FALSE(runs[0].change.double_tolerances);
  EXPECT_TRUE(runs[1].change.double_tolerances);
  EXPECT_FALSE(runs[1].change.two_volume);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(runs[static_cast<std::size_t>(i)].stage, 1);
    EXPECT_EQ(runs[static_cast<std::size_t>(i)].change.merit, 20);
    EXPECT_EQ(runs[static_cast<std::size_t>(i)].change.omit_line, 0);
  }
  for (int k = 1; k <= 8; ++k) {
    const RecheckRun& r = runs[static_cast<std::size_t>(k + 1)];
    EXPECT_EQ(r.number, k + 2);
    EXPECT_EQ(r.stage, 2);
    EXPECT_EQ(r.change.omit_line, k);
    EXPECT_EQ(r.change.merit, 0);
    EXPECT_FALSE(r.change.two_volume || r.change.double_tolerances);
  }
  EXPECT_EQ(recheck_plan(6).size(), 8u);  // no run leaves out a line that is not there
}

TEST(RecheckRuns, ChangedRunListsWhatTheTypedChangeLists) {
  const std::string base = with_cards(sample_text("mcm_cdwo4"), "MONO=130");
  struct Case {
    const char* what;
    CardChanges change;
    std::string typed;
  };
  CardChanges two_volume;
  two_volume.two_volume = true;
  two_volume.merit = 20;
  CardChanges tolerances;
  tolerances.double_tolerances = true;
  tolerances.merit = 20;
  CardChanges line3;
  line3.omit_line = 3;
  const Case cases[] = {
      {"two-volume mode", two_volume, with_cards(base, "VOL=-2000., MERIT=20")},
      {"tolerances doubled", tolerances, with_cards(base, "D1=.0004, D2=.0008, MERIT=20")},
      {"line 3 left out", line3, without_line(base, 3)},
  };
  for (const Case& c : cases) {
    RecheckRun run;
    run.change = c.change;
    execute_run(with_cards(base, "RECHECK=1"), "cdwo4.dat", run, {});
    EXPECT_TRUE(run.finished) << c.what;
    EXPECT_TRUE(run.error.empty()) << c.what;
    const recheck_test::ProgramRun typed = run_text(c.typed, "typed");
    ASSERT_EQ(typed.rc, 0) << c.what;
    // The run recorded its cells, and never started a recheck of its own.
    EXPECT_FALSE(run.log.cells.empty()) << c.what;
    EXPECT_EQ(run.full_listing.find("RECHECK"), std::string::npos) << c.what;
    EXPECT_EQ(run.full_listing + kTimeLine, typed.full) << c.what;
  }
}

TEST(RecheckRuns, NothingLeaksFromAnEarlierRun) {
  const std::string target = with_cards(sample_text("mcm_benactyzine_hcl"), "MONO=130");
  CardChanges change;
  change.two_volume = true;
  change.merit = 20;
  // A solved problem first, in the same thread, then the target.
  RecheckRun solved;
  solved.change = change;
  execute_run(sample_text("mcm_y2o3"), "y2o3.dat", solved, {});
  ASSERT_GE(solved.accepted, 0);
  RecheckRun after;
  after.change = change;
  execute_run(target, "target.dat", after, {});
  // The same run alone, in a program run of its own.
  const recheck_test::ProgramRun alone = run_text(with_cards(target, "VOL=-2000., MERIT=20"), "alone");
  EXPECT_EQ(after.full_listing + kTimeLine, alone.full);
}

TEST(RecheckRuns, InputErrorEndsOnlyThatRun) {
  // Four lines: leaving one out leaves too few test lines.
  const std::string text =
      "FOUR LINES\n        0.020000      1\n        0.040000      2\n        0.060000      3\n"
      "        0.080000      4\n        0.000000\nEND*\n";
  RecheckRun run;
  run.change.omit_line = 2;
  execute_run(text, "four.dat", run, {});
  EXPECT_FALSE(run.finished);
  EXPECT_NE(run.error.find("at least 4 are needed"), std::string::npos) << run.error;
  EXPECT_EQ(run.accepted, -1);
  EXPECT_EQ(run.error.rfind("four.dat:7:", 0), 0u) << run.error;

  // The second problem of a chained file: the message names the file's line.
  RecheckRun later;
  later.change.omit_line = 2;
  execute_run(text, "four.dat", later, {}, 8);
  EXPECT_EQ(later.error.rfind("four.dat:15:", 0), 0u) << later.error;
}

TEST(RecheckRuns, StopRequestEndsTheRunUnfinished) {
  std::stop_source stop;
  stop.request_stop();
  RecheckRun run;
  run.change.omit_line = 1;
  execute_run(sample_text("mcm_y2o3"), "y2o3.dat", run, stop.get_token());
  EXPECT_FALSE(run.finished);
  EXPECT_TRUE(run.error.empty());
  EXPECT_TRUE(run.log.cells.empty());
}

}  // namespace
}  // namespace korva
