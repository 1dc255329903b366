// The zero of a 2-theta list in whole runs: a run on a list corrected by a
// zero lists what a classic run of the corrected list lists, the keywords
// ZERO and ZEROFIT, and the recheck's step Z on the real corundum list
// (observed about 0.14 degrees too high).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../recheck/recheck_test_support.hpp"
#include "../cli/run_fixture.hpp"
#include "recheck/recheck_runs.hpp"

namespace korva {
namespace {

using recheck_test::run_text;
using recheck_test::sample_text;
using recheck_test::with_cards;

using recheck_test::kTimeLine;

// The newlines are dropped, so a last line counts the same with or without one.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The input text with each observed value v replaced by f(v), written so
// that it reads back to the same float.
template <class F>
std::string with_values(const std::string& text, F f) {
  // The first line is the title and is copied as it is. After it come the observed lines, each
  // with its value in the first 16 columns.
  std::istringstream in(text);
  std::string out, line;
  std::getline(in, line);
  out += line + "\n";
  bool in_lines = true;
  while (std::getline(in, line)) {
    const float v = in_lines ? std::stof(line.substr(0, 16)) : 0.0f;
    // A value of zero ends the list. That line and everything after it, the cards included, are
    // copied unchanged, so f never sees the zero.
    if (in_lines && v == 0.0f) in_lines = false;
    if (in_lines) {
      char field[32];
      // Nine significant digits are enough to bring back any float exactly, and the width of 16
      // keeps the rest of the line in its columns.
      std::snprintf(field, sizeof field, "%16.9g", static_cast<double>(f(v)));
      line = field + line.substr(16);
    }
    out += line + "\n";
  }
  return out;
}

// The difference is taken in double and rounded to float once, so the typed list holds the same
// floats as a list corrected in the same way inside the run.
float corrected(float v, double zero) { return static_cast<float>(static_cast<double>(v) - zero); }

// The listing after the echo of `echoed` observed lines, without the line
// that says the values were corrected.
std::vector<std::string> after_echo(const std::string& listing, int echoed) {
  std::vector<std::string> l = lines_of(listing);
  // Two lines come before the echo. The echoed values have to go because one run echoes the list
  // as given and the other the corrected one.
  l.erase(l.begin(), l.begin() + 2 + echoed);
  // The comparison with 0 asks for the text at the start of the line. It stops before the word
  // that differs, so both the trial zero and the card's ZERO are recognised.
  if (!l.empty() && l.front().find(" THE 2-THETA VALUES ARE CORRECTED BY THE ") == 0) {
    l.erase(l.begin());
  }
  return l;
}

TEST(ZeroRuns, ACorrectedRunListsWhatTheCorrectedListLists) {
  const std::string alumina = sample_text("cono_alumina_cuka1");
  // The same list typed as theta.
  const std::string theta = [&] {
    // Halving a float is exact here, so the theta list stands for the same angles as the 2-theta
    // list.
    std::string t = with_values(alumina, [](float v) { return v / 2.0f; });
    t.replace(t.find("CHOICE=3"), 8, "CHOICE=2");
    return t;
  }();
  struct Case {
    const char* what;
    std::string text;
    double zero;
    std::string typed;  // the classic input of the corrected list
    const char* line;   // the listing's line after the echo
  };
  // A zero is always given in 2-theta. For the theta list the typed values are therefore shifted
  // by only half of it, 0.151 / 2 = 0.0755, while the listing still names .151.
  const Case cases[] = {
      {"2-theta", alumina, 0.151, with_values(alumina, [](float v) { return corrected(v, 0.151); }),
       " THE 2-THETA VALUES ARE CORRECTED BY THE TRIAL ZERO Z=   .151 DEG. (2-THETA - Z)"},
      {"negative zero", alumina, -0.06,
       with_values(alumina, [](float v) { return corrected(v, -0.06); }),
       " THE 2-THETA VALUES ARE CORRECTED BY THE TRIAL ZERO Z=  -.060 DEG. (2-THETA - Z)"},
      {"theta, half the zero", theta, 0.151,
       with_values(theta, [](float v) { return corrected(v, 0.0755); }),
       " THE 2-THETA VALUES ARE CORRECTED BY THE TRIAL ZERO Z=   .151 DEG. (2-THETA - Z)"},
  };
  for (const Case& c : cases) {
    RecheckRun run;
    // The flag is set along with the value, so that a zero can be told from none given.
    run.change.zero_given = true;
    run.change.zero = c.zero;
    execute_run(c.text, "in.dat", run, {});
    ASSERT_TRUE(run.finished) << c.what << run.error;
    const recheck_test::ProgramRun typed = run_text(c.typed, "typed");
    ASSERT_EQ(typed.rc, 0) << c.what;
    const std::vector<std::string> listing = lines_of(run.full_listing);
    ASSERT_GT(listing.size(), 40u);
    EXPECT_EQ(listing[2 + 38], c.line) << c.what;
    // A recheck run's listing ends without the time line, which only the whole program writes, so
    // it is added before comparing with the typed run.
    EXPECT_EQ(after_echo(run.full_listing + kTimeLine, 38), after_echo(typed.full, 38)) << c.what;
    // The card's ZERO does the same in a classic run.
    char card[32];
    std::snprintf(card, sizeof card, "ZERO=%.3f", c.zero);
    const recheck_test::ProgramRun keyed = run_text(with_cards(c.text, card), "keyed");
    ASSERT_EQ(keyed.rc, 0) << c.what << keyed.errors;
    EXPECT_EQ(after_echo(keyed.full, 38), after_echo(typed.full, 38)) << c.what;
    // A zero from the card is announced without the word TRIAL, so the two sources can be told
    // apart in a listing.
    EXPECT_NE(keyed.full.find(" THE 2-THETA VALUES ARE CORRECTED BY THE ZERO Z="), std::string::npos);
  }
}

TEST(ZeroRuns, KeywordsOnTheCard) {
  struct Case {
    const char* what;
    const char* cards;
    int rc;
    const char* message;
  };
  // The limits themselves are permitted, as ZERO=-1. shows. Its empty message is found in any
  // text, so for that case only the return code decides.
  const Case cases[] = {
      {"ZERO above its range", "ZERO=1.5", 1, "ZERO=1.5 is outside its range from -1 to 1"},
      {"ZERO below its range", "ZERO=-1.01", 1, "ZERO=-1.01 is outside its range from -1 to 1"},
      {"ZEROFIT is a switch", "ZEROFIT=2", 1, "ZEROFIT=2 is outside its range 0 to 1"},
      {"ZERO at its limit", "ZERO=-1.", 0, ""},
  };
  for (const Case& c : cases) {
    const recheck_test::ProgramRun r = run_text(with_cards(sample_text("mcm_cdwo4"), c.cards), "card");
    EXPECT_EQ(r.rc, c.rc) << c.what;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.what << ": " << r.errors;
  }
  // A d list has no zero: ZERO changes nothing.
  std::string d_text = with_values(sample_text("mcm_y2o3"), [](float v) {
    // Here v is 2-theta in degrees, and pi / 360 halves it and turns it into radians in one step.
    // The result is d = wavelength / (2 sin(theta)).
    return static_cast<float>(1.54056 / (2.0 * std::sin(static_cast<double>(v) * 3.14159265358979 / 360.0)));
  });
  // The values are now d spacings, and the card has to say so, or they would be read as angles.
  d_text.replace(d_text.find("CHOICE=3"), 8, "CHOICE=4");
  const recheck_test::ProgramRun plain = run_text(d_text, "plain");
  const recheck_test::ProgramRun zeroed = run_text(with_cards(d_text, "ZERO=0.2"), "zeroed");
  EXPECT_EQ(zeroed.full, plain.full);
}

TEST(ZeroRuns, ANotDoubtfulResultGetsAShortZeroSection) {
  const std::string text = with_cards(sample_text("dev_001"), "MONO=130");
  const recheck_test::ProgramRun plain = run_text(text, "plain");
  const recheck_test::ProgramRun r = run_text(with_cards(text, "RECHECK=1"), "zero");
  ASSERT_EQ(r.rc, 0);
  const std::string heading = "\n ***** ZERO POINT OF THE 2-THETA LIST *****\n";
  // Both listings get the section, and up to its heading each must be the same as without RECHECK.
  for (const auto& [with, without] : {std::pair{r.full, plain.full}, std::pair{r.condensed, plain.condensed}}) {
    const std::size_t at = with.find(heading);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(with.substr(0, at) + kTimeLine, without);
    const std::string section = with.substr(at);
    // No recheck was due, so the section stands by itself and must not speak of runs that were
    // never made.
    EXPECT_EQ(section.find("RECHECK"), std::string::npos);
    EXPECT_NE(section.find("\n ZERO ESTIMATE FROM LINE PAIRS (2TH-OBS = 2TH-TRUE + Z): "), std::string::npos);
    // The estimate is still made and printed, but a zero that small gives no trial run.
    EXPECT_NE(section.find("\n NO TRIAL ZERO: THE LIST LOOKS UNSHIFTED\n"), std::string::npos);
    EXPECT_NE(section.find("\n ZERO REFINED WITH THE CELL (START"), std::string::npos);
    EXPECT_NE(section.find("\n CELL REFINED WITH THE ZERO: CUBIC\n   A=   9.09519 "), std::string::npos);
    // A synthetic list without a zero: the refined zero is below .01 and the
    // accepted cell stays the answer.
    EXPECT_EQ(section.find("IS THE ANSWER"), std::string::npos);
    EXPECT_NE(section.find("\n ***** END OF ZERO POINT *****\n\n" + std::string(kTimeLine)), std::string::npos);
  }
  // The short section adds nothing to the screen, unlike a recheck with its progress lines.
  EXPECT_EQ(r.screen, plain.screen);
}

class ZeroRecheck : public ProgramRun {
 protected:
  // Runs the program on the corundum list with the given cards and returns its JSON report. Each
  // call writes to the same file names, so a test has to read the listings it wants before it
  // calls again.
  nlohmann::json run_json(const std::string& cards) {
    write("in.dat", with_cards(sample_text("cono_alumina_cuka1"), cards));
    EXPECT_EQ(run({file("in.dat"), file("full.lis"), file("short.lis"), "--json", file("r.json")}), 0);
    return nlohmann::json::parse(slurp(file("r.json")));
  }
};

TEST_F(ZeroRecheck, CorundumGetsItsCellFromTheTrialZero) {
  const nlohmann::json one = run_json("RECHECK=1, JOBS=1");
  const std::string condensed = slurp(file("short.lis"));
  const std::string full = slurp(file("full.lis"));
  EXPECT_EQ(run_json("RECHECK=1, JOBS=8").dump(), one.dump());
  EXPECT_EQ(slurp(file("short.lis")), condensed);
  // Nothing accepted as given; the one trial zero's run finds the cell.
  EXPECT_NE(condensed.find(" ***** RECHECK: NO CELL WAS ACCEPTED *****"), std::string::npos);
  EXPECT_NE(condensed.find("\n   1 TRIAL ZERO Z=  .151         HEXAGONAL      4.761   4.761  12.997"
                           "  90.000  90.000 120.000   255.09   100  0\n"),
            std::string::npos);
  EXPECT_NE(condensed.find(" STAGES 1 AND 2 NOT NEEDED: THE CELL CHOSEN AFTER THE TRIAL ZEROS IS NOT DOUBTFUL\n"),
            std::string::npos);
  EXPECT_NE(condensed.find("    M   ZERO\n   1   1 HEXAGONAL "), std::string::npos);
  EXPECT_NE(condensed.find(" ZERO ESTIMATE FROM LINE PAIRS (2TH-OBS = 2TH-TRUE + Z): Z=   .1509 DEG. FROM   6 PAIRS\n"
                           " TRIAL ZEROS:   .151\n"),
            std::string::npos);
  EXPECT_NE(full.find(" ***** RECHECK RUN  1: TRIAL ZERO Z=  .151 *****\n"), std::string::npos);
  EXPECT_NE(full.find(" THE 2-THETA VALUES ARE CORRECTED BY THE TRIAL ZERO Z=   .151 DEG. (2-THETA - Z)\n"),
            std::string::npos);
  // The chosen cell is refined on the corrected list.
  const std::string block = condensed.substr(condensed.find(" THE CHOSEN CELL, REFINED"));
  EXPECT_NE(block.find("   A =  4.760678"), std::string::npos);
  EXPECT_NE(block.find(" M( 20)= 100"), std::string::npos);

  const nlohmann::json& p = one["problems"][0];
  const nlohmann::json& z = p["zero_point"];
  EXPECT_EQ(z["convention"], "two_theta_obs = two_theta_true + zero");
  EXPECT_EQ(z["model"], "constant");
  EXPECT_NEAR(z["estimate"]["zero_deg"].get<double>(), 0.1509, 1e-9);
  EXPECT_EQ(z["estimate"]["pairs"], 6);
  EXPECT_NEAR(z["trial_zero_deg"].get<double>(), 0.151, 1e-12);
  EXPECT_TRUE(z["given_zero_deg"].is_null());
  const nlohmann::json& r = p["recheck"];
  EXPECT_EQ(r["runs"][0]["stage"], 0);
  EXPECT_NEAR(r["runs"][0]["trial_zero_deg"].get<double>(), 0.151, 1e-12);
  EXPECT_NEAR(r["candidates"][0]["zero_deg"].get<double>(), 0.151, 1e-12);
  EXPECT_EQ(p["recheck_chosen_cell"]["system"], "hexagonal");
  // The zero refined with the chosen cell, in the listing and the JSON.
  EXPECT_NE(condensed.find(" ZERO REFINED WITH THE CELL (START   .201): Z=   .1400 DEG., E.S.D.  .0032, FROM  38 LINES"
                           " AND 2 CELL PARAMETERS\n CELL REFINED WITH THE ZERO: HEXAGONAL\n"
                           "   A=   4.76033 B=   4.76033 C=  12.99535 AL=  90.000 BE=  90.000 GA= 120.000"
                           " VOLUME=    255.03\n"
                           "   ON THE CORRECTED LIST: M(20)= 120 UNINDEXED AMONG THE FIRST 20=  0\n"
                           " THE CELL REFINED WITH THE ZERO IS THE ANSWER (|Z| OF .01 OR MORE AND 2 E.S.D.)\n"),
            std::string::npos);
  const nlohmann::json& f = z["refined"];
  EXPECT_NEAR(f["zero_deg"].get<double>(), 0.14, 0.0005);
  EXPECT_NEAR(f["sigma_deg"].get<double>(), 0.0032, 0.0001);
  EXPECT_EQ(f["lines_used"], 38);
  EXPECT_EQ(f["system"], "hexagonal");
  EXPECT_NEAR(f["cell"][0].get<double>(), 4.7603, 0.0001);
  EXPECT_NEAR(f["cell"][2].get<double>(), 12.9953, 0.0001);
  EXPECT_NEAR(f["cell"][5].get<double>(), 120.0, 1e-9);
  EXPECT_NEAR(f["volume"].get<double>(), 255.03, 0.01);
  EXPECT_EQ(f["m20"], 120);
  EXPECT_TRUE(f["answer"].get<bool>());
}

TEST_F(ZeroRecheck, NoZeroTreatmentWithZerofitOffOrAGivenZero) {
  const nlohmann::json off = run_json("RECHECK=1, ZEROFIT=0");
  // With ZEROFIT=0 neither an estimate nor a trial run may be left anywhere, and the report has
  // null for the whole zero point.
  EXPECT_EQ(slurp(file("full.lis")).find("TRIAL ZERO"), std::string::npos);
  EXPECT_EQ(slurp(file("short.lis")).find("ZERO ESTIMATE"), std::string::npos);
  EXPECT_TRUE(off["problems"][0]["zero_point"].is_null());
  // Without trial zeros the first run of the recheck belongs to stage 1.
  EXPECT_EQ(off["problems"][0]["recheck"]["runs"][0]["stage"], 1);

  // The zero given: run 0 is corrected and solves it; nothing is estimated.
  const nlohmann::json given = run_json("RECHECK=1, ZERO=0.151");
  // A zero on the card rules out the search for one, even though ZEROFIT is not switched off here.
  EXPECT_EQ(slurp(file("full.lis")).find("TRIAL ZERO"), std::string::npos);
  const nlohmann::json& p = given["problems"][0];
  // Run 0 itself accepts the hexagonal cell, the one that on the uncorrected list took a trial
  // zero to find.
  EXPECT_TRUE(p["outcome"]["accepted"].get<bool>());
  EXPECT_EQ(p["accepted_cell"]["system"], "hexagonal");
  // The tolerance is wider than the 1e-12 used for the trial zero, because real keywords are kept
  // as float and .151 has no exact float.
  EXPECT_NEAR(p["zero_point"]["given_zero_deg"].get<double>(), 0.151, 1e-6);
  // The zero point is still reported, unlike with ZEROFIT=0, but its estimate and trial zero are
  // null.
  EXPECT_TRUE(p["zero_point"]["estimate"].is_null());
  EXPECT_TRUE(p["zero_point"]["trial_zero_deg"].is_null());
}

// No two line pairs of this list agree, so its trial zeros are the grid; the
// card as given finds nothing on any grid list, and the cell needs the
// two-volume mode of stage 1 on a corrected list. Shifted by .120, a grid
// zero, stage 1 on that list finds the unshifted list's cell.
TEST(ZeroRuns, WithNoCandidateOnTheGridStageOneRunsOnEveryGridList) {
  const std::string text = with_cards(
      with_values(sample_text("mcm_nh4_2ni_so4_2_6h2o"), [](float v) { return corrected(v, -0.12); }),
      "RECHECK=1, JOBS=4");
  const recheck_test::ProgramRun r = run_text(text, "grid");
  ASSERT_EQ(r.rc, 0) << r.errors;
  const std::string& c = r.condensed;
  EXPECT_NE(c.find(" TRIAL ZEROS (GRID):   .060  -.060   .120  -.120   .180  -.180\n"
                   " NO CANDIDATE ON THE GRID: STAGE 1 RAN ON THE LIST AS GIVEN AND ON EACH GRID ZERO'S\n"),
            std::string::npos);
  // Stage 1 on the list as given, then on each grid zero's list in grid order.
  EXPECT_NE(c.find("\n   6 TRIAL ZERO Z= -.180         NO CELL ACCEPTED\n"
                   "   7 VOL=-|VOL|, MERIT=20        NO CELL ACCEPTED\n"
                   "   8 D1 AND D2 DOUBLED, MERIT=20 NO CELL ACCEPTED\n"
                   "   9 VOL=-|VOL|, MERIT=20, Z=  .060 MONOCLINIC "),
            std::string::npos);
  EXPECT_NE(c.find("\n  13 VOL=-|VOL|, MERIT=20, Z=  .120 MONOCLINIC     9.188  12.472   6.241  90.000 106.917"
                   "  90.000   684.26    36  0\n"),
            std::string::npos);
  EXPECT_NE(c.find("\n  20 D1 AND D2 DOUBLED, MERIT=20, Z= -.180 NO CELL ACCEPTED\n"
                   " STAGE 2 NOT NEEDED: THE CELL CHOSEN AFTER STAGE 1 IS NOT DOUBTFUL\n"),
            std::string::npos);
  EXPECT_NE(c.find(" CHOSEN: CANDIDATE  2 FROM RUN 13, "), std::string::npos);
  // The screen's count: 6 trial zeros and stage 1 on each of their lists, 10 runs of
  // stages 1 and 2, 8 of stage 3, 1 of stage 4, 12 of each of stages 5 and 6.
  EXPECT_NE(r.screen.find("RECHECK: NO CELL WAS ACCEPTED, UP TO 61 MORE RUNS"), std::string::npos);
}

}  // namespace
}  // namespace korva
