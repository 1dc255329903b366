#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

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
  const auto at = screen.find(" RESULT: TETRAGONAL A=");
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
  EXPECT_NO_THROW(static_cast<void>(nlohmann::json::parse(slurp(file("n.json")))));
}

// --peaks-only stops after the search; the options of the search are
// checked, and they refuse a peak list.
TEST_F(ProfileIndex, PeaksOnlyAndOptionChecks) {
  write("scan.xy", tetragonal_scan());
  ASSERT_EQ(run({"index", file("scan.xy"), "--peaks-only", "--range", "20:40", "--kalpha2", "strip",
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
      {{"index", file("scan.xy"), "--kalpha2", "both"}, "--kalpha2 \"both\": use fit, strip or none"},
      {{"index", file("scan.xy"), "--kalpha2", "fit", "--wave", "1.54"}, "needs the K-alpha-2 wavelength"},
      {{"index", file("scan.xy"), "--peaks", file("scan.xy")}, "refusing to write the peak table over"},
      {{"index", file("list.txt"), "--range", "10:20"}, "is a peak list, not a measured profile"},
      {{"index", file("scan.xy"), "--peaks-only", "--plot", file("p.svg")},
       "--peaks-only writes no JSON file or plot"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(run(c.args), 1);
    EXPECT_NE(errors_.str().find(c.error), std::string::npos) << errors_.str();
  }
}

// A file that says nothing of the wavelength runs at Cu K-alpha-1 with no
// K-alpha-2, and the screen says so; more peaks than the input holds keep
// the lowest in angle.
TEST_F(ProfileIndex, NoWavelengthAndTheLowestPeaks) {
  write("scan.xy", tetragonal_scan());
  EXPECT_EQ(run({"index", file("scan.xy"), "--peaks-only", "--max-peaks", "5"}), 0);
  const std::string screen = screen_.str();
  EXPECT_NE(screen.find("FROM neither the file nor the options (Cu K-alpha-1 assumed)"), std::string::npos);
  EXPECT_NE(screen.find(" K-ALPHA-2: NONE (NO SECOND WAVELENGTH GIVEN"), std::string::npos);
  EXPECT_NE(screen.find(" THE 5 LOWEST IN ANGLE ARE USED, "), std::string::npos);
}

// At a wavelength shorter than Cu K-alpha-1 the run scales the tolerances
// (and says so); the peak table names the options that index it the same
// way, and a D1 on a --card keeps them as given.
TEST_F(ProfileIndex, ShortWavelengthScalesTheTolerances) {
  write("mo.xy", tetragonal_scan(0.7));
  ASSERT_EQ(run({"index", file("mo.xy"), "--peaks", file("mo.csv")}), 0) << errors_.str();
  EXPECT_NE(screen_.str().find(" WAVELENGTH 0.700000 A FROM the file (line 1)"), std::string::npos);
  EXPECT_NE(screen_.str().find(" TOLERANCES D1=0.00009087379, D2=0.00018174759 (THE DEFAULTS SCALED"),
            std::string::npos)
      << screen_.str();
  const std::string full = slurp(file("mo.lis"));
  EXPECT_NE(full.find(" D1=   .000091 SSQTL=   .050000 D2=   .000182 WAVE=   .700000"), std::string::npos);
  const std::string csv = slurp(file("mo.csv"));
  EXPECT_NE(csv.find("(index this list with --wave 0.7 --card \"D1=0.00009087379, D2=0.00018174759\")"),
            std::string::npos)
      << csv.substr(0, 200);
  const std::string first = slurp(file("mo.short"));
  // The table states its wavelength on a line of its own, which the reader
  // takes: no --wave is needed to read it back.
  screen_.str("");
  ASSERT_EQ(run({"index", file("mo.csv"), "--card", "D1=0.00009087379, D2=0.00018174759"}), 0);
  EXPECT_NE(screen_.str().find("WAVELENGTH 0.7 A FROM LINE 2"), std::string::npos) << screen_.str();
  EXPECT_EQ(cell_lines(slurp(file("mo.short"))), cell_lines(first));
  EXPECT_NE(first.find("TETRAGONAL"), std::string::npos);

  ASSERT_EQ(run({"index", file("mo.xy"), "--card", "D1=0.0001", "-o", file("given")}), 0);
  EXPECT_EQ(screen_.str().find(" TOLERANCES"), std::string::npos);
  EXPECT_NE(slurp(file("given.lis")).find(" D1=   .000100 SSQTL=   .050000 D2=   .000400"), std::string::npos);
}

}  // namespace
}  // namespace korva
