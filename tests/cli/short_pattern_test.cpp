// Lists with fewer than four test lines at their wavelength, run as short
// patterns: the d values at a working wavelength that puts their first
// lines below sin^2 theta = 0.327, with the tolerances scaled to it; the
// listings of that run, the JSON's line table at the user's wavelength, and
// the refusal kept where the working wavelength cannot help.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../pattern/synthetic_profile.hpp"
#include "run_fixture.hpp"

namespace korva {
namespace {

using nlohmann::json;

// Copper (fcc, a = 3.615 A) at Cu K-alpha-1: 111, 200, 220, 311, 222, 400,
// 331; only the first two lie below sin^2 theta = 0.327.
constexpr const char* kCopper =
    "2Theta,Intensity\n43.2531,100\n50.3844,40.6\n74.0626,25.2\n89.8768,24.3\n95.0894,8.25\n"
    "116.8760,2.58\n136.4474,12.06\n";

double sin2_at(double two_theta) {
  const double s = std::sin(two_theta * 0.5 * 3.14159265358979 / 180.0);
  return s * s;
}

class ShortPatternRun : public ProgramRun {
 protected:
  json read_json(const std::string& name) const { return json::parse(slurp(file(name))); }
  std::string result_line() const {
    const std::string s = screen_.str();
    const auto at = s.find(" RESULT: ");
    return at == std::string::npos ? std::string() : s.substr(at, s.find('\n', at) - at);
  }
};

// The working wavelength 2 d_7 sqrt(0.32) = 0.93844 A puts line 7 at
// sin^2 theta = .320000 (as the listing shows it); the cell, A = 3.616233
// and M(7) = 100 in the listing, is copper's, face-centred: M(7) over the
// reflections the centring allows.
TEST_F(ShortPatternRun, TwoThetaListIsRunAsDValuesAtTheWorkingWavelength) {
  write("cu.csv", kCopper);
  ASSERT_EQ(run({"index", file("cu.csv"), "--wave", "1.54056", "-o", file("cu"), "--json",
                 file("cu.json"), "--write-input", file("cu.dat")}),
            0)
      << errors_.str();
  const std::string screen = screen_.str();
  EXPECT_NE(screen.find(" SHORT PATTERN: 2 LINES BELOW SIN2(THETA) = 0.327 AT THE WAVELENGTH "
                        "1.540560 A; RUN AT A WORKING WAVELENGTH 0.938440 A\n"
                        " TOLERANCES D1=0.00012183102 D2=0.00024366204 (THE DEFAULTS SCALED TO "
                        "THE WORKING WAVELENGTH)\n"),
            std::string::npos)
      << screen;
  EXPECT_EQ(result_line(),
            " RESULT: CUBIC F (cF) A=3.6162(3) B=3.6162 C=3.6162 ALPHA=90 BETA=90 GAMMA=90"
            " VOL=47.290(13) M(7)=285 F(7)=68.4 DOUBTFUL: FEW LINES, ONLY 7 LINES");
  const std::string listing = slurp(file("cu.short"));
  EXPECT_NE(listing.find("WAVE=   .938440"), std::string::npos);
  EXPECT_NE(listing.find("    3   3   1  .320000  .319885"), std::string::npos);

  const json doc = read_json("cu.json");
  const json& sp = doc["short_pattern"];
  EXPECT_EQ(sp["wavelength"], 1.54056);
  EXPECT_EQ(sp["working_wavelength"], 0.93844);
  EXPECT_EQ(sp["test_lines"], 2);
  EXPECT_EQ(sp["lines_used"], 7);
  const json& p = doc["problems"][0];
  EXPECT_EQ(p["parameters"]["WAVE"], 0.93843997);
  EXPECT_EQ(p["parameters"]["wavelength"], 1.54056);
  EXPECT_EQ(p["answer"]["doubt"], "few_lines");
  EXPECT_EQ(p["answer"]["doubts"], (std::vector<std::string>{"few_lines", "only_n_lines"}));
  EXPECT_EQ(p["answer"]["M_lines"], 7);
  // The labels start no recheck runs.
  EXPECT_EQ(p["recheck"]["doubt"], "none");
  EXPECT_FALSE(p["recheck"].contains("runs"));
  // The line table on the 2-theta scale the lines were measured on.
  const std::vector<double> given = {43.2531, 50.3844, 74.0626, 89.8768,
                                     95.0894, 116.8760, 136.4474};
  int rows = 0;
  for (const json& row : p["accepted_cell"]["lines"]) {
    if (row["kind"] == "calculated") continue;
    const double obs = given[row["observed"].get<std::size_t>() - 1];
    EXPECT_NEAR(row["2theta_obs"].get<double>(), obs, 0.0005) << row;
    EXPECT_NEAR(row["sin2_obs"].get<double>(), sin2_at(obs), 2e-6) << row;
    EXPECT_NEAR(row["delta_2theta"].get<double>(),
                row["2theta_obs"].get<double>() - row["2theta_calc"].get<double>(), 1e-4);
    EXPECT_NEAR(row["sin2_calc"].get<double>(), sin2_at(row["2theta_calc"].get<double>()), 2e-6);
    ++rows;
  }
  EXPECT_EQ(rows, 7);

  // The written input is the run at the working wavelength: it reruns to
  // the same listings.
  const std::string written = slurp(file("cu.dat"));
  EXPECT_NE(written.find("CHOICE=4, WAVE=0.93844,"), std::string::npos) << written;
  EXPECT_NE(written.find("        2.089998      2\n"), std::string::npos) << written;
  ASSERT_EQ(run({file("cu.dat"), file("re.lis"), file("re.short")}), 0) << errors_.str();
  EXPECT_EQ(slurp(file("re.lis")), slurp(file("cu.lis")));
  EXPECT_EQ(slurp(file("re.short")), slurp(file("cu.short")));
}

// A tolerance of the user's card stands (the other one is scaled); a given
// zero corrects the angles before they become d values, and the run at the
// working wavelength has none.
TEST_F(ShortPatternRun, TheUsersToleranceAndZero) {
  write("cu.csv", kCopper);
  ASSERT_EQ(run({"index", file("cu.csv"), "--wave", "1.54056", "--card", "D1=0.0003", "--zero",
                 "0.02", "-o", file("cu"), "--json", file("cu.json"), "--write-input",
                 file("cu.dat")}),
            0)
      << errors_.str();
  const json doc = read_json("cu.json");
  EXPECT_EQ(doc["problems"][0]["parameters"]["D1"], 0.0003);
  EXPECT_NEAR(doc["problems"][0]["parameters"]["D2"].get<double>(), 0.00024366, 1e-7);
  EXPECT_TRUE(doc["short_pattern"]["D1"].is_null());
  const std::string written = slurp(file("cu.dat"));
  EXPECT_EQ(written.find("ZERO"), std::string::npos) << written;
  char first[32];
  std::snprintf(first, sizeof first, "%.4f",
                1.54056 / (2.0 * std::sin((43.2531 - 0.02) * 0.5 * 3.14159265358979 / 180.0)));
  EXPECT_NE(written.find(first), std::string::npos) << first << "\n" << written;
}

// Cuprite's d list has four lines below the limit, but the reader leaves
// two of them (second orders of lines 1 and 2) out of the test lines; at
// the working wavelength 2 d_6 sqrt(0.32) it finds four.
TEST_F(ShortPatternRun, AListTheReaderWouldRefuseAfterItsHigherOrders) {
  write("cu2o.txt", "d\n3.0183\n2.4644\n2.1343\n1.5091\n1.2870\n1.2322\n");
  ASSERT_EQ(run({"index", file("cu2o.txt"), "--unit", "d", "-o", file("c")}), 0) << errors_.str();
  EXPECT_NE(screen_.str().find(" SHORT PATTERN: 3 LINES BELOW SIN2(THETA) = 0.327 AT THE "
                               "WAVELENGTH 1.540598 A; RUN AT A WORKING WAVELENGTH 1.394075 A"),
            std::string::npos)
      << screen_.str();
  EXPECT_EQ(result_line().rfind(" RESULT: CUBIC P (cP) A=4.268", 0), 0u) << result_line();
}

TEST_F(ShortPatternRun, ListsTheWorkingWavelengthCannotHelpKeepTheirRefusal) {
  const struct {
    const char* what;
    const char* text;
    const char* message;
  } cases[] = {
      // Lines 3 and 4 are the second orders of lines 1 and 2.
      {"two test lines at every wavelength", "d\n3.0\n2.0\n1.5\n1.0\n",
       ": only 3 lines have sin2(theta) <= 0.327 at the wavelength 1.540598 A; at least 4 are "
       "needed (for a d list a shorter --wave brings more lines below it)\n"},
      {"three lines", "d\n3.0\n2.0\n1.2\n", ": 3 distinct lines; at least 4 are needed\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write("p.txt", c.text);
    EXPECT_EQ(run({"index", file("p.txt"), "-o", file("p")}), 1);
    EXPECT_EQ(errors_.str(), "korva90: " + file("p.txt") + c.message);
    EXPECT_EQ(screen_.str().find("SHORT PATTERN"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(file("p.lis")));
  }
}

// A profile at 1.4 A, shorter than Cu K-alpha-1: the profile's own scaling
// of D1 (by 1.4 / 1.5405981) gives way to the short pattern's, by the
// working wavelength 2 d_8 sqrt(0.32) / 1.4, for D1 and D2 both.
TEST_F(ShortPatternRun, OnAProfileTheWorkingWavelengthsScalingReplacesTheProfiles) {
  SynthSpec s;
  s.start = 30.0;
  s.step = 0.02;
  s.points = 5500;
  s.b0 = 100.0;
  s.b1 = s.b2 = 0.0;
  const int hkl[][3] = {{1, 1, 1}, {2, 0, 0}, {2, 2, 0}, {3, 1, 1},
                        {2, 2, 2}, {4, 0, 0}, {3, 3, 1}, {4, 2, 0}};
  double d8 = 0.0;
  for (const auto& h : hkl) {
    const double d = 3.615 / std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
    s.peaks.push_back({2.0 * std::asin(1.4 / (2.0 * d)) * 180.0 / 3.14159265358979, 2000.0});
    d8 = d;
  }
  const double first = s.peaks[0].two_theta;
  const Profile p = make_profile(s);
  std::string t = "# fcc copper at 1.4 A\n";
  for (std::size_t i = 0; i < p.x.size(); ++i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f %.0f\n", p.x[i], p.y[i]);
    t += buf;
  }
  write("cu.xy", t);
  ASSERT_EQ(run({"index", file("cu.xy"), "--wave", "1.4", "-o", file("cu"), "--json",
                 file("cu.json")}),
            0)
      << errors_.str();
  const json doc = read_json("cu.json");
  const double scale = 2.0 * d8 * std::sqrt(0.32) / 1.4;
  EXPECT_NEAR(doc["short_pattern"]["working_wavelength"].get<double>(), 1.4 * scale, 2e-4);
  const json& par = doc["problems"][0]["parameters"];
  EXPECT_NEAR(par["D1"].get<double>(), 0.0002 * scale, 2e-7);
  EXPECT_NEAR(par["D2"].get<double>(), 0.0004 * scale, 4e-7);
  EXPECT_EQ(doc["problems"][0]["answer"]["system"], "cubic");
  EXPECT_NEAR(doc["problems"][0]["answer"]["cell"]["a"].get<double>(), 3.615, 0.002);
  // The line table on the profile's own 2-theta scale.
  const json& row = doc["problems"][0]["accepted_cell"]["lines"][0];
  EXPECT_EQ(row["observed"], 1);
  EXPECT_NEAR(row["2theta_obs"].get<double>(), first, 0.01);
  EXPECT_NEAR(row["2theta_calc"].get<double>(), first, 0.02);
}

}  // namespace
}  // namespace korva
