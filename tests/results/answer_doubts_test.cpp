// The doubts the answer's lines add to the recheck's own: few lines of a
// short pattern, and fewer lines than the cell's free parameters ask for;
// M(N) with the N the listing takes it over. The screen line, the JSON's
// answer and the summary row give the same.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/summary_row.hpp"
#include "results/final_answer.hpp"
#include "results/json_report.hpp"

namespace korva {
namespace {

// A log of one problem with one accepted cell of `lines` observed lines,
// `unindexed` of them unindexed beyond line 10 (so that the recheck's own
// line test does not see them).
RefinementLog log_of(int ISYM, int lines, int unindexed, int M20, bool short_pattern) {
  RefinementLog log;
  log.problems.push_back({});
  log.problems.back().parameters_read = true;
  RefinedCell c;
  c.ISYM = ISYM;
  c.cell.A = c.cell.B = c.cell.C = 4.0f;
  c.cell.AL = c.cell.BE = c.cell.GA = 90.0f;
  c.refined = true;
  c.accepted = true;
  c.M20 = M20;
  c.listing.observed_lines = lines;
  c.listing.unindexed = unindexed;
  c.listing.blocks.push_back({lines, M20, 0.0001f, 20.0f, 0.01f, lines});
  log.cells.push_back(c);
  log.short_pattern.on = short_pattern;
  log.short_pattern.wave = 1.54056f;
  log.short_pattern.working_wave = 0.93844f;
  return log;
}

TEST(AnswerDoubts, FewLinesAndOnlyNLinesByTheirRules) {
  const struct {
    const char* what;
    int ISYM, lines, unindexed, M20;
    bool short_pattern;
    std::vector<std::string> doubts;
    const char* words;  // the end of the screen line's figures
  } cases[] = {
      {"cubic, 8 lines: 4p + 4 = 8 is enough", 1, 8, 0, 100, false, {}, "M(8)=100 F(8)=20.0"},
      {"cubic, 7 lines", 1, 7, 0, 100, false, {"only_n_lines"},
       "M(7)=100 F(7)=20.0 DOUBTFUL: ONLY 7 LINES"},
      {"a short pattern of 8 lines, all indexed", 1, 8, 0, 100, true, {}, "M(8)=100 F(8)=20.0"},
      {"a short pattern of 9 lines, one unindexed", 1, 9, 1, 100, true, {"few_lines"},
       "M(9)=100 F(9)=20.0 DOUBTFUL: FEW LINES"},
      {"a short pattern of 7 lines", 1, 7, 0, 100, true, {"few_lines", "only_n_lines"},
       "M(7)=100 F(7)=20.0 DOUBTFUL: FEW LINES, ONLY 7 LINES"},
      {"tetragonal, 11 lines", 2, 11, 0, 50, false, {"only_n_lines"},
       "M(11)=50 F(11)=20.0 DOUBTFUL: ONLY 11 LINES"},
      {"hexagonal, 12 lines", 4, 12, 0, 50, false, {}, "M(12)=50 F(12)=20.0"},
      {"orthorhombic, 15 lines", 3, 15, 0, 50, false, {"only_n_lines"},
       "M(15)=50 F(15)=20.0 DOUBTFUL: ONLY 15 LINES"},
      {"monoclinic, 19 lines", 5, 19, 0, 50, false, {"only_n_lines"},
       "M(19)=50 F(19)=20.0 DOUBTFUL: ONLY 19 LINES"},
      {"monoclinic, 20 lines", 5, 20, 0, 50, false, {}, "M(20)=50 F(20)=20.0"},
      {"triclinic, 20 lines: 20 or more never", 6, 20, 0, 50, false, {}, "M(20)=50 F(20)=20.0"},
      {"the recheck's doubt first", 2, 9, 0, 12, false, {"low_merit", "only_n_lines"},
       "M(9)=12 F(9)=20.0 DOUBTFUL: M(9) BELOW 30, ONLY 9 LINES"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RefinementLog log = log_of(c.ISYM, c.lines, c.unindexed, c.M20, c.short_pattern);
    const FinalAnswer a = final_answer(results_by_problem(log)[0]);
    EXPECT_EQ(a.doubts, c.doubts);
    EXPECT_EQ(a.doubt, c.doubts.empty() ? "none" : c.doubts.front());
    EXPECT_EQ(a.M_lines, c.lines < 20 ? c.lines : 20);
    const std::string line = answer_line(a);
    EXPECT_EQ(line.substr(line.find(" M(") + 1), c.words);

    const nlohmann::json j = json_report(log, {})["problems"][0]["answer"];
    EXPECT_EQ(j["doubts"], c.doubts);
    EXPECT_EQ(j["M_lines"], a.M_lines);
    EXPECT_EQ(j["M20"], c.M20);
    EXPECT_EQ(j["doubtful"], !c.doubts.empty());

    const SummaryRow row = rows_of_run("x.csv", log, "", "", "")[0];
    EXPECT_EQ(row.M_lines, a.M_lines);
    EXPECT_EQ(row.doubtful, !c.doubts.empty());
    EXPECT_NE(answer_line(row).find(" M(" + std::to_string(a.M_lines) + ")=" +
                                    std::to_string(c.M20)),
              std::string::npos);
  }
}

// The recheck's record keeps its own doubt: the labels are the answer's.
TEST(AnswerDoubts, TheRechecksDoubtIsUnchanged) {
  RefinementLog log = log_of(2, 7, 0, 50, true);
  RecheckRecord rc;
  rc.doubt = "none";
  log.rechecks.push_back(rc);
  const nlohmann::json p = json_report(log, {})["problems"][0];
  EXPECT_EQ(p["recheck"]["doubt"], "none");
  EXPECT_EQ(p["recheck"]["doubtful"], false);
  EXPECT_FALSE(p["recheck"].contains("runs"));
  EXPECT_EQ(p["answer"]["doubts"], (std::vector<std::string>{"few_lines", "only_n_lines"}));
  const SummaryRow row = rows_of_run("x.csv", log, "", "", "")[0];
  EXPECT_EQ(row.message, "doubtful: a short pattern, few lines indexed, only 7 lines");
  // The row names the user's wavelength, not the working one.
  log.problems.back().parameters.WAVE = 0.93844f;
  EXPECT_EQ(rows_of_run("x.csv", log, "", "", "")[0].wavelength, 1.54056f);
}

}  // namespace
}  // namespace korva
