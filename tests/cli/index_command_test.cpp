/*
 * Runs the program with real arguments and files and checks its exit status, screen, error text,
 * listings and JSON. Tests write a peak list into the fixture's directory or take a bundled one,
 * run the index command on it, and compare the outcome with fixed texts or with the classic
 * three-name form given the same values. The Y2O3 lines are held as 2-theta and rewritten by
 * in_unit for the other units. screen_ and errors_ are read after the run they belong to, and the
 * screen is copied where a later run follows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "report/line.hpp"
#include "run_fixture.hpp"

namespace korva {
namespace {

using nlohmann::json;

// The Y2O3 pattern (2-theta, lambda 1.540560), 20 lines.
const double kY2O3[] = {16.7043, 20.5342, 26.3107, 29.1750, 31.5608, 33.8068, 35.9229,
                        37.9395, 39.8644, 41.7163, 43.5050, 46.9160, 48.5448, 50.1414,
                        51.6925, 53.2250, 54.7216, 56.1910, 57.6349, 59.0564};
// The same wavelength as the 1.54056 given to --wave and on the WAVE card, so a spacing made here
// from 2-theta leads the program back to the angle it came from.
constexpr double kWave = 1.540560;
constexpr double kPi = 3.14159265358979;

// The value of a 2-theta line in another unit, written with enough digits.
std::string in_unit(double tth, const std::string& unit) {
  // tth is the full angle in degrees, while Bragg's law takes half of it, in radians for std::sin.
  const double th = tth / 2.0 * kPi / 180.0;
  // Bragg's law in first order: for 16.7043 degrees theta is 8.35215, its sine 0.14526, and d =
  // 1.54056 / 0.29051 = 5.303 A.
  const double d = kWave / (2.0 * std::sin(th));
  char buf[64];
  if (unit == "2theta") std::snprintf(buf, sizeof buf, "%.6f", tth);
  if (unit == "theta") std::snprintf(buf, sizeof buf, "%.6f", tth / 2.0);
  if (unit == "d") std::snprintf(buf, sizeof buf, "%.6f", d);
  if (unit == "q") std::snprintf(buf, sizeof buf, "%.6f", 2.0 * kPi / d);
  // Eight decimals instead of six because these values are small: the first line gives about
  // 0.0211, of which six decimals would keep only five significant digits.
  if (unit == "sin2") std::snprintf(buf, sizeof buf, "%.8f", std::sin(th) * std::sin(th));
  return buf;
}

// CHOICE number that tells the classic input which quantity its lines hold. d and q share 4, since
// classic_equivalent has already turned q into d. A unit not named here also falls to 4, so a new
// unit needs its own branch.
int choice_of(const std::string& unit) {
  return unit == "sin2" ? 0 : unit == "theta" ? 2 : unit == "2theta" ? 3 : 4;
}

// Adds to ProgramRun a JSON reader and a writer of classic input, so that a test can run one peak
// list both ways and compare the results.
class IndexCommand : public ProgramRun {
 protected:
  // Text that is not valid JSON makes parse throw, which fails the test that asked for the file.
  json read_json(const std::string& name) { return json::parse(slurp(file(name))); }

  // The classic input with the same values (q as d = 2 pi / q) and the
  // keywords the index command adds by default.
  std::string classic_equivalent(const std::string& unit) {
    std::string text = "EQUIVALENT\n";
    int n = 0;
    for (double tth : kY2O3) {
      std::string v = in_unit(tth, unit);
      // The index command sees q already rounded to six decimals, so d is computed from that text
      // and not from the unrounded angle. Both runs then start from the same value, apart from the
      // rounding of d to nine decimals.
      if (unit == "q") {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.9f", 2.0 * kPi / std::stod(v));
        v = buf;
      }
      // The value is right-aligned in 16 characters, followed by three blanks and the running
      // number in 4: 23 characters and the line end, well within the buffer.
      char line[80];
      std::snprintf(line, sizeof line, "%16s   %4d\n", v.c_str(), ++n);
      text += line;
    }
    // The zero row stands between the last peak and the keyword card. MONO=130 is on the card
    // because the index command sets it when no search depth is chosen.
    return text + "        0.000000\nCHOICE=" + std::to_string(choice_of(unit)) +
           ", WAVE=1.54056, MONO=130, END*\n";
  }
};

// Each shape of the same peak list indexes to the cell of the classic
// input with the same values.
TEST_F(IndexCommand, PeakListShapesIndexToTheClassicCell) {
  // One way of writing the peak list. unit decides both how in_unit writes the positions and which
  // CHOICE the classic file gets, so it must agree with the --unit among the options; 2theta needs
  // no such option.
  struct Shape {
    const char* what;
    const char* unit;
    std::string header;
    // A plain function pointer, so the lambdas in the table cannot capture anything: what a row
    // needs must come in through value and n.
    std::string (*row)(const std::string& value, int n);
    std::vector<std::string> options;
    bool shuffled;
  };
  const std::vector<Shape> shapes = {
      {"one column of 2-theta",
       "2theta",
       "",
       [](const std::string& v, int) { return v + "\n"; },
       {},
       false},
      {"blanks with comments, header and intensities",
       "2theta",
       "# peak search output\n\n! sample Y2O3\n2theta  intensity\n",
       [](const std::string& v, int n) {
         return "  " + v + "   " + std::to_string(1000 - 10 * n) + "\n";
       },
       {},
       false},
      {"CSV, position in column 2, unsorted",
       "2theta",
       "No,2Theta,d,Int\n",
       [](const std::string& v, int n) {
         // The position sits between a running number and a constant 0.0 under the heading d, so
         // reading a wrong column would not give the cell. The rows also end in CR LF, unlike
         // those of the other shapes.
         return std::to_string(n) + "," + v + ",0.0," + std::to_string(n) + "\r\n";
       },
       {"--column", "2"},
       true},
      {"semicolons and ; comments",
       "2theta",
       "; exported\n",
       [](const std::string& v, int n) { return v + ";" + std::to_string(n) + ";\n"; },
       {},
       false},
      {"theta",
       "theta",
       "",
       [](const std::string& v, int) { return v + "\n"; },
       {"--unit", "theta"},
       false},
      {"d spacings, tab separated",
       "d",
       "d\tI\n",
       [](const std::string& v, int n) { return v + "\t" + std::to_string(n) + "\n"; },
       {"--unit", "d"},
       true},
      {"q", "q", "", [](const std::string& v, int) { return v + "\n"; }, {"--unit", "q"}, false},
      {"sin2(theta)",
       "sin2",
       "",
       [](const std::string& v, int) { return v + "\n"; },
       {"--unit", "sin2"},
       false},
  };
  write("classic_ref.dat", "");
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.what);
    std::vector<std::string> rows;
    int n = 0;
    for (double tth : kY2O3) rows.push_back(s.row(in_unit(tth, s.unit), ++n));
    if (s.shuffled) {
      // Exchanges neighbours: peak 1 with 2, 3 with 4 and so on. rows[3] is then the third peak,
      // and its copy goes to the end of the file, away from its twin, so a merge that compared
      // only neighbouring rows in file order would miss it.
      for (std::size_t k = 0; k + 1 < rows.size(); k += 2) std::swap(rows[k], rows[k + 1]);
      rows.push_back(rows[3]);  // and one exact duplicate
    }
    std::string text = s.header;
    for (const std::string& r : rows) text += r;
    write("peaks.txt", text);
    std::vector<std::string> args = {"index",   file("peaks.txt"), "--wave",
                                     "1.54056", "--json",          file("index.json")};
    args.insert(args.end(), s.options.begin(), s.options.end());
    // An ASSERT, because the comparison below has nothing to read if this run fails.
    ASSERT_EQ(run(args), 0) << errors_.str();
    if (s.shuffled) EXPECT_NE(errors_.str().find("1 duplicate line merged"), std::string::npos);

    write("classic.dat", classic_equivalent(s.unit));
    ASSERT_EQ(
        run({file("classic.dat"), file("c.lis"), file("c.short"), "--json", file("classic.json")}),
        0)
        << errors_.str();

    const json a = read_json("index.json")["problems"][0];
    const json b = read_json("classic.json")["problems"][0];
    ASSERT_TRUE(a["outcome"]["accepted"].get<bool>());
    ASSERT_TRUE(b["outcome"]["accepted"].get<bool>());
    EXPECT_EQ(a["accepted_cell"]["system"], "cubic");
    // For q the two runs read differently rounded texts, q to six decimals and d to nine, so a may
    // differ slightly and M20 is not compared. For the other units both runs read the same digits,
    // and a tolerance of 0 demands the same a.
    const double tol = std::string(s.unit) == "q" ? 1e-4 : 0.0;
    EXPECT_NEAR(a["accepted_cell"]["cell"]["a"].get<double>(),
                b["accepted_cell"]["cell"]["a"].get<double>(), tol);
    // Agreement alone would also hold if both runs found the same wrong cell, so a is checked
    // against the expected 10.60 A as well.
    EXPECT_NEAR(a["accepted_cell"]["cell"]["a"].get<double>(), 10.60, 0.01);
    if (tol == 0.0) EXPECT_EQ(a["accepted_cell"]["M20"], b["accepted_cell"]["M20"]);
  }
}

// The input file --write-input leaves, run the classic way, gives the
// listings of the index run byte for byte.
TEST_F(IndexCommand, WrittenInputRerunsToTheSameListings) {
  std::string text = "2theta,I\n";
  for (double tth : kY2O3) text += in_unit(tth, "2theta") + ",100\n";
  write("y.csv", text);
  // The options end up on the written card: --anode Cu as WAVE=1.5405981, --merit as MERIT=12, and
  // the --card items after the keywords the command sets itself. Without -o the listings take the
  // stem of the peak list, y.lis and y.short.
  ASSERT_EQ(run({"index", file("y.csv"), "--anode", "Cu", "--card", "NIX=2, D1=0.00025", "--merit",
                 "12", "--write-input", file("y.dat")}),
            0)
      << errors_.str();
  const std::string screen = screen_.str();
  EXPECT_NE(
      screen.find(" LISTINGS: " + file("y.lis") + " (FULL), " + file("y.short") + " (CONDENSED)\n"),
      std::string::npos);
  // The expected text is 26 characters long with its line end, so this compares the very end of
  // the screen and fails if anything is printed after it.
  EXPECT_EQ(screen.substr(screen.size() - 26), "SUCCESSFUL END OF KORVA90\n");
  const std::string input = slurp(file("y.dat"));
  // Pins the order of the keywords and the line break: the card is split between two items, so D1
  // starts the second line whole.
  EXPECT_NE(
      input.find(
          "CHOICE=3, WAVE=1.5405981, MERIT=12, MONO=130, RECHECK=1, NIX=2,\nD1=0.00025, END*\n"),
      std::string::npos)
      << input;
  // New names for this run keep y.lis and y.short as the index run left them, so that both pairs
  // can be compared.
  ASSERT_EQ(run({file("y.dat"), file("again.lis"), file("again.short")}), 0) << errors_.str();
  EXPECT_EQ(slurp(file("again.lis")), slurp(file("y.lis")));
  EXPECT_EQ(slurp(file("again.short")), slurp(file("y.short")));
  // Two equal listings could both lack the required figure, so its presence is checked too: the 12
  // of --merit must reach the listing.
  EXPECT_NE(slurp(file("y.short")).find(" FIGURE OF MERIT REQUIRED=   12"), std::string::npos);
}

// index rechecks a doubtful result unless told not to; the listings then
// hold the recheck section and the JSON its runs and candidates, while the
// accepted cell stays run 0's. The input written reruns to the same results.
TEST_F(IndexCommand, RecheckIsOnByDefault) {
  // Twenty lines whose accepted cell has an M20 of only 12, which sets off the recheck. The run
  // numbers, figures and texts expected below belong to exactly these values, so a changed line
  // may need new expectations.
  const double cdwo4[] = {15.081, 17.583, 23.279, 28.995, 29.555, 30.506, 35.452,
                          35.685, 38.941, 39.366, 39.985, 42.381, 43.211, 46.459,
                          47.411, 47.648, 50.079, 50.404, 50.765, 51.471};
  std::string text;
  for (double tth : cdwo4) text += in_unit(tth, "2theta") + "\n";
  write("cdwo4.txt", text);
  struct Case {
    const char* what;
    std::vector<std::string> options;
    bool recheck;
  };
  // The first two cases expect identical results, so the number of threads must change neither the
  // accepted cell nor the choice of the recheck.
  const std::vector<Case> cases = {
      {"default", {}, true},
      {"one thread", {"--jobs", "1"}, true},
      {"switched off", {"--no-recheck"}, false},
  };
  // Null until the first case fills it. The later cases must then give the same accepted cell, so
  // the comparison runs across cases and holds trivially in the first.
  json accepted;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"index",  file("cdwo4.txt"), "--wave",        "1.54056",
                                     "--json", file("i.json"),    "--write-input", file("i.dat")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(run(args), 0) << errors_.str();
    const std::string screen = screen_.str();
    const std::string condensed = slurp(file("cdwo4.short"));
    // 12 is the M20 of the accepted cell and 30 the figure it is measured against. The checks
    // below equate finding a text with c.recheck, so with --no-recheck the same text must be
    // absent.
    const std::string heading = " ***** RECHECK: M(20) OF THE ACCEPTED CELL   12 < 30 *****\n";
    EXPECT_EQ(condensed.find(heading) != std::string::npos, c.recheck);
    EXPECT_EQ(slurp(file("cdwo4.lis")).find(heading) != std::string::npos, c.recheck);
    // Run 1 is the trial zero's; the doubled tolerances of run 3 settle it.
    EXPECT_EQ(screen.find(" RECHECK: CHOSEN A MONOCLINIC CELL FROM RUN  3\n") != std::string::npos,
              c.recheck);
    const json p = read_json("i.json")["problems"][0];
    if (accepted.is_null()) accepted = p["accepted_cell"];
    EXPECT_EQ(p["accepted_cell"], accepted);  // run 0's, with or without the recheck
    EXPECT_EQ(p["accepted_cell"]["M20"], 12);
    if (c.recheck) {
      const json& r = p["recheck"];
      // The list holds the reruns without run 0, so run 1 is at index 0 and run 3 at index 2. The
      // ASSERT guards the indexing that follows.
      ASSERT_EQ(r["runs"].size(), 3u);
      EXPECT_EQ(r["runs"][0]["stage"], 0);
      EXPECT_EQ(r["runs"][2]["change"], "D1 AND D2 DOUBLED, MERIT=20");
      // M20 is 59 in run 3 against 12 in run 0, in line with the choice of run 3 checked below.
      EXPECT_EQ(r["runs"][2]["accepted_cell"]["M20"], 59);
      ASSERT_GE(r["candidates"].size(), 2u);
      EXPECT_EQ(r["candidates"][0]["run"], 0);  // run 0's accepted cell comes first
      EXPECT_EQ(r["choice"]["run"], 3);
      EXPECT_NEAR(p["recheck_chosen_cell"]["cell"]["a"].get<double>(), 5.0703, 1e-4);
      // Builds the listing's text from the JSON value, with a in 10 characters and six decimals,
      // so the two outputs must agree to the last printed digit.
      EXPECT_NE(
          condensed.find(
              (Line() << "   A =" << F(10, 6, p["recheck_chosen_cell"]["cell"]["a"].get<float>()))
                  .str()),
          std::string::npos);
    } else {
      // With the recheck off both keys are expected with a null value, not left out: p is const,
      // and [] on a const json object needs the key to exist.
      EXPECT_TRUE(p["recheck"].is_null());
      EXPECT_TRUE(p["recheck_chosen_cell"].is_null());
      EXPECT_EQ(screen.find("RECHECK"), std::string::npos);
    }

    // The written input, run the classic way, gives the same listings and
    // JSON, but that its wavelength comes from its card, not the option.
    ASSERT_EQ(run({file("i.dat"), file("c.lis"), file("c.short"), "--json", file("c.json")}), 0)
        << errors_.str();
    EXPECT_EQ(slurp(file("c.lis")), slurp(file("cdwo4.lis")));
    EXPECT_EQ(slurp(file("c.short")), condensed);
    // Copies that can be changed, because wavelength_source, which has to differ, is erased before
    // everything else is compared as a whole. The wavelength itself stays in that comparison.
    json classic = read_json("c.json")["problems"], index = read_json("i.json")["problems"];
    EXPECT_EQ(classic[0]["parameters"]["wavelength_source"], "file");
    EXPECT_EQ(index[0]["parameters"]["wavelength_source"], "option");
    EXPECT_EQ(index[0]["parameters"]["wavelength"], classic[0]["parameters"]["WAVE"]);
    classic[0]["parameters"].erase("wavelength_source");
    index[0]["parameters"].erase("wavelength_source");
    EXPECT_EQ(classic, index);
  }
}

// Checks how options and --card items combine into the keyword card, read back from the file that
// --write-input leaves.
TEST_F(IndexCommand, SearchDepthOptions) {
  std::string text;
  for (double tth : kY2O3) text += in_unit(tth, "2theta") + "\n";
  write("y.txt", text);
  struct Case {
    std::vector<std::string> options;
    const char* card;
  };
  // Without a depth option MONO=130 is set; --no-mono gives MONO=0, --tric gives TRIC=1, and
  // --thorough a negative VOL, -2000 unless --vol gives the size, so 900 becomes -900. A VOL on
  // --card is made negative too but keeps its place among the card items. A MONO on --card
  // replaces the default, and an END* typed there is not doubled. The forms --jobs 4 and --jobs=4
  // give the same card.
  const std::vector<Case> cases = {
      {{}, "CHOICE=3, MONO=130, RECHECK=1, END*"},
      {{"--no-mono"}, "CHOICE=3, MONO=0, RECHECK=1, END*"},
      {{"--tric"}, "CHOICE=3, TRIC=1, RECHECK=1, END*"},
      {{"--thorough"}, "CHOICE=3, VOL=-2000., RECHECK=1, END*"},
      {{"--thorough", "--vol", "900"}, "CHOICE=3, VOL=-900., RECHECK=1, END*"},
      {{"--thorough", "--card", "VOL=1500"}, "CHOICE=3, RECHECK=1, VOL=-1500, END*"},
      {{"--card", "MONO=120,END*", "--cem", "30"}, "CHOICE=3, CEM=30., RECHECK=1, MONO=120, END*"},
      {{"--no-recheck"}, "CHOICE=3, MONO=130, END*"},
      {{"--jobs", "4", "--no-mono"}, "CHOICE=3, MONO=0, RECHECK=1, JOBS=4, END*"},
      {{"--jobs=4", "--no-mono"}, "CHOICE=3, MONO=0, RECHECK=1, JOBS=4, END*"},
      {{"--thorough", "--vol=900", "--wave=1.54056"},
       "CHOICE=3, WAVE=1.54056, VOL=-900., RECHECK=1, END*"},
      {{"--jobs", "0", "--no-recheck"}, "CHOICE=3, MONO=130, JOBS=0, END*"},
      {{"--card", "RECHECK=0"}, "CHOICE=3, MONO=130, RECHECK=0, END*"},
      {{"--zero", "-0.12"}, "CHOICE=3, MONO=130, RECHECK=1, ZERO=-0.12, END*"},
      {{"--no-zero", "--zero", "+0.05"}, "CHOICE=3, MONO=130, RECHECK=1, ZERO=0.05, ZEROFIT=0, END*"},
  };
  for (const Case& c : cases) {
    // The input file goes beside the peak list while -o sends the listings into out, so the two
    // destinations are tested apart.
    std::vector<std::string> args = {"index",       file("y.txt"), "--write-input",
                                     file("y.dat"), "-o",          file("out/y")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    // Made before the run so that the listings have somewhere to go; when the directory already
    // exists the call does nothing, so the loop can repeat it.
    std::filesystem::create_directories(dir_ / "out");
    ASSERT_EQ(run(args), 0) << errors_.str();
    const std::string input = slurp(file("y.dat"));
    // The zero row is 17 characters long with its line end, so the substring starts at the card.
    // Comparing all the rest of the file also catches an extra keyword or a trailing line.
    EXPECT_EQ(input.substr(input.rfind("        0.000000\n") + 17), std::string(c.card) + "\n");
    EXPECT_TRUE(std::filesystem::exists(file("out/y.short")));
  }
  ASSERT_EQ(run({"index", "--help"}), 0);
  for (const char* o : {"--no-mono", "--thorough", "--tric", "--no-recheck", "--jobs", "--json",
                        "--plot", "--unit", "--anode", "--zero", "--no-zero"}) {
    // Two blanks before and one after make the match exact: --no-zero cannot stand in for --zero,
    // nor a longer name for a shorter one.
    EXPECT_NE(screen_.str().find(std::string("  ") + o + " "), std::string::npos) << o;
  }
}

// Bad input: one line naming the file (and line) and the problem, exit
// status 1, and the peak list untouched.
TEST_F(IndexCommand, BadInputIsRefusedWithoutWritingOverInputs) {
  // Five valid peaks, so a case that uses them is refused for its options and not for its lines.
  // The SELECT case depends on their number: 6 is refused against a range of 1 to 5.
  const std::string peaks = "16.7043\n20.5342\n26.3107\n29.175\n31.5608\n";
  // text is the content of the peak list, options follow its name on the command line, and message
  // must occur in the error text. PEAKS, STEM and DIR in options and message stand for paths known
  // only at run time.
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> options;
    std::string message;
  };
  const std::string p = "PEAKS";
  // Evenly spaced points the peak search does not take as they are written.
  const auto scan = [](int points, double from, double step) {
    std::string text;
    // scan(120, 10.0, 0.02) runs from 10.00 to 12.38 with counts cycling from 100 to 106; a
    // negative step gives a descending scan.
    for (int k = 0; k < points; ++k)
      text += std::to_string(from + k * step) + " " + std::to_string(100 + k % 7) + "\n";
    return text;
  };
  const std::vector<Case> cases = {
      {"scan with decimal commas, which the profile readers do not read",
       [&] {
         // The counts are integers, so only the positions gain a comma.
         std::string t = scan(120, 10.0, 0.02);
         for (char& ch : t) ch = ch == '.' ? ',' : ch;
         return t;
       }(),
       {},
       "PEAKS: lines 1-120 are a measured pattern (120 evenly spaced points) the profile readers "
       "do not take as it is written; write it as columns of 2-theta and counts with decimal "
       "points"},
      {"descending scan",
       scan(2000, 60.0, -0.02),
       {},
       "PEAKS: lines 1-2000 are a measured pattern (2000 evenly spaced points, descending); the "
       "peak search reads a scan in ascending order: reverse the points"},
      {"a merged pattern of uneven steps written from high to low angles",
       [] {
         std::string t;
         // The step is chosen after ++k, so two steps of 0.05 are followed by one of 0.07: 60.00,
         // 59.95, 59.90, 59.83. The points descend without an even spacing, as the message says.
         double x = 60.0;
         for (int k = 0; k < 300; ++k, x -= k % 3 ? 0.05 : 0.07)
           t += std::to_string(x) + " " + std::to_string(100 + k % 7) + "\n";
         return t;
       }(),
       {},
       "PEAKS: lines 1-300 are a measured pattern (300 points at uneven steps, descending); the "
       "peak search reads a scan in ascending order: reverse the points"},
      {"a scan joined to another, written with decimal commas",
       [&] {
         std::string t = scan(150, 10.0, 0.02) + scan(150, 12.0, 0.02);
         for (char& ch : t) ch = ch == '.' ? ',' : ch;
         return t;
       }(),
       {},
       "PEAKS:151: the positions go back (12.0 after 12.98): two scans joined?"},
      {"malformed line", "16.7\n2O.5\n", {}, "PEAKS:2: column 1 is not a number: \"2O.5\""},
      {"non-physical line",
       "16.7\n200\n",
       {},
       "PEAKS:2: 2theta = 200 is outside the physical range (0 to 180 degrees)"},
      {"unknown unit",
       peaks,
       {"--unit", "2th"},
       "index: --unit \"2th\": unknown unit (use 2theta, theta, d, q or sin2)"},
      {"unknown anode",
       peaks,
       {"--anode", "W"},
       "index: --anode \"W\": unknown anode (use Cu, Co, Fe, Cr, Mo or Ag)"},
      {"bad wavelength",
       peaks,
       {"--wave", "-1"},
       "index: --wave \"-1\": expected a wavelength from 0.1 to 10 A"},
      {"wavelength out of range, = form",
       peaks,
       {"--wave=20"},
       "index: --wave \"20\": expected a wavelength from 0.1 to 10 A"},
      {"two wavelengths",
       peaks,
       {"--wave", "1.5", "--anode", "Mo"},
       "index: --wave and --anode both give the wavelength: give one"},
      {"unknown keyword",
       peaks,
       {"--card", "VOLUME=10"},
       "index: --card \"VOLUME=10\": unknown keyword \"VOLUME\" (keywords are in capitals)"},
      {"card value",
       peaks,
       {"--card", "NIX=1e2"},
       "index: --card \"NIX=1e2\": the value of NIX is not a number: \"1e2\""},
      {"card item",
       peaks,
       {"--card", "NIX"},
       "index: --card \"NIX\": \"NIX\" is not KEYWORD=value"},
      {"keyword twice",
       peaks,
       {"--vol", "100", "--card", "VOL=200"},
       "index: VOL is given twice (by --vol and --card)"},
      {"CHOICE on the card",
       peaks,
       {"--card", "CHOICE=4"},
       "index: --card: CHOICE is set by --unit"},
      {"two depths",
       peaks,
       {"--tric", "--no-mono"},
       "index: only one search depth can be given: --no-mono, --thorough or --tric"},
      {"option twice", peaks, {"--vol", "100", "--vol=200"}, "index: --vol is given twice"},
      {"flag with a value", peaks, {"--tric=1"}, "index: --tric takes no value"},
      {"value missing", peaks, {"--cem"}, "index: --cem needs a value"},
      {"column from 1", peaks, {"--column=0"}, "index: --column \"0\": expected a column number from 1"},
      {"jobs not a number",
       peaks,
       {"--jobs", "many"},
       "index: --jobs \"many\": expected a number of threads from 0 to 64 (0: the machine's)"},
      {"jobs out of range",
       peaks,
       {"--jobs", "65"},
       "index: --jobs \"65\": expected a number of threads from 0 to 64 (0: the machine's)"},
      {"negative jobs",
       peaks,
       {"--jobs", "-1"},
       "index: --jobs \"-1\": expected a number of threads from 0 to 64 (0: the machine's)"},
      {"jobs twice",
       peaks,
       {"--jobs", "2", "--card", "JOBS=3"},
       "index: JOBS is given twice (by --jobs and --card)"},
      {"recheck off and on",
       peaks,
       {"--no-recheck", "--card", "RECHECK=1"},
       "index: --no-recheck: RECHECK is also given by --card"},
      {"unknown separator",
       peaks,
       {"--separator", "pipe"},
       "index: --separator \"pipe\": expected blank, tab, comma or semicolon"},
      {"decimal commas between columns",
       peaks,
       {"--decimal-comma", "--separator", "comma"},
       "index: --decimal-comma: the commas cannot also separate the columns (--separator comma)"},
      {"column zero",
       peaks,
       {"--column", "0"},
       "index: --column \"0\": expected a column number from 1 or a header name"},
      {"zero out of range",
       peaks,
       {"--zero", "1.5"},
       "index: --zero \"1.5\": expected a zero in degrees 2theta from -1 to 1"},
      {"zero not a number",
       peaks,
       {"--zero", "0,1"},
       "index: --zero \"0,1\": expected a zero in degrees 2theta from -1 to 1"},
      {"zero twice",
       peaks,
       {"--zero", "0.1", "--card", "ZERO=0.2"},
       "index: ZERO is given twice (by --zero and --card)"},
      {"zero fit off and on",
       peaks,
       {"--no-zero", "--card", "ZEROFIT=1"},
       "index: --no-zero: ZEROFIT is also given by --card"},
      {"unknown option",
       peaks,
       {"--fast"},
       "index: unknown option \"--fast\" (see korva90 index --help)"},
      {"listing over the peak list",
       peaks,
       {"-o", "STEM"},
       "refusing to write the full listing over the peak list \"PEAKS\""},
      {"JSON over the peak list",
       peaks,
       {"--json", "PEAKS"},
       "refusing to write the JSON file over the peak list \"PEAKS\""},
      {"input file over the peak list",
       peaks,
       {"--write-input", "PEAKS"},
       "refusing to write the input file over the peak list \"PEAKS\""},
      {"plot over the listing",
       peaks,
       {"--plot", "STEM.lis"},
       "the full listing and the plot would be the same file \"STEM.lis\""},
      {"unwritable JSON",
       peaks,
       {"--json", "DIR/no/such/r.json"},
       "cannot write the JSON file \"DIR/no/such/r.json\""},
      {"card value out of range",
       peaks,
       {"--card", "USE=30"},
       "index: --card \"USE=30\": USE=30 is outside its range 0 to 20"},
      {"card integer beyond the card's limit",
       peaks,
       {"--card", "RECHECK=99999999999"},
       "index: --card \"RECHECK=99999999999\": the value of RECHECK is beyond what the keyword "
       "card can hold"},
      {"card value too long",
       peaks,
       {"--card", "D1=0.0000000000000001"},
       "index: --card \"D1=0.0000000000000001\": D1=0.0000000000000001 is too long"},
      {"density without molar weight",
       peaks,
       {"--card", "NIX=2, DENS=2.5"},
       "index: --card \"NIX=2, DENS=2.5\": DENS is given, so MOLW must be given"},
      {"SELECT beyond the lines",
       peaks,
       {"--card", "SELECT=6"},
       "index: --card \"SELECT=6\": SELECT=6 names no line: give 0 or a line number 1 to 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // -o STEM makes the full listing p.lis, so in that one case the peak list itself must be
    // called p.lis for the two to collide. The case is found by its what text, so rewording that
    // text would undo the collision.
    const std::string peak_name =
        std::string(c.what).find("listing over") != std::string::npos ? "p.lis" : "p.txt";
    write(peak_name, c.text);
    // Puts the real paths in place of the placeholders. Options and message both go through it, so
    // the expected text names the same files as the command line.
    const auto replace = [&](std::string s) {
      const std::pair<std::string, std::string> subst[] = {
          {"PEAKS", file(peak_name)}, {"STEM", file("p")}, {"DIR", dir_.string()}};
      for (const auto& [from, to] : subst) {
        // The search resumes behind the inserted path, so a path that itself contains the
        // placeholder is not replaced again and the loop ends.
        for (auto at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
          s.replace(at, from.size(), to);
      }
      return s;
    };
    std::vector<std::string> args = {"index", file(peak_name)};
    for (const std::string& o : c.options) args.push_back(replace(o));
    EXPECT_EQ(run(args), 1);
    const std::string err = errors_.str();
    // A single line end means a single message: a second complaint or a usage text would raise the
    // count.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.find("(as input file)"), std::string::npos) << err;
    EXPECT_NE(err.find(replace(c.message)), std::string::npos) << err;
    // rfind from position 0 can match only at the start of the text, so this tests the prefix.
    EXPECT_EQ(err.rfind("korva90: ", 0), 0u) << err;
    // Matters most for the cases that aim an output at the peak list: the refusal has to come
    // before anything is written there.
    EXPECT_EQ(slurp(file(peak_name)), c.text);
  }
}

TEST_F(IndexCommand, MoreThan99LinesKeepTheFirst99ByPosition) {
  std::string text;
  // Steps of 1.05 and 1.15 by turns: a peak list, not a measured pattern.
  for (int k = 0; k < 110; ++k) text += std::to_string(130.0 - k * 1.1 + (k % 2) * 0.05) + "\n";
  write("many.txt", text);
  run({"index", file("many.txt"), "--no-mono", "--write-input", file("many.dat")});
  EXPECT_NE(errors_.str().find("korva90: warning: " + file("many.txt") +
                               ": 110 lines; the first 99 by position are used, 11 left out"),
            std::string::npos)
      << errors_.str();
  const std::string input = slurp(file("many.dat"));
  EXPECT_NE(input.find("\n           10.15    110\n"),
            std::string::npos);  // lowest angle first, tagged by its line
  // 130.0 is the highest position and so among those left out; the point in the search text keeps
  // it from matching a plain keyword value of 130.
  EXPECT_EQ(input.find("130."), std::string::npos);
  // One title line, 99 peaks, the zero row and a keyword card that fits on one line.
  EXPECT_EQ(std::count(input.begin(), input.end(), '\n'), 1 + 99 + 1 + 1);
}

}  // namespace
}  // namespace korva

namespace korva {
namespace {

// The bundled peak lists of the README's quick start.
TEST_F(IndexCommand, BundledPeakListsIndex) {
  struct Case {
    const char* list;
    std::vector<std::string> options;
    const char* system;
    float a;
  };
  const Case cases[] = {
      {"y2o3_peaks.csv", {"--wave", "1.54056"}, "cubic", 10.60f},
      {"monoclinic_peaks.xy", {}, "monoclinic", 8.66f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    // KORVA_EXAMPLES is a macro holding the directory of the bundled lists. -o and --json point
    // into the fixture's directory, so these outputs do not land beside the lists.
    std::vector<std::string> args = {"index",  std::string(KORVA_EXAMPLES) + "/" + c.list,
                                     "-o",     file("out"),
                                     "--json", file("out.json")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(run(args), 0) << errors_.str();
    const json p = json::parse(slurp(file("out.json")))["problems"][0];
    ASSERT_TRUE(p["outcome"]["accepted"].get<bool>());
    EXPECT_EQ(p["accepted_cell"]["system"], c.system);
    EXPECT_NEAR(p["accepted_cell"]["cell"]["a"].get<double>(), c.a, 0.01);
    // Columns are numbered from 1, so a number above 0 means that an intensity column was
    // recognised in the list.
    EXPECT_GT(json::parse(slurp(file("out.json")))["peak_list"]["intensity_column"].get<int>(), 0);
  }
}

// The index screen shows what was read, what ran and the answer, without the
// classic notices; the listings keep them, and the classic three-name form
// of the same input keeps its screen as it was.
TEST_F(IndexCommand, ScreenLeavesOutTheClassicNotices) {
  const std::string list = std::string(KORVA_EXAMPLES) + "/y2o3_peaks.csv";
  ASSERT_EQ(run({"index", list, "--wave", "1.54056", "-o", file("y"), "--write-input",
                 file("y.dat")}),
            0)
      << errors_.str();
  const std::string screen = screen_.str();
  // Fragments of the notices, not whole lines, so that a notice is still caught if the text around
  // the fragment changes.
  const char* gone[] = {"DAVRIN",          "VAX/VMS",      "ORIGINAL VERSION",
                        "NORDAL VERSION",  "OPTIMIZED CODE", " ***** ",
                        "SHOULD NOT BE INCLUDED", "BASE LINE SETS", "TIMES SINE SQUARE",
                        "WILL BE SKIPPED"};
  for (const char* g : gone) EXPECT_EQ(screen.find(g), std::string::npos) << g << "\n" << screen;
  EXPECT_EQ(screen.rfind(" PEAK LIST " + list + ": LINES 4-23", 0), 0u) << screen;
  EXPECT_NE(screen.find("\n ** CUBIC TEST *"), std::string::npos) << screen;
  EXPECT_NE(screen.find("\n RESULT: CUBIC I (cI) A=10.60"), std::string::npos) << screen;
  EXPECT_NE(screen.find("\nSUCCESSFUL END OF KORVA90\n"), std::string::npos) << screen;
  // Line 6 is the second order of line 1: the note stays in both listings.
  const std::string note = " LINE NUMBER=  6 SHOULD NOT BE INCLUDED IN THE KORVA\n";
  EXPECT_NE(slurp(file("y.lis")).find(note), std::string::npos);
  EXPECT_NE(slurp(file("y.short")).find(note), std::string::npos);

  // No wavelength option is needed here, since the written input carries it on its card.
  ASSERT_EQ(run({file("y.dat"), file("c.lis"), file("c.short")}), 0) << errors_.str();
  const std::string classic = screen_.str();
  EXPECT_EQ(classic.rfind(" DAVRIN\"S KORVA90\n          FOR VAX/VMS SYSTEMS\n", 0), 0u);
  // note.c_str() points into note, which must live as long as this table is used. The last entry
  // is the result line, which both screens show.
  const char* kept[] = {"  OPTIMIZED CODE - VERSION JANUARY 1990 \n", note.c_str(),
                        " ***** YOU HAVE OBTAINED AN INTERESTING RESULT ! *****\n",
                        " ***** SAVE PAPER..DO NOT PRINT THE BIG OUTPUT FILE (*.KRV_OUT) . *****\n",
                        "\n RESULT: CUBIC I (cI) A=10.60"};
  for (const char* k : kept) EXPECT_NE(classic.find(k), std::string::npos) << k;
  // The notices are left out of the index screen only: the listings of both forms must be
  // identical.
  EXPECT_EQ(slurp(file("c.lis")), slurp(file("y.lis")));
  EXPECT_EQ(slurp(file("c.short")), slurp(file("y.short")));
}

}  // namespace
}  // namespace korva
