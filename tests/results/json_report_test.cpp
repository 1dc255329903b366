/*
 * Checks the JSON report by reading its values back, formatting them with the fixed column widths
 * of the text listings and searching for the resulting lines in the condensed listing. Most tests
 * go through classic_run, which leaves short.lis and r.json behind; condensed and last_table then
 * read short.lis from disk, so they describe the latest run and have to be called before another
 * run overwrites it. expect_cell_as_listed does the comparison for a whole cell and is shared by
 * the accepted cell and the recheck's chosen cell. The remaining tests look at the report's own
 * structure: what is null or absent, how runs and candidates are numbered, and what is written
 * after an error.
 */
#include "results/json_report.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <nlohmann/json.hpp>
#include <string>

#include "../cli/run_fixture.hpp"
#include "report/line.hpp"
#include "results/program_version.hpp"

namespace korva {
namespace {

using nlohmann::json;

// Narrows to float before formatting, so the digits come from a single-precision value; a double
// could round differently in the last printed place. A null or non-numeric value throws and fails
// the test.
float f(const json& v) { return v.get<float>(); }

class JsonReport : public ProgramRun {
 protected:
  // Runs the classic form with --json on a bundled input with extra cards.
  json classic_run(const std::string& sample, const std::string& cards) {
    std::string text = slurp(std::string(KORVA_TEST_DATA) + "/" + sample + ".dat");
    // The cards go directly before the last END*, so each string has to bring its own trailing
    // comma: "MERIT=500," gives "MERIT=500,END*". In an input without END* the insert throws,
    // because the position is then npos.
    const auto end = text.rfind("END*");
    text.insert(end, cards);
    write("in.dat", text);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this helper returns
    // json. After a failed run the code goes on to the parse, which throws if the report is not
    // valid JSON.
    EXPECT_EQ(run({file("in.dat"), file("full.lis"), file("short.lis"), "--json", file("r.json")}),
              0)
        << errors_.str();
    return json::parse(slurp(file("r.json")));
  }
  // The part of the condensed listing from the last indexed-line table on.
  std::string last_table() {
    const std::string s = slurp(file("short.lis"));
    // A listing can hold several tables with this heading, and rfind takes the last. Without the
    // heading the result is an empty string, so the later searches fail as ordinary expectations
    // instead of substr throwing.
    const auto at = s.rfind("    H   K   L SST-OBS");
    return at == std::string::npos ? std::string() : s.substr(at);
  }
  std::string condensed() { return slurp(file("short.lis")); }
};

// The accepted cell, its figures and its indexed-line table as read back
// from the JSON give the condensed listing's own lines.
void expect_cell_as_listed(const json& c, const std::string& listing, const std::string& table) {
  // Cell lines are searched for in the listing, figures and rows in the table; callers narrow both
  // spans when the file holds more than one cell. The JSON is const here, so every key read with
  // [] has to exist: nlohmann's const operator[] does not add missing keys. A failed ASSERT leaves
  // only this helper, and the calling test goes on.
  const json& k = c["cell"];
  const json& sd = c["sd"];
  // Each edge and angle is followed by its standard deviation in the same width. F(10, 6) means
  // ten columns with six decimals, so 10.6 is looked for as " 10.600000"; one digit or blank of
  // difference makes the search fail.
  const Line lines[] = {
      Line() << " "
             << "  A =" << F(10, 6, f(k["a"])) << F(10, 6, f(sd["a"]))
             << " A   ALFA =" << F(10, 6, f(k["alpha"])) << F(10, 6, f(sd["alpha"])) << " DEG",
      Line() << " "
             << "  B =" << F(10, 6, f(k["b"])) << F(10, 6, f(sd["b"]))
             << " A   BETA =" << F(10, 6, f(k["beta"])) << F(10, 6, f(sd["beta"])) << " DEG",
      Line() << " "
             << "  C =" << F(10, 6, f(k["c"])) << F(10, 6, f(sd["c"]))
             << " A  GAMMA =" << F(10, 6, f(k["gamma"])) << F(10, 6, f(sd["gamma"])) << " DEG",
      Line() << " "
             << "  UNIT CELL VOLUME =" << F(10, 2, f(k["volume"])) << " A**3",
  };
  for (const Line& l : lines) EXPECT_NE(listing.find(l.str() + "\n"), std::string::npos) << l.str();

  // Has to stop here when empty, since back() is called on the same array further down and is
  // undefined for an empty one.
  ASSERT_FALSE(c["figures"].empty());
  for (const json& b : c["figures"]) {
    const Line m = Line() << " M(" << I(3, b["lines"].get<int>()) << ")=" << I(4, b["M"].get<int>())
                          << "  AV.EPS.=" << F(10, 7, f(b["eps"]));
    const Line fl = Line() << " F" << I(3, b["lines"].get<int>()) << " =" << F(5, 0, f(b["F"]))
                           << "(" << F(8, 6, f(b["delta_2theta"])) << ","
                           << I(5, b["calculated_lines"].get<int>()) << ")";
    // The M line and the F line are searched for as one string, so they have to stand directly
    // below each other and belong to the same number of lines.
    EXPECT_NE(table.find(m.str() + "\n" + fl.str() + "\n"), std::string::npos) << m.str() << "\n"
                                                                               << fl.str();
  }
  // F_N repeats the last entry of the figures, the one that covers all observed lines and not just
  // the first ones.
  const json& fn = c["F_N"];
  EXPECT_EQ(fn["N"], c["observed_lines"]);
  EXPECT_EQ(fn["F"], c["figures"].back()["F"]);
  EXPECT_NE(
      table.find(
          (Line() << " " << I(5, c["unindexed"].get<int>()) << "  LINES ARE UNINDEXED ").str()),
      std::string::npos);
  EXPECT_NE(
      table.find((Line() << " "
                         << " M-TEST=" << I(5, c["M20"].get<int>())
                         << " UNINDEXED IN THE TEST=" << I(5, c["unindexed_in_test"].get<int>()))
                     .str()),
      std::string::npos);

  // The table, row by row in the order listed.
  std::size_t at = 0;
  int observed = 0;
  for (const json& r : c["lines"]) {
    Text4 tag;
    const std::string t = r.value("tag", "");
    // Right-justifies the tag in four columns: "7" becomes three blanks and then 7, with t[0]
    // landing at i = 3. The tag may have at most four characters, because 4 - t.size() is
    // unsigned.
    for (std::size_t i = 0; i < 4; ++i) tag.c[i] = i < 4 - t.size() ? ' ' : t[i - (4 - t.size())];
    Line l;
    const std::string kind = r["kind"];
    if (kind == "indexed") {
      l << " " << I(4, r["hkl"][0].get<int>()) << I(4, r["hkl"][1].get<int>())
        << I(4, r["hkl"][2].get<int>()) << F(9, 6, f(r["sin2_obs"])) << F(9, 6, f(r["sin2_calc"]))
        << F(10, 6, f(r["delta_sin2"])) << F(8, 3, f(r["2theta_obs"]))
        << F(8, 3, f(r["2theta_calc"])) << F(8, 4, f(r["d_obs"])) << X(8) << A4{tag};
      ++observed;
    } else if (kind == "unindexed") {
      // The blanks keep the columns of an indexed row: X(12) stands for three indices of four
      // columns, X(19) for the calculated sin2 (9) and the difference (10), and X(8) for the
      // calculated 2-theta.
      l << " " << X(12) << F(9, 6, f(r["sin2_obs"])) << X(19) << F(8, 3, f(r["2theta_obs"])) << X(8)
        << F(8, 4, f(r["d_obs"])) << X(8) << A4{tag};
      ++observed;
    } else {
      // A calculated line without an observed partner: X(9) replaces the observed sin2, X(18) the
      // difference (10) and the observed 2-theta (8). The row ends after the calculated 2-theta,
      // with no d or tag, and is not counted as observed.
      l << " " << I(4, r["hkl"][0].get<int>()) << I(4, r["hkl"][1].get<int>())
        << I(4, r["hkl"][2].get<int>()) << X(9) << F(9, 6, f(r["sin2_calc"])) << X(18)
        << F(8, 3, f(r["2theta_calc"]));
    }
    const auto found = table.find("\n" + l.str() + "\n", at);
    ASSERT_NE(found, std::string::npos) << l.str();
    // Moves past only the newline before the row. The newline that ends this row also begins the
    // next match, so skipping the whole match would miss an adjacent row. Moving on at all
    // enforces the order and makes two identical rows need two places in the table.
    at = found + 1;
  }
  EXPECT_EQ(observed, c["observed_lines"].get<int>());
}

TEST_F(JsonReport, AcceptedCubicCellReadsBackAsListed) {
  const json doc = classic_run("mcm_y2o3", "");
  EXPECT_EQ(doc["format_version"], kJsonFormatVersion);
  EXPECT_EQ(doc["program"], "korva90");
  EXPECT_EQ(doc["program_version"], program_version());
  // The version belongs to the JSON alone; neither listing may contain it.
  EXPECT_EQ(condensed().find(program_version()), std::string::npos);
  EXPECT_EQ(slurp(file("full.lis")).find(program_version()), std::string::npos);
  EXPECT_EQ(doc["interface"], "classic");
  ASSERT_EQ(doc["problems"].size(), 1u);
  const json& p = doc["problems"][0];
  EXPECT_EQ(p["title"], "MCM_Y2O3");
  EXPECT_FLOAT_EQ(f(p["parameters"]["WAVE"]), 1.540560f);
  EXPECT_EQ(p["parameters"]["MERIT"], 10);
  EXPECT_EQ(p["parameters"]["MONO"], 0);
  EXPECT_TRUE(p["outcome"]["accepted"].get<bool>());
  const json& c = p["accepted_cell"];
  EXPECT_EQ(c["system"], "cubic");
  EXPECT_TRUE(c["complete_list"].get<bool>());
  // Compares the whole objects, tables and figures included: once a cell is accepted, the best
  // cell is that same cell.
  EXPECT_EQ(c, p["best_cell"]);
  EXPECT_FALSE(c.contains("reduction"));  // cubic cells are not reduced
  expect_cell_as_listed(c, condensed(), last_table());
  // The candidate list ends with the accepted cell; its entries carry no table.
  const json& cells = p["refined_cells"];
  ASSERT_GE(cells.size(), 2u);
  EXPECT_TRUE(cells.back()["accepted"].get<bool>());
  EXPECT_EQ(cells.back()["rank"], c["rank"]);
  EXPECT_FALSE(cells.back().contains("lines"));
  EXPECT_EQ(cells.back()["cell"], c["cell"]);
}

TEST_F(JsonReport, MonoclinicCellWithItsReduction) {
  const json doc = classic_run("dev_007", "MONO=130,");
  const json& c = doc["problems"][0]["accepted_cell"];
  ASSERT_TRUE(c.is_object());
  EXPECT_EQ(c["system"], "monoclinic");
  expect_cell_as_listed(c, condensed(), last_table());
  const json& r = c["reduction"];
  ASSERT_TRUE(r["found"].get<bool>());
  const std::string listing = condensed();
  // Formats the three edges the same way for the reduced and the conventional cell, so only the
  // text in front of them tells the two apart in the listing.
  const auto edges = [](const json& cell) {
    return (Line() << X(5) << " A=" << F(9, 5, f(cell["a"])) << " B=" << F(9, 5, f(cell["b"]))
                   << " C=" << F(9, 5, f(cell["c"])))
        .str();
  };
  // Heading and edges are joined into one search string, which ties these edges to the reduced
  // cell; the conventional cell's edges are tied to the lattice name in the same way below.
  const std::string reduced = " *** REDUCED-CELL *** \n" + edges(r["reduced_cell"]) + "\n";
  EXPECT_NE(listing.find(reduced), std::string::npos) << reduced;
  EXPECT_NE(
      listing.find(
          (Line() << X(6) << "REDUCED FORM NUMBER =" << I(3, r["reduced_form"].get<int>())).str()),
      std::string::npos);
  EXPECT_NE(listing.find("      " + r["lattice"].get<std::string>() + "\n" +
                         edges(r["conventional_cell"]) + "\n"),
            std::string::npos);
  EXPECT_NE(listing.find((Line() << X(5) << " VOLUME OF THE CONVENTIONAL CELL="
                                 << F(10, 2, f(r["conventional_cell"]["volume"])) << " A3")
                             .str()),
            std::string::npos);
}

TEST_F(JsonReport, ProblemWithoutAcceptedCellAndChainedProblems) {
  // MERIT out of reach: the best cell is reported, labelled not accepted.
  const json doc = classic_run("mcm_y2o3", "MERIT=500,");
  const json& p = doc["problems"][0];
  EXPECT_FALSE(p["outcome"]["accepted"].get<bool>());
  EXPECT_TRUE(p["accepted_cell"].is_null());
  ASSERT_TRUE(p["best_cell"].is_object());
  EXPECT_NE(p["outcome"]["reason"].get<std::string>().find("below MERIT = 500"), std::string::npos)
      << p["outcome"]["reason"];
  // The best cell: the highest M(20) among the cells within NIX.
  int best = 0;
  // Works out the expected M(20) again from the refined cells. Only cells with at most one
  // unindexed line in the test compete, and MERIT plays no part, so a cell far below 500 can still
  // be the best one.
  for (const json& c : p["refined_cells"]) {
    if (c["unindexed_in_test"].get<int>() <= 1) best = std::max(best, c["M20"].get<int>());
  }
  EXPECT_EQ(p["best_cell"]["M20"], best);

  write("two.dat", slurp(std::string(KORVA_EXAMPLES) + "/two_problems.dat"));
  ASSERT_EQ(run({file("two.dat"), file("full.lis"), file("short.lis"), "--json", file("two.json")}),
            0);
  const json two = json::parse(slurp(file("two.json")));
  ASSERT_EQ(two["problems"].size(), 2u);
  for (const json& q : two["problems"]) {
    // A rank counts within its own problem, so it cannot exceed the length of that problem's list;
    // a count carried over from the first problem could break this in the second.
    for (const json& c : q["refined_cells"])
      EXPECT_LE(c["rank"].get<int>(), static_cast<int>(q["refined_cells"].size()));
  }
  EXPECT_NE(two["problems"][0]["title"], two["problems"][1]["title"]);
}

std::string upper(std::string t) {
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF, which a plain char can hold.
  for (char& ch : t) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return t;
}

std::string padded(std::string t, std::size_t width) {
  // Pads on the right only and never cuts: "monoclinic" at width 12 gets two blanks, while text
  // longer than the width stays whole and would shift the columns after it.
  if (t.size() < width) t.append(width - t.size(), ' ');
  return t;
}

// Appends to the caller's line and returns it, so the caller can chain the remaining columns. It
// needs a named Line, since a temporary does not bind to the reference.
Line& cell_fields(Line& l, const json& c) {
  return l << F(8, 3, f(c["a"])) << F(8, 3, f(c["b"])) << F(8, 3, f(c["c"]))
           << F(8, 3, f(c["alpha"])) << F(8, 3, f(c["beta"])) << F(8, 3, f(c["gamma"]));
}

// The recheck's runs, candidates, choice and chosen cell read back from the
// JSON give the recheck section's own lines; the accepted cell stays run 0's.
TEST_F(JsonReport, RecheckReadsBackAsItsSection) {
  const json doc = classic_run("mcm_cdwo4", "MONO=130, RECHECK=1,");
  const json& p = doc["problems"][0];
  const std::string listing = condensed();
  const std::string heading = " ***** RECHECK: ";
  ASSERT_NE(listing.find(heading), std::string::npos);
  // Cuts the listing at the first recheck heading. Otherwise run 0's cell could be matched by
  // lines of the recheck section, and the recheck's rows by run 0's text.
  const std::string run0 = listing.substr(0, listing.find(heading));
  const std::string section = listing.substr(listing.find(heading));
  ASSERT_TRUE(p["accepted_cell"].is_object());
  EXPECT_EQ(p["accepted_cell"]["M20"], 12);
  expect_cell_as_listed(p["accepted_cell"], run0, run0.substr(run0.rfind("    H   K   L SST-OBS")));

  const json& r = p["recheck"];
  EXPECT_TRUE(r["doubtful"].get<bool>());
  EXPECT_EQ(r["doubt"], "low_merit");
  EXPECT_FALSE(r["stage2"].get<bool>());
  ASSERT_EQ(r["runs"].size(), 2u);
  for (const json& run : r["runs"]) {
    EXPECT_TRUE(run["finished"].get<bool>());
    EXPECT_TRUE(run["error"].is_null());
    EXPECT_EQ(run["stage"], 1);
    EXPECT_EQ(run["card_changes"]["MERIT"], 20);
    const json& a = run["accepted_cell"];
    ASSERT_TRUE(a.is_object());
    Line l;
    // Rebuilds one row of the run table: number, change padded to 28 columns, system in capitals
    // padded to 12, the cell, then volume, M(20) and U. The search includes both newlines, so the
    // row has to match as a whole line.
    l << I(4, run["run"].get<int>()) << " " << padded(run["change"].get<std::string>(), 28)
      << padded(upper(a["system"].get<std::string>()), 12);
    cell_fields(l, a["cell"]) << F(9, 2, f(a["volume"])) << I(6, a["M20"].get<int>())
                              << I(3, a["U"].get<int>());
    EXPECT_NE(section.find("\n" + l.str() + "\n"), std::string::npos) << l.str();
  }
  EXPECT_TRUE(r["runs"][0]["card_changes"]["VOL_negative"].get<bool>());
  EXPECT_TRUE(r["runs"][1]["card_changes"]["D1_D2_doubled"].get<bool>());

  // Candidates are numbered from 1, so 0 means that none was marked as chosen. The number is
  // compared with the choice object below, and candidate 1 is element 0 of the array, hence the
  // chosen - 1 further down.
  int chosen = 0;
  for (const json& c : r["candidates"]) {
    const json& g = c["figures"];
    Line l;
    l << I(4, c["candidate"].get<int>()) << I(4, c["run"].get<int>()) << " "
      << padded(upper(c["system"].get<std::string>()), 12);
    // The row carries two values of M: the one the candidate had in its own run and the rounded
    // one from the recheck's figures. They come from different keys and must not be swapped.
    cell_fields(l, c["cell"]) << F(10, 2, f(g["volume"])) << I(6, c["M20_in_its_run"].get<int>())
                              << I(3, g["U"].get<int>()) << F(10, 7, f(g["eps"]))
                              << I(5, g["N20"].get<int>()) << I(6, g["M_rounded"].get<int>());
    EXPECT_NE(section.find("\n" + l.str() + "\n"), std::string::npos) << l.str();
    if (c["chosen"].get<bool>()) chosen = c["candidate"].get<int>();
  }
  const json& ch = r["choice"];
  EXPECT_EQ(ch["candidate"], chosen);
  EXPECT_EQ(ch["rule"], "highest_M");
  EXPECT_FALSE(ch["still_doubtful"].get<bool>());
  EXPECT_NE(section.find((Line() << " CHOSEN: CANDIDATE" << I(3, chosen) << " FROM RUN"
                                 << I(3, ch["run"].get<int>()) << ", HIGHEST M\n")
                             .str()),
            std::string::npos);

  // The chosen cell as the section lists it, refined on the complete list.
  const json& c = p["recheck_chosen_cell"];
  ASSERT_TRUE(c.is_object());
  EXPECT_TRUE(c["refined_on_complete_list"].get<bool>());
  EXPECT_EQ(c["candidate"], chosen);
  EXPECT_EQ(c["recheck_figures"], r["candidates"][static_cast<std::size_t>(chosen - 1)]["figures"]);
  // Starts at the chosen cell's heading and takes the first table after it, while run 0 above uses
  // the last table before the recheck. A missing heading makes substr throw.
  const std::string block = section.substr(section.find(" THE CHOSEN CELL, REFINED"));
  expect_cell_as_listed(c, block, block.substr(block.find("    H   K   L SST-OBS")));
  ASSERT_TRUE(c["reduction"]["found"].get<bool>());
  EXPECT_EQ(c["reduction"]["lattice"], "MONOCLINIC P");
}

// The JSON is the same whatever the number of threads, for a stage-one
// choice, for both stages and with no cell accepted in run 0; without a
// doubt or without RECHECK it says so.
TEST_F(JsonReport, RecheckDoesNotDependOnTheNumberOfThreads) {
  struct Case {
    const char* sample;
    bool stage2;
    const char* doubt;
  };
  const Case cases[] = {
      {"mcm_cdwo4", false, "low_merit"},
      {"mcm_y2o3", true, "line_unindexed"},
      {"mcm_benactyzine_hcl", false, "nothing_accepted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample);
    const json one = classic_run(c.sample, "MONO=130, RECHECK=1, ZEROFIT=0, JOBS=1,");
    const json eight = classic_run(c.sample, "MONO=130, RECHECK=1, ZEROFIT=0, JOBS=8,");
    // Compares the complete text, so the order of runs and candidates counts as well as their
    // values, and nothing in the report may show the JOBS value itself.
    EXPECT_EQ(one.dump(), eight.dump());
    const json& r = one["problems"][0]["recheck"];
    EXPECT_EQ(r["doubt"], c.doubt);
    EXPECT_EQ(r["stage2"], c.stage2);
    // Two runs in stage one and eight more in stage two. That the doubt remains exactly where
    // stage two ran holds for these three samples; it is not a general rule.
    EXPECT_EQ(r["runs"].size(), c.stage2 ? 10u : 2u);
    // Still doubtful after both stages: the choice says why.
    EXPECT_EQ(r["choice"]["still_doubtful"], c.stage2);
    EXPECT_EQ(r["choice"].value("still_doubtful_reason", ""),
              c.stage2 ? "line 3 is unindexed by the chosen cell" : "");
  }
  // Two different ways of having no recheck result: with RECHECK=1 but no doubt there is an object
  // that says doubtful is false and has no runs; without the card the recheck itself is null. The
  // chosen cell is null in both.
  const json plain = classic_run("dev_001", "MONO=130, RECHECK=1,");
  EXPECT_FALSE(plain["problems"][0]["recheck"]["doubtful"].get<bool>());
  EXPECT_FALSE(plain["problems"][0]["recheck"].contains("runs"));
  EXPECT_TRUE(plain["problems"][0]["recheck_chosen_cell"].is_null());
  const json off = classic_run("mcm_cdwo4", "MONO=130,");
  EXPECT_TRUE(off["problems"][0]["recheck"].is_null());
  EXPECT_TRUE(off["problems"][0]["recheck_chosen_cell"].is_null());
}

// The later stages name themselves: stage 3's triclinic runs and stage 4's
// large-cell run with their card changes, and the version that has them.
TEST_F(JsonReport, RecheckRunsOfTheLaterStages) {
  const json doc = classic_run("dev_023", "RECHECK=1,");
  EXPECT_EQ(doc["format_version"], 4);
  const json& r = doc["problems"][0]["recheck"];
  EXPECT_TRUE(r["stage2"].get<bool>());
  EXPECT_TRUE(r["stage3"].get<bool>());
  EXPECT_TRUE(r["stage4"].get<bool>());
  // Runs 1 to 10 belong to stages one and two, 11 to 18 to stage three and 19 to stage four. Run n
  // is element n - 1, so k = 1 reads element 10 and expects run 11.
  ASSERT_EQ(r["runs"].size(), 19u);
  for (int k = 1; k <= 8; ++k) {
    const json& run = r["runs"][static_cast<std::size_t>(9 + k)];
    EXPECT_EQ(run["run"], 10 + k);
    EXPECT_EQ(run["stage"], 3);
    // The two blanks before the number fit a single digit, which is enough for k from 1 to 8.
    EXPECT_EQ(run["change"], "TRIC=1, LINE  " + std::to_string(k) + " LEFT OUT");
    EXPECT_EQ(run["card_changes"]["TRIC"], 1);
    EXPECT_EQ(run["card_changes"]["line_left_out"], k);
    // Card changes that do not apply to a run are present with the value null, not left out;
    // reading them through a const reference relies on that.
    EXPECT_TRUE(run["card_changes"]["MERIT"].is_null());
    EXPECT_TRUE(run["card_changes"]["VOL_times"].is_null());
  }
  const json& four = r["runs"][18];
  EXPECT_EQ(four["stage"], 4);
  EXPECT_EQ(four["change"], "VOL=-4|VOL|, CEM=40, MERIT=20");
  EXPECT_EQ(four["card_changes"]["VOL_times"], 4);
  EXPECT_EQ(four["card_changes"]["CEM_at_least"], 40.0);
  EXPECT_EQ(four["card_changes"]["MERIT"], 20);
  EXPECT_TRUE(four["card_changes"]["TRIC"].is_null());
  EXPECT_EQ(four["accepted_cell"]["system"], "monoclinic");
  // Run 12 accepted a cell it could not refine: not a candidate.
  EXPECT_EQ(r["runs"][11]["accepted_cell"]["system"], "triclinic");
  ASSERT_EQ(r["candidates"].size(), 1u);
  EXPECT_EQ(r["choice"]["run"], 19);
  EXPECT_EQ(r["choice"]["rule"], "only_candidate");
}

TEST_F(JsonReport, RunStoppedOnAnErrorStillWritesTheReport) {
  // FOO is not a known keyword, so the run ends with exit code 1 while reading the cards. The
  // problem still gets its entry, with null parameters and a reason, and classic_run cannot be
  // used because it expects 0.
  write("bad.dat", "T\n  .1\n  .2\n        0.000000\nFOO=1, END*\n");
  EXPECT_EQ(run({file("bad.dat"), file("full.lis"), file("short.lis"), "--json", file("r.json")}),
            1);
  const json doc = json::parse(slurp(file("r.json")));
  EXPECT_NE(doc["error"].get<std::string>().find("invalid keyword card"), std::string::npos);
  EXPECT_FALSE(doc["problems"][0]["outcome"]["accepted"].get<bool>());
  EXPECT_TRUE(doc["problems"][0]["parameters"].is_null());
  EXPECT_NE(doc["problems"][0]["outcome"]["reason"].get<std::string>().find("stopped on an error"),
            std::string::npos);
}

// The intensities of a peak file stay with its lines, and the answer's
// space-group hints are the ones the screen line names.
TEST_F(JsonReport, LineIntensitiesAndSpaceGroupHints) {
  write("y.csv", "2Theta,Intensity\n16.7043,170.9\n20.5342,1675.1\n29.1750,14146.4\n31.5608,2892.5\n"
                 "33.8047,520.2\n35.9257,972.3\n39.8743,463.6\n41.7361,291.9\n43.5301,1221.5\n"
                 "45.2684,145.2\n48.5865,3856.4\n50.1765,206.4\n53.2242,640.1\n54.6975,146.1\n"
                 "56.1519,219.4\n57.5735,2709.0\n");
  ASSERT_EQ(run({"index", file("y.csv"), "--no-recheck", "--json", file("r.json")}), 0) << errors_.str();
  const json doc = json::parse(slurp(file("r.json")));
  const json& p = doc["problems"][0];
  ASSERT_TRUE(p["accepted_cell"].is_object());
  for (const json& l : p["accepted_cell"]["lines"]) {
    if (l["kind"] == "calculated") {
      EXPECT_FALSE(l.contains("intensity"));
      continue;
    }
    // Tag k is file line k; line 2 holds the first peak.
    const int line = std::stoi(l["tag"].get<std::string>());
    const std::string row = slurp(file("y.csv"));
    std::size_t at = 0;
    // Steps over line - 1 newlines to reach the row in the file. For tag 2 the loop runs once and
    // passes the header, giving "16.7043,170.9", and the text after the comma is the expected
    // intensity 170.9.
    for (int k = 1; k < line; ++k) at = row.find('\n', at) + 1;
    const std::string text = row.substr(at, row.find('\n', at) - at);
    EXPECT_FLOAT_EQ(l["intensity"].get<float>(), std::stof(text.substr(text.find(',') + 1))) << text;
  }
  const json& hints = p["space_group_hints"];
  ASSERT_TRUE(hints.is_array());
  ASSERT_FALSE(hints.empty());
  // Rebuilds the screen line from at most five hints, in the form "symbol (number, number); symbol
  // (number)". The newline added in the final search also proves that the screen names no further
  // hints after these.
  std::string named = " SPACE GROUP HINTS: ";
  for (std::size_t i = 0; i < hints.size() && i < 5; ++i) {
    const json& h = hints[i];
    EXPECT_LE(h["violations"].get<int>(), 1);
    EXPECT_EQ(h["violating_lines"].size(), h["violations"].get<std::size_t>());
    ASSERT_FALSE(h["space_groups"].empty());
    // A hint carries the symbol of the first space group in its list, so the order of that list
    // matters.
    EXPECT_EQ(h["space_groups"][0]["symbol"], h["symbol"]);
    named += std::string(i > 0 ? "; " : "") + h["symbol"].get<std::string>() + " (";
    for (std::size_t k = 0; k < h["space_groups"].size(); ++k) {
      named += (k > 0 ? ", " : "") + std::to_string(h["space_groups"][k]["number"].get<int>());
    }
    named += ")";
  }
  EXPECT_NE(screen_.str().find(named + "\n"), std::string::npos) << screen_.str();
}

TEST_F(JsonReport, ClassicLinesHaveNoIntensitiesAndTheHintsCountEachMissingLineOnce) {
  const json doc = classic_run("dev_001", "");
  const json& p = doc["problems"][0];
  for (const json& l : p["accepted_cell"]["lines"]) EXPECT_FALSE(l.contains("intensity"));
  ASSERT_FALSE(p["space_group_hints"].empty());
  for (const json& h : p["space_group_hints"]) {
    // Without intensities each missing line weighs one, so the weighted sum equals the plain count
    // of allowed but unobserved lines.
    EXPECT_DOUBLE_EQ(h["unobserved_weighted"].get<double>(), h["unobserved_allowed"].get<double>());
  }
  // dev_001 is P -4 3 m: no class beyond the lattice's comes first.
  EXPECT_EQ(p["space_group_hints"][0]["symbol"], "P 2 3");
}

}  // namespace
}  // namespace korva
