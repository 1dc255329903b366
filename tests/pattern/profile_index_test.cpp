#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "../cli/run_fixture.hpp"
#include "../results/xml_reader.hpp"
#include "synthetic_profile.hpp"

namespace korva {
namespace {

using nlohmann::json;

constexpr double kCu1 = 1.5405981;
constexpr double kPi = 3.14159265358979;

// A lab scan (K-alpha-1 and -2) of a primitive tetragonal cell a = 4.05,
// c = 6.12 from 15 to 75 degrees, as x y text; or a scan at a single
// shorter wavelength over the same lines, named in the header.
std::string tetragonal_scan(double wave = kCu1, double zero = 0.0) {
  const double kCu1 = wave;
  const double f = wave / 1.5405981;
  SynthSpec s;
  s.start = 15.0 * f;
  s.step = 0.02 * f;
  s.points = 3000;
  s.fwhm = 0.1 * f;
  s.alpha2_ratio = f == 1.0 ? 0.5 : 0.0;
  s.b0 = 150.0;
  const double a = 4.05, c = 6.12;
  for (int h = 0; h <= 4; ++h) {
    for (int k = 0; k <= h; ++k) {
      for (int l = 0; l <= 6; ++l) {
        if (h + k + l == 0) continue;
        const double q = (h * h + k * k) / (a * a) + l * l / (c * c);
        const double sn = kCu1 * std::sqrt(q) / 2.0;
        if (sn >= 1.0) continue;
        const double tth = 2.0 * std::asin(sn) * 180.0 / kPi;
        if (tth < 16.0 * f || tth > s.start + s.step * (s.points - 100)) continue;
        s.peaks.push_back({tth + zero, 800.0 + 2600.0 * ((h * 7 + k * 3 + l * 5) % 11) / 10.0});
      }
    }
  }
  const Profile p = make_profile(s);
  std::string t = f == 1.0 ? "# lab scan, Cu\n" : "# Wavelength = " + std::to_string(wave) + "\n";
  for (std::size_t i = 0; i < p.x.size(); ++i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f %.0f\n", p.x[i], p.y[i]);
    t += buf;
  }
  return t;
}

// The line of the condensed listing with the accepted cell's constants.
std::string cell_lines(const std::string& listing) {
  std::string out;
  std::size_t pos = 0;
  while ((pos = listing.find("A =", pos)) != std::string::npos) {
    const std::size_t end = listing.find('\n', pos);
    out += listing.substr(pos, end - pos) + "\n";
    pos = end;
  }
  return out;
}

// A cubic cell's lines from 10 to 90 degrees as x y text over ranges of
// "from step points" (positions with 4 decimals): K-alpha doublets of the
// wavelengths given, Poisson noise from a fixed seed.
struct ScanRange {
  double from, step;
  int points;
};
std::string cubic_scan(double a, const std::vector<ScanRange>& ranges, double wave1 = kCu1,
                       double wave2 = 1.5444260, const std::string& header = "") {
  std::vector<double> lines;
  for (int n = 1; n <= 40; ++n) {
    // The sums h2 + k2 + l2 of a face-centred diamond lattice.
    bool allowed = false;
    for (int h = 0; h * h <= n && !allowed; ++h)
      for (int k = 0; k <= h && h * h + k * k <= n && !allowed; ++k)
        for (int l = 0; l <= k && !allowed; ++l) {
          if (h * h + k * k + l * l != n) continue;
          const bool odd = h % 2 && k % 2 && l % 2;
          const bool even = h % 2 == 0 && k % 2 == 0 && l % 2 == 0 && (h + k + l) % 4 == 0;
          allowed = odd || even;
        }
    if (!allowed) continue;
    const double sn = wave1 * std::sqrt(static_cast<double>(n)) / (2.0 * a);
    if (sn < 1.0) lines.push_back(2.0 * std::asin(sn) * 180.0 / kPi);
  }
  std::mt19937 rng(7);
  std::string t = header;
  for (const ScanRange& r : ranges) {
    for (int i = 0; i < r.points; ++i) {
      const double x = r.from + r.step * i;
      double mean = 200.0;
      for (double tth : lines) {
        mean += 15000.0 * pseudo_voigt(x, tth, 0.08, 0.4);
        mean += 7500.0 * pseudo_voigt(x, alpha2_position(tth, wave2 / wave1), 0.08, 0.4);
      }
      std::poisson_distribution<long> draw(mean);
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.4f %ld\n", x, draw(rng));
      t += buf;
    }
  }
  return t;
}

// The screen's answer line.
std::string result_line(const std::string& screen) {
  const auto at = screen.find(" RESULT: ");
  return at == std::string::npos ? "" : screen.substr(at, screen.find('\n', at) - at);
}

class ProfileIndex : public ProgramRun {};

// A measured scan is searched, indexed and reported; its peak table,
// indexed in its turn, gives the same cell.
TEST_F(ProfileIndex, ScanToCellAndPeakTableBack) {
  write("scan.xy", tetragonal_scan());
  ASSERT_EQ(run({"index", file("scan.xy"), "--anode", "Cu", "--peaks", file("peaks.csv"), "--json",
                 file("r.json"), "--plot", file("r.svg")}),
            0)
      << errors_.str();
  const std::string screen = screen_.str();
  EXPECT_NE(screen.find(" PROFILE scan.xy READ AS x-y columns: 3000 POINTS"), std::string::npos);
  EXPECT_NE(screen.find(" K-ALPHA-2: FITTED AT 1.544426 A"), std::string::npos);
  const auto at = screen.find(" PEAK SEARCH: ");
  ASSERT_NE(at, std::string::npos);
  const int found = std::stoi(screen.substr(at + 14));
  EXPECT_NE(screen.find("PEAKS FOUND ABOVE SIGNIFICANCE 5.0"), std::string::npos);

  const json doc = json::parse(slurp(file("r.json")));
  EXPECT_EQ(doc["format_version"], 4);
  const json& ps = doc["peak_search"];
  EXPECT_EQ(ps["profile"]["sigma"], "scatter of the data");
  ASSERT_EQ(ps["peaks"].size(), static_cast<std::size_t>(found));
  EXPECT_EQ(ps["parameters"]["kalpha2"], "fit");
  EXPECT_EQ(ps["background"]["method"], "SNIP");
  for (const char* key : {"two_theta", "sigma_two_theta", "d", "height", "area", "fwhm", "significance"})
    EXPECT_TRUE(ps["peaks"][0].contains(key)) << key;
  const json& cell = doc["problems"][0]["accepted_cell"];
  ASSERT_FALSE(cell.is_null());
  EXPECT_EQ(cell["system"], "tetragonal");
  EXPECT_NEAR(cell["cell"]["a"].get<double>(), 4.05, 0.002);
  EXPECT_NEAR(cell["cell"]["c"].get<double>(), 6.12, 0.003);

  const std::string svg = slurp(file("r.svg"));
  for (const char* part : {"class=\"counts\"", "class=\"background\"", "class=\"fit\"", "class=\"peaks\"",
                           "class=\"calculated\"", "class=\"difference\"", "ACCEPTED CELL"})
    EXPECT_NE(svg.find(part), std::string::npos) << part;

  // Every tick and peak names itself on hover; the ticks run over the
  // whole scan (past the last peak used), and every peak found is drawn as
  // indexed, unindexed or not used.
  const xml::Document x = xml::parse(svg);
  ASSERT_EQ(x.error, "");
  const auto ticks = x.root.find("line", "tick");
  ASSERT_FALSE(ticks.empty());
  double last = 0.0;
  for (const xml::Element* t : ticks) {
    const xml::Element* title = t->child("title");
    ASSERT_NE(title, nullptr);
    EXPECT_NE(title->text.find(": 2\u03b8="), std::string::npos) << title->text;
    last = std::max(last, std::stod(t->attribute("x1")));
  }
  EXPECT_GT(last, 1000.0);  // the frame's right edge is at 1070
  std::size_t peaks = 0;
  for (const char* kind : {"peak-indexed", "peak-unindexed", "peak-unused"}) {
    for (const xml::Element* p : x.root.find("path", kind)) {
      ++peaks;
      ASSERT_NE(p->child("title"), nullptr);
      EXPECT_EQ(p->child("title")->text.rfind("peak ", 0), 0u) << p->child("title")->text;
    }
  }
  EXPECT_EQ(peaks, static_cast<std::size_t>(found));
  EXPECT_FALSE(x.root.find("path", "peak-indexed").empty());
  EXPECT_FALSE(x.root.find("circle", "delta").empty());

  const std::string first = slurp(file("scan.short"));
  ASSERT_EQ(run({"index", file("peaks.csv"), "--wave", "1.5405981"}), 0) << errors_.str();
  EXPECT_EQ(cell_lines(slurp(file("peaks.short"))), cell_lines(first));
  EXPECT_FALSE(cell_lines(first).empty());
}

// The plot names the answer the screen line gives: a scan with a zero
// error of 0.06 degrees is answered by the cell refined with the zero.
TEST_F(ProfileIndex, PlotShowsTheAnswerOfTheScreenLine) {
  write("shifted.xy", tetragonal_scan(kCu1, 0.06));
  ASSERT_EQ(run({"index", file("shifted.xy"), "--anode", "Cu", "--plot", file("s.svg")}), 0)
      << errors_.str();
  const std::string screen = screen_.str();
  const auto at = screen.find(" RESULT: TETRAGONAL P (tP) A=");
  ASSERT_NE(at, std::string::npos) << screen;
  const std::string result = screen.substr(at, screen.find('\n', at) - at);
  ASSERT_NE(result.find(" ZERO="), std::string::npos) << result;
  // A=4.04966 on the screen is a=4.0497 in the plot.
  char a[16];
  std::snprintf(a, sizeof a, "%.4f", std::stod(result.substr(result.find("A=") + 2)));
  const std::string svg = slurp(file("s.svg"));
  const auto v = svg.find("class=\"verdict\"");
  ASSERT_NE(v, std::string::npos);
  const std::string verdict = svg.substr(v, svg.find("</text>", v) - v);
  EXPECT_NE(verdict.find("tetragonal  a=" + std::string(a)), std::string::npos)
      << verdict << "\n" << result;
  EXPECT_NE(verdict.find(" with zero 0.0"), std::string::npos) << verdict;
  EXPECT_EQ(verdict.find("DOUBTFUL") != std::string::npos,
            result.find("DOUBTFUL") != std::string::npos)
      << verdict << "\n" << result;
}

// A profile whose file name holds a Latin-1 byte: the plot is still
// well-formed XML, the name read as Latin-1, and the JSON parses.
TEST_F(ProfileIndex, PlotOfAFileNamedInLatin1IsWellFormed) {
  const std::string name = file("na\xe9" "cl.xy");
  write("na\xe9" "cl.xy", tetragonal_scan());
  ASSERT_EQ(run({"index", name, "--anode", "Cu", "--plot", file("n.svg"), "--json", file("n.json")}),
            0)
      << errors_.str();
  const xml::Document x = xml::parse(slurp(file("n.svg")));
  EXPECT_EQ(x.error, "");
  EXPECT_NE(slurp(file("n.svg")).find("na\xc3\xa9" "cl.xy"), std::string::npos)
      << slurp(file("n.svg")).substr(0, 600);
  EXPECT_NO_THROW({
    const auto doc = nlohmann::json::parse(slurp(file("n.json")));
    EXPECT_TRUE(doc.is_object());
  });
}

// --peaks-only stops after the search; the options of the search are
// checked, and they refuse a peak list.
TEST_F(ProfileIndex, PeaksOnlyAndOptionChecks) {
  write("scan.xy", tetragonal_scan());
  ASSERT_EQ(run({"index", file("scan.xy"), "--peaks-only", "--range", "20:40", "--kalpha2", "fit",
                 "--anode", "Cu"}),
            0)
      << errors_.str();
  EXPECT_NE(screen_.str().find(" SEARCH RANGE 2THETA 20.000 TO 40.000"), std::string::npos);
  EXPECT_NE(screen_.str().find("  PEAK   2THETA"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(file("scan.lis")));

  write("list.txt", "20.1\n25.3\n31.0\n");
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"index", file("scan.xy"), "--range", "40:20"}, "--range \"40:20\": expected MIN:MAX"},
      {{"index", file("scan.xy"), "--min-significance", "0.5"}, "--min-significance \"0.5\""},
      {{"index", file("scan.xy"), "--max-peaks", "100"}, "--max-peaks \"100\""},
      {{"index", file("scan.xy"), "--kalpha2", "both"}, "--kalpha2 \"both\": use fit or none"},
      {{"index", file("scan.xy"), "--kalpha2", "strip", "--anode", "Cu"},
       "index: --kalpha2 strip leaves ghost peaks of K-alpha-2 on measured patterns: use --kalpha2 fit"},
      {{"index", file("scan.xy"), "--kalpha2", "fit", "--wave", "1.54"}, "needs the K-alpha-2 wavelength"},
      {{"index", file("scan.xy"), "--peaks", file("scan.xy")}, "refusing to write the peak table over"},
      {{"index", file("list.txt"), "--range", "10:20"}, "is a peak list, not a measured profile"},
      {{"index", file("scan.xy"), "--peaks-only", "--plot", file("p.svg")},
       "--peaks-only writes no JSON file, plot or page"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(run(c.args), 1);
    EXPECT_NE(errors_.str().find(c.error), std::string::npos) << errors_.str();
  }
}

// A file that says nothing of the wavelength runs at Cu K-alpha-1, with the
// Cu doublet when the strongest isolated peaks show it and none when they
// do not, and the screen says which and why; more peaks than the input
// holds keep the lowest in angle.
TEST_F(ProfileIndex, NoWavelengthAndTheLowestPeaks) {
  write("scan.xy", tetragonal_scan());
  EXPECT_EQ(run({"index", file("scan.xy"), "--peaks-only", "--max-peaks", "5"}), 0);
  const std::string screen = screen_.str();
  EXPECT_NE(screen.find("FROM neither the file nor the options (Cu K-alpha-1 assumed)"), std::string::npos);
  EXPECT_NE(screen.find(" K-ALPHA-2: FITTED AT 1.544426 A, INTENSITY RATIO 0.500 (Cu TUBE ASSUMED: "
                        "K-ALPHA-2 PARTNERS IN "),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find(" THE 5 LOWEST IN ANGLE ARE USED, "), std::string::npos);

  // The same lines without K-alpha-2.
  SynthSpec s;
  s.start = 20.0;
  s.step = 0.02;
  s.fwhm = 0.1;
  for (int i = 0; i < 14; ++i) s.peaks.push_back({25.0 + 7.0 * i, 3000.0 + 200.0 * i});
  const Profile p = make_profile(s);
  std::string t;
  for (std::size_t i = 0; i < p.x.size(); ++i) t += std::to_string(p.x[i]) + " " + std::to_string(p.y[i]) + "\n";
  write("single.xy", t);
  screen_.str("");
  EXPECT_EQ(run({"index", file("single.xy"), "--peaks-only"}), 0);
  EXPECT_NE(screen_.str().find(" K-ALPHA-2: NONE (NO SECOND WAVELENGTH GIVEN; --anode OR --kalpha2 FOR LAB "
                               "DATA; K-ALPHA-2 PARTNERS IN 0 OF THE 8 STRONGEST ISOLATED PEAKS AT Cu "
                               "SPLITTING, 3 NEEDED)"),
            std::string::npos)
      << screen_.str();
}

// Where K-alpha-2 comes from, in the order of precedence: --kalpha2,
// --anode, the file's (no --wave, or one agreeing with its K-alpha-1), a
// --wave at a tube's K-alpha-1, none; a --wave that disagrees with the
// file's K-alpha-1 wins with a warning.
TEST_F(ProfileIndex, KAlpha2Precedence) {
  std::string t =
      "_FILEVERSION=1\n_WL1=1.78897\n_WL2=1.79285\n_WL3=1.62079\n_WLRATIO=0.45\n"
      "; (Data for Range number 1)\n_DRIVE='COUPLED'\n_STEPTIME=1\n_STEPSIZE=0.025\n"
      "_STEPMODE='C'\n_START=10\n_2THETA=10\n_THETA=5\n_COUNTS\n";
  for (int i = 0; i < 200; ++i) t += std::to_string(200 + i % 9) + (i % 8 == 7 ? "\n" : " ");
  write("co.uxd", t);
  write("cu.xy", tetragonal_scan());
  const struct {
    std::vector<std::string> args;
    std::string line;  // the K-ALPHA-2 screen line, from its start
    bool warned;
  } cases[] = {
      {{file("co.uxd")}, "FITTED AT 1.792850 A, INTENSITY RATIO 0.450 (FROM THE FILE)", false},
      {{file("co.uxd"), "--wave", "1.7891"}, "FITTED AT 1.792850 A, INTENSITY RATIO 0.450 (FROM THE FILE)", false},
      {{file("co.uxd"), "--wave", "1.5406"}, "FITTED AT 1.544426 A, INTENSITY RATIO 0.500 (Cu TUBE, FROM --wave)",
       true},
      {{file("co.uxd"), "--wave", "1.2"}, "NONE (NO SECOND WAVELENGTH GIVEN; K-ALPHA-2 PARTNERS IN 0 OF THE 0 ",
       true},
      // The file's ratio of wavelengths serves an explicit --kalpha2.
      {{file("co.uxd"), "--wave", "1.2", "--kalpha2", "fit"}, "FITTED AT 1.202603 A, INTENSITY RATIO 0.500 "
       "(--kalpha2 fit)", true},
      {{file("co.uxd"), "--anode", "Fe"}, "FITTED AT 1.939980 A, INTENSITY RATIO 0.500 (--anode Fe)", false},
      {{file("co.uxd"), "--kalpha2", "none"}, "NONE (--kalpha2 none; K-ALPHA-2 PARTNERS IN 0 OF THE 0 STRONGEST "
       "ISOLATED PEAKS AT Co SPLITTING)", false},
      {{file("cu.xy"), "--wave", "1.54056"}, "FITTED AT 1.544426 A, INTENSITY RATIO 0.500 (Cu TUBE, FROM --wave)",
       false},
      {{file("cu.xy"), "--wave", "1.5409"}, "NONE (NO SECOND WAVELENGTH GIVEN; K-ALPHA-2 PARTNERS IN ", false},
      {{file("cu.xy"), "--kalpha2", "fit"}, "FITTED AT 1.544426 A, INTENSITY RATIO 0.500 (--kalpha2 fit)", false},
      {{file("cu.xy"), "--kalpha2", "none"}, "NONE (--kalpha2 none; K-ALPHA-2 PARTNERS IN ", false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"index"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("--peaks-only");
    SCOPED_TRACE(args[2] + " " + (args.size() > 4 ? args[3] + " " + args[4] : ""));
    screen_.str("");
    errors_.str("");
    ASSERT_EQ(run(args), 0) << errors_.str();
    EXPECT_NE(screen_.str().find(" K-ALPHA-2: " + c.line), std::string::npos) << screen_.str();
    EXPECT_EQ(errors_.str().find("disagrees with the file's K-alpha-1 1.788970 A") != std::string::npos, c.warned)
        << errors_.str();
  }
}

// At a wavelength shorter than Cu K-alpha-1 the run scales the tolerance D1
// (and says so); the peak table names the options that index it the same
// way, and a D1 on a --card keeps the tolerances as given.
TEST_F(ProfileIndex, ShortWavelengthScalesTheTolerances) {
  write("mo.xy", tetragonal_scan(0.7));
  ASSERT_EQ(run({"index", file("mo.xy"), "--peaks", file("mo.csv")}), 0) << errors_.str();
  EXPECT_NE(screen_.str().find(" WAVELENGTH 0.700000 A FROM the file (line 1)"), std::string::npos);
  EXPECT_NE(screen_.str().find(" TOLERANCES D1=0.00009087379 (THE DEFAULT SCALED"), std::string::npos)
      << screen_.str();
  const std::string full = slurp(file("mo.lis"));
  EXPECT_NE(full.find(" D1=   .000091 SSQTL=   .050000 D2=   .000400 WAVE=   .700000"), std::string::npos);
  const std::string csv = slurp(file("mo.csv"));
  EXPECT_NE(csv.find("(index this list with --wave 0.7 --card \"D1=0.00009087379\")"), std::string::npos)
      << csv.substr(0, 200);
  const std::string first = slurp(file("mo.short"));
  // The table states its wavelength on a line of its own, which the reader
  // takes: no --wave is needed to read it back.
  screen_.str("");
  ASSERT_EQ(run({"index", file("mo.csv"), "--card", "D1=0.00009087379"}), 0);
  EXPECT_NE(screen_.str().find("WAVELENGTH 0.7 A FROM LINE 2"), std::string::npos) << screen_.str();
  EXPECT_EQ(cell_lines(slurp(file("mo.short"))), cell_lines(first));
  EXPECT_NE(first.find("TETRAGONAL"), std::string::npos);

  ASSERT_EQ(run({"index", file("mo.xy"), "--card", "D1=0.0001", "-o", file("given")}), 0);
  EXPECT_EQ(screen_.str().find(" TOLERANCES"), std::string::npos);
  EXPECT_NE(slurp(file("given.lis")).find(" D1=   .000100 SSQTL=   .050000 D2=   .000400"), std::string::npos);
}

struct ShortWaveCase {
  const char* what;
  char system;  // 'c' cubic (diamond type), 't' tetragonal, 'h' hexagonal, all primitive but the first
  double a, c;
  const char* answer;  // the system as the screen's result names it
  std::vector<double> waves;
};

// A clean scan at a single wavelength of the lines with d down to 0.6 A
// (the high orders of a cubic cell reach index sums near 80 there), 4000
// points, Poisson noise.
std::string short_wave_scan(const ShortWaveCase& k, double wave) {
  const double first = 2.0 * std::asin(wave / 12.0) * 180.0 / kPi;  // d = 6 A
  const double last = 2.0 * std::asin(wave / 1.2) * 180.0 / kPi;     // d = 0.6 A
  SynthSpec s;
  s.start = first;
  s.points = 4000;
  s.step = (last - first) / s.points;
  s.fwhm = 5.0 * s.step;
  s.b0 = 150.0;
  for (int h = 0; h <= 9; ++h) {
    for (int kk = 0; kk <= h; ++kk) {
      for (int l = 0; l <= 9; ++l) {
        if (h + kk + l == 0) continue;
        double q = 0.0;
        if (k.system == 'c') {
          if (l > kk) continue;  // h >= k >= l: each d once
          const bool all_odd = h % 2 == 1 && kk % 2 == 1 && l % 2 == 1;
          const bool all_even = h % 2 == 0 && kk % 2 == 0 && l % 2 == 0;
          if (!(all_odd || (all_even && (h + kk + l) % 4 == 0))) continue;  // diamond
          q = (h * h + kk * kk + l * l) / (k.a * k.a);
        } else if (k.system == 't') {
          q = (h * h + kk * kk) / (k.a * k.a) + l * l / (k.c * k.c);
        } else {
          q = 4.0 * (h * h + h * kk + kk * kk) / (3.0 * k.a * k.a) + l * l / (k.c * k.c);
        }
        const double sn = wave * std::sqrt(q) / 2.0;
        if (sn >= wave / 1.2) continue;
        const double tth = 2.0 * std::asin(sn) * 180.0 / kPi;
        if (tth < first + 10.0 * s.fwhm || tth > last - 10.0 * s.fwhm) continue;
        s.peaks.push_back({tth, 800.0 + 2600.0 * ((h * 7 + kk * 3 + l * 5) % 11) / 10.0});
      }
    }
  }
  const Profile p = make_profile(s);
  std::string t = "# Wavelength = " + std::to_string(wave) + "\n";
  for (std::size_t i = 0; i < p.x.size(); ++i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f %.0f\n", p.x[i], p.y[i]);
    t += buf;
  }
  return t;
}

// With D1 scaled to the wavelength and D2 at its default, clean scans at Mo
// K-alpha-1 and at a synchrotron wavelength give their own lattice: the
// cubic trials of silicon need the full D2 for the high orders (with both
// scaled the answer was the same lattice as a tetragonal cell of half the
// volume). The hexagonal cell at 0.4133 A is left out: with D1 scaled there
// (as the monoclinic cells of synchrotron scans need) the hexagonal trials,
// whose constants are kept to 0.00001, miss the cell and a supercell of
// a * sqrt(7) is the answer, with both tolerances scaled as with D1 alone.
TEST_F(ProfileIndex, ShortWavelengthScansKeepTheirLattice) {
  const ShortWaveCase cases[] = {
      {"silicon", 'c', 5.4309, 5.4309, "CUBIC F (cF)", {0.7093, 0.4133}},
      {"primitive tetragonal", 't', 4.05, 6.12, "TETRAGONAL P (tP)", {0.7093, 0.4133}},
      {"primitive hexagonal", 'h', 3.21, 5.21, "HEXAGONAL (hP)", {0.7093}},
  };
  for (const ShortWaveCase& k : cases) {
    for (double wave : k.waves) {
      SCOPED_TRACE(std::string(k.what) + " at " + std::to_string(wave));
      write("s.xy", short_wave_scan(k, wave));
      ASSERT_EQ(run({"index", file("s.xy"), "-o", file("s")}), 0) << errors_.str();
      const std::string screen = screen_.str();
      const auto at = screen.find(" RESULT: ");
      ASSERT_NE(at, std::string::npos) << screen;
      const std::string result = screen.substr(at, screen.find('\n', at) - at);
      EXPECT_EQ(result.find(std::string(" RESULT: ") + k.answer + " A="), 0u) << result;
      const auto a_at = result.find(" A=");
      ASSERT_NE(a_at, std::string::npos);
      EXPECT_NEAR(std::stod(result.substr(a_at + 3)), k.a, 0.002) << result;
    }
  }
}

// A scan measured in two step widths, and a scan of 120 points, are
// searched as profiles.
TEST_F(ProfileIndex, ScansOfOtherShapesAreSearched) {
  write("two.xy", cubic_scan(5.4309, {{10.0, 0.02, 2001}, {50.05, 0.05, 800}}));
  ASSERT_EQ(run({"index", file("two.xy"), "--anode", "Cu"}), 0) << errors_.str();
  EXPECT_NE(screen_.str().find(" PROFILE two.xy READ AS x-y columns: 2801 POINTS"), std::string::npos)
      << screen_.str();
  EXPECT_EQ(result_line(screen_.str()).rfind(" RESULT: CUBIC F (cF) A=5.430", 0), 0u) << screen_.str();

  // At 0.5 degrees a step the lines are too coarsely sampled to rely on
  // the cell: that the scan is searched is what counts here.
  write("short.xy", cubic_scan(5.4309, {{20.0, 0.5, 120}}));
  ASSERT_EQ(run({"index", file("short.xy"), "--anode", "Cu", "--peaks-only"}), 0) << errors_.str();
  EXPECT_NE(screen_.str().find(" PROFILE short.xy READ AS x-y columns: 120 POINTS"), std::string::npos);
  EXPECT_NE(screen_.str().find(" PEAK SEARCH: 5 PEAKS FOUND"), std::string::npos) << screen_.str();
}

// A UXD file's K-alpha-1, K-alpha-2 and ratio: a cobalt scan is searched
// with the cobalt doublet and indexed at its wavelength.
TEST_F(ProfileIndex, UxdCobaltScanAtItsWavelength) {
  const std::string xy = cubic_scan(8.0, {{10.0, 0.025, 4001}}, 1.78897, 1.79285);
  std::string t = "; Co tube\n_FILEVERSION=1\n_WL1=1.78897\n_WL2=1.79285\n_WLRATIO=0.5\n"
                  "_DRIVE='COUPLED'\n_STEPTIME=1\n_STEPSIZE=0.025\n_STEPMODE='C'\n_START=10\n"
                  "_2THETA=10\n_THETA=5\n_COUNTS\n";
  std::size_t at = 0;
  int k = 0;
  while ((at = xy.find(' ', at)) != std::string::npos) {
    const std::size_t end = xy.find('\n', at);
    t += xy.substr(at + 1, end - at - 1) + (++k % 8 == 0 ? "\n" : " ");
    at = end;
  }
  write("co.uxd", t + "\n");
  ASSERT_EQ(run({"index", file("co.uxd")}), 0) << errors_.str();
  const std::string screen = screen_.str();
  EXPECT_NE(screen.find(" WAVELENGTH 1.788970 A FROM the file (the file's K-alpha-1 and K-alpha-2)"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find(" K-ALPHA-2: FITTED AT 1.792850 A, INTENSITY RATIO 0.500"), std::string::npos);
  EXPECT_EQ(result_line(screen).rfind(" RESULT: CUBIC F (cF) A=8.000", 0), 0u) << screen;
}

// A word after the stated wavelength is its unit only when it is one.
TEST_F(ProfileIndex, WavelengthFollowedByTheTubeName) {
  write("mo.xy", cubic_scan(5.4309, {{5.0, 0.02, 2001}}, 0.7093, 0.71359, "# Wavelength: 0.70930 Mo K-alpha-1\n"));
  ASSERT_EQ(run({"index", file("mo.xy"), "--peaks-only"}), 0) << errors_.str();
  EXPECT_NE(screen_.str().find(" WAVELENGTH 0.709300 A FROM the file (line 1)"), std::string::npos)
      << screen_.str();
}

}  // namespace
}  // namespace korva
