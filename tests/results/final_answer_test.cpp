// The answer of each problem: its line on the screen (after the problem's
// own screen lines, listings unchanged), the JSON report's "answer" and the
// fit plot's verdict all give the same cell.

#include "results/final_answer.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "../cli/run_fixture.hpp"
#include "xml_reader.hpp"

namespace korva {
namespace {

std::string sample(const std::string& id, const std::string& cards) {
  std::ifstream in(std::string(KORVA_TEST_DATA) + "/" + id + ".dat");
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  text.insert(text.rfind("END*"), cards + ", ");
  return text;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::vector<std::string> answer_lines(const std::string& screen) {
  std::vector<std::string> out;
  for (const std::string& l : lines_of(screen)) {
    if (l.rfind(" RESULT: ", 0) == 0) out.push_back(l);
  }
  return out;
}

class AnswerLine : public ProgramRun {
 protected:
  // Runs the sample with the cards, with and without the answer's result
  // files; returns the screen.
  std::string run_sample(const std::string& id, const std::string& cards, bool files = false) {
    write("in.dat", sample(id, cards));
    std::vector<std::string> args = {file("in.dat"), file("f.lis"), file("s.lis")};
    if (files) {
      for (const char* a : {"--json", "a.json", "--plot", "a.svg"})
        args.push_back(a[0] == '-' ? std::string(a) : file(a));
    }
    EXPECT_EQ(run(args), 0) << errors_.str();
    return screen_.str();
  }
};

TEST_F(AnswerLine, SolvedDoubtfulAndUnsolvedRuns) {
  const struct {
    const char* what;
    const char* sample;
    const char* cards;
    const char* line;
  } cases[] = {
      // Checked against the condensed listing: A = 9.094791 (e.s.d. .000283),
      // volume 752.28, M(20) = 121; F(31) here over the lattice's own count.
      {"solved", "dev_001", "MONO=130",
       " RESULT: CUBIC P (cP) A=9.0948(3) B=9.0948 C=9.0948 ALPHA=90 BETA=90 GAMMA=90"
       " VOL=752.28(7) M(20)=121 F(31)=156.3"},
      // Listing: A = 10.670174, B = 5.853920, C = 7.633049, BETA = 109.017456,
      // volume 450.76, M(20) = 12, F 20 = 14.
      {"doubtful without RECHECK: M(20) = 12", "mcm_cdwo4", "MONO=130",
       " RESULT: MONOCLINIC P (mP) A=10.670(5) B=5.854(2) C=7.633(3) ALPHA=90 BETA=109.02(4)"
       " GAMMA=90 VOL=450.8(2) M(20)=12 F(20)=13.3 DOUBTFUL: M(20) BELOW 30"},
      // Run 1 is the trial zero's, run 2 the two-volume mode.
      {"doubtful, the recheck chose the cell of run 3", "mcm_cdwo4", "MONO=130, RECHECK=1",
       " RESULT: MONOCLINIC P (mP) A=5.0703(9) B=5.8574(9) C=5.0300(8) ALPHA=90 BETA=91.500(14)"
       " GAMMA=90 VOL=149.34(3) M(20)=57 F(20)=60.4 (RECHECK: FROM RUN 3)"},
      // The cubic cell's lines are those of the body-centred lattice: cI, its
      // figures over h+k+l even; the impurity line 3 keeps the doubt.
      {"doubtful, the recheck kept the accepted cell and its doubt", "mcm_y2o3",
       "RECHECK=1, ZEROFIT=0",
       " RESULT: CUBIC I (cI) A=10.5996(3) B=10.5996 C=10.5996 ALPHA=90 BETA=90 GAMMA=90"
       " VOL=1190.87(9) M(20)=206 F(20)=187.2 DOUBTFUL: LINE 3 UNINDEXED (RECHECK: FROM RUN 0)"},
      // Listing: ZERO REFINED WITH THE CELL: Z = .0198, E.S.D. .0040; CELL REFINED
      // WITH THE ZERO: A = 10.60350. The answer refines the cI cell with the
      // zero again: the same zero and cell, with their e.s.d.s.
      {"the cell refined with a zero of .01 or more is the answer", "mcm_y2o3", "RECHECK=1",
       " RESULT: CUBIC I (cI) A=10.6035(8) B=10.6035 C=10.6035 ALPHA=90 BETA=90 GAMMA=90"
       " VOL=1192.2(3) M(20)=349 F(20)=264.4 ZERO=0.020(4) DOUBTFUL: LINE 3 UNINDEXED"
       " (RECHECK: FROM RUN 0)"},
      {"unsolved", "mcm_benactyzine_hcl", "MONO=130", " RESULT: NO CELL ACCEPTED"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> screen = lines_of(run_sample(c.sample, c.cards));
    // One line after the problem's own lines, then the space-group hints of
    // its cell where it has one, then the end banner.
    const bool cell = std::string(c.line) != " RESULT: NO CELL ACCEPTED";
    ASSERT_GE(screen.size(), 3u) << c.what;
    EXPECT_EQ(screen[screen.size() - (cell ? 3 : 2)], c.line) << c.what;
    if (cell) EXPECT_EQ(screen[screen.size() - 2].rfind(" SPACE GROUP HINTS: ", 0), 0u) << c.what;
    EXPECT_EQ(screen.back(), "SUCCESSFUL END OF KORVA90") << c.what;
    EXPECT_EQ(answer_lines(screen_.str()).size(), 1u) << c.what;
  }
}

// CdWO4 is P 1 2/c 1; the recheck's cell has a and c exchanged, so the
// glide runs along a: the first hint is the class of P 1 a 1 and P 1 2/a 1.
TEST_F(AnswerLine, TheHintsOfTheAnswersCell) {
  const std::vector<std::string> screen = lines_of(run_sample("mcm_cdwo4", "MONO=130, RECHECK=1"));
  ASSERT_GE(screen.size(), 3u);
  EXPECT_EQ(screen[screen.size() - 2].rfind(" SPACE GROUP HINTS: P 1 a 1 (7, 13); ", 0), 0u)
      << screen[screen.size() - 2];
}

TEST_F(AnswerLine, OneLineAfterEachProblemAndTheListingsUnchanged) {
  write("two.dat", slurp(std::string(KORVA_EXAMPLES) + "/two_problems.dat"));
  ASSERT_EQ(run({file("two.dat"), file("f.lis"), file("s.lis")}), 0);
  const std::vector<std::string> screen = lines_of(screen_.str());
  std::vector<std::size_t> starts, answers;
  for (std::size_t i = 0; i < screen.size(); ++i) {
    if (screen[i] == "  OPTIMIZED CODE - VERSION JANUARY 1990 ") starts.push_back(i);
    if (screen[i].rfind(" RESULT: ", 0) == 0) answers.push_back(i);
  }
  ASSERT_EQ(starts.size(), 2u);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_LT(answers[0], starts[1]);
  EXPECT_EQ(answers[1], screen.size() - 3);
  for (std::size_t a : answers) EXPECT_EQ(screen[a + 1].rfind(" SPACE GROUP HINTS: ", 0), 0u);
  EXPECT_EQ(screen[answers[0]].rfind(" RESULT: TETRAGONAL P (tP) A=11.6716(6)", 0), 0u);
  EXPECT_EQ(screen[answers[1]].rfind(" RESULT: ORTHORHOMBIC P (oP) A=7.4516(6)", 0), 0u);
  for (const char* name : {"f.lis", "s.lis"}) {
    EXPECT_EQ(slurp(file(name)).find("RESULT:"), std::string::npos) << name;
  }
}

TEST_F(AnswerLine, IndexRunsPrintItBeforeTheNamesOfTheListings) {
  write("y.csv", slurp(std::string(KORVA_EXAMPLES) + "/y2o3_peaks.csv"));
  ASSERT_EQ(run({"index", file("y.csv"), "--no-recheck"}), 0) << errors_.str();
  const std::vector<std::string> screen = lines_of(screen_.str());
  ASSERT_GE(screen.size(), 4u);
  EXPECT_EQ(screen[screen.size() - 4].rfind(" RESULT: CUBIC I (cI) A=10.5", 0), 0u);
  EXPECT_EQ(screen[screen.size() - 3].rfind(" SPACE GROUP HINTS: ", 0), 0u);
  EXPECT_EQ(screen[screen.size() - 2].rfind(" LISTINGS: ", 0), 0u);
}

// The screen line, the JSON's answer and the plot's verdict name one cell,
// here the recheck's choice from run 3, not run 0's accepted cell.
TEST_F(AnswerLine, ScreenJsonAndPlotGiveTheRechecksChoice) {
  const std::string screen = run_sample("mcm_cdwo4", "MONO=130, RECHECK=1", true);
  const std::vector<std::string> lines = answer_lines(screen);
  ASSERT_EQ(lines.size(), 1u);
  const nlohmann::json p = nlohmann::json::parse(slurp(file("a.json")))["problems"][0];
  const nlohmann::json& a = p["answer"];
  EXPECT_EQ(a["source"], "recheck");
  EXPECT_EQ(a["run"], 3);
  EXPECT_EQ(a["doubtful"], false);
  EXPECT_EQ(a["screen"], lines[0].substr(1));
  EXPECT_EQ(a["cell"], p["recheck_chosen_cell"]["cell"]);
  EXPECT_NE(a["cell"], p["accepted_cell"]["cell"]);
  EXPECT_EQ(a["M20"], p["recheck_chosen_cell"]["M20"]);

  const xml::Document svg = xml::parse(slurp(file("a.svg")));
  ASSERT_EQ(svg.error, "");
  const auto verdict = svg.root.find("text", "verdict");
  ASSERT_EQ(verdict.size(), 1u);
  EXPECT_EQ(verdict[0]->all_text().rfind("RECHECK'S CHOICE (from run 3): monoclinic  a=5.0703 b=5.8574"
                                   " c=5.0300",
                                   0),
            0u)
      << verdict[0]->all_text();
  // The drawn lines are the chosen cell's table on the complete line list.
  int indexed = 0;
  for (const auto& row : p["recheck_chosen_cell"]["lines"]) indexed += row["kind"] == "indexed";
  EXPECT_EQ(svg.root.find("line", "observed").size(), static_cast<std::size_t>(indexed));
}

// Without RECHECK the doubt of the accepted cell is the one the recheck
// finds for run 0, on the same samples.
TEST_F(AnswerLine, DoubtWithoutRecheckIsTheRechecksDoubt) {
  const struct {
    const char* sample;
    const char* cards;
    const char* doubt;
  } cases[] = {
      {"dev_001", "MONO=130", "none"},
      {"mcm_cdwo4", "MONO=130", "low_merit"},
      {"mcm_y2o3", "MERIT=5", "line_unindexed"},
  };
  for (const auto& c : cases) {
    run_sample(c.sample, c.cards, true);
    const nlohmann::json plain = nlohmann::json::parse(slurp(file("a.json")))["problems"][0];
    run_sample(c.sample, std::string(c.cards) + ", RECHECK=1", true);
    const nlohmann::json keyed = nlohmann::json::parse(slurp(file("a.json")))["problems"][0];
    EXPECT_EQ(plain["answer"]["doubt"], c.doubt) << c.sample;
    EXPECT_EQ(keyed["recheck"]["doubt"], c.doubt) << c.sample;
    EXPECT_EQ(plain["answer"]["source"], "accepted") << c.sample;
  }
}

}  // namespace
}  // namespace korva
