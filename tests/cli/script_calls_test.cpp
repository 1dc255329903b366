// The stages a script calls (the Python module): lines given as arrays,
// listings kept in memory, the JSON document handed back, the reduction and
// the peak search of given points. The module's own tests cannot run under
// the sanitizers; these run the same stages there.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/index_command.hpp"
#include "cli/index_input.hpp"
#include "cli/index_options.hpp"
#include "cli/index_report.hpp"
#include "cli/output_plan.hpp"
#include "cli/profile_peaks.hpp"
#include "cli/standalone_reduction.hpp"
#include "results/json_report.hpp"
#include "results/peak_search_json.hpp"

namespace korva {
namespace {

// Twenty positions in degrees 2theta; the counts of 20 expected below come from this list.
const std::vector<double> kY2O3 = {16.7043, 20.5342, 26.3107, 29.1750, 31.5608, 33.8068, 35.9229,
                                   37.9395, 39.8644, 41.7163, 43.5050, 46.9160, 48.5448, 50.1414,
                                   51.6925, 53.2250, 54.7216, 56.1910, 57.6349, 59.0564};

struct Call {
  int status = 0;
  IndexReport report;
  std::string screen, errors;
};

// One call as a script makes it: the options parsed as the command's, only
// the outputs they name.
Call call_index(std::vector<std::string> args, const std::string& peaks, const PeakArrays* arrays) {
  // The "--" ends the options, so whatever follows is taken as the peak list's name.
  args.insert(args.end(), {"--", peaks});
  // Points into the strings of args, so it is built only after the insert above, which may move
  // them. No program name comes first.
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  const IndexOptions o = parse_index_options(static_cast<int>(argv.size()), argv.data());
  Call c;
  // Must be set before the run, which fills the report through the pointer it is given.
  c.report.want_json = true;
  std::ostringstream screen, errors;
  // With arrays given, o.peaks is no file to open but the label that messages use, as in
  // "two_theta:3:".
  c.status = run_index(o, call_outputs(o.peaks, output_options(o)), screen, errors, &c.report, arrays);
  c.screen = screen.str();
  c.errors = errors.str();
  return c;
}

TEST(ScriptCalls, ArraysIndexAsThePeakFileDoes) {
  const std::filesystem::path examples(KORVA_EXAMPLES);
  // Counted before the first call, so a file left behind by either of the two would show.
  const auto before = std::distance(std::filesystem::directory_iterator(examples), {});
  const Call file = call_index({"--wave=1.54056"}, (examples / "y2o3_peaks.csv").string(), nullptr);
  ASSERT_EQ(file.status, 0) << file.errors;
  EXPECT_EQ(file.report.json["input_file"], (examples / "y2o3_peaks.csv").string());

  PeakArrays arrays;
  arrays.positions = kY2O3;
  arrays.intensity.assign(kY2O3.size(), 100.0);
  const Call given = call_index({"--wave=1.54056"}, "two_theta", &arrays);
  ASSERT_EQ(given.status, 0) << given.errors;
  const nlohmann::json& j = given.report.json;
  EXPECT_TRUE(j["input_file"].is_null());
  EXPECT_TRUE(j["peak_list"]["file"].is_null());
  EXPECT_EQ(j["peak_list"]["lines_used"], 20);
  EXPECT_EQ(j["problems"][0]["answer"], file.report.json["problems"][0]["answer"]);
  EXPECT_EQ(given.screen.rfind(" PEAKS GIVEN AS ARRAYS: 20 VALUES OF 2theta WITH INTENSITIES, "
                               "WAVELENGTH 1.54056 A (OPTION)\n", 0),
            0u)
      << given.screen;
  EXPECT_EQ(given.screen.find("LISTINGS:"), std::string::npos);
  // The listings stayed in memory: nothing new beside the examples.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(examples), {}), before);
}

// The number after the label counts positions from 1: in 10, 20, 200 the bad value is reported as
// two_theta:3. An empty intensity list means none were given, not a wrong count.
TEST(ScriptCalls, BadArraysAreRefusedNamingTheValue) {
  const struct {
    const char* what;
    std::vector<double> positions, intensity;
    std::vector<std::string> options;
    std::string message;
  } cases[] = {
      {"too few", {10, 20, 30}, {}, {}, "korva90: two_theta: 3 distinct lines; at least 4 are needed\n"},
      {"out of range", {10, 20, 200, 30, 40}, {}, {},
       "korva90: two_theta:3: 2theta = 200 is outside the physical range (0 to 180 degrees)\n"},
      {"not a number", {10, 20, NAN, 30, 40}, {}, {}, "korva90: two_theta:3: 2theta = "},
      {"intensities", {10, 20, 30, 40}, {1, 2}, {}, "korva90: two_theta: 2 intensities for 4 positions\n"},
      {"intensity not finite", {10, 20, 30, 40}, {1, 2, INFINITY, 4}, {},
       "korva90: two_theta:3: the intensity is not a finite number\n"},
      {"a column option", {10, 20, 30, 40}, {}, {"--unit=d"}, "korva90: index: two_theta are given as arrays"},
      {"a peak-search option", {10, 20, 30, 40}, {}, {"--max-peaks=5"},
       "korva90: index: two_theta is a peak list, not a measured profile"},
  };
  for (const auto& c : cases) {
    PeakArrays arrays;
    arrays.positions = c.positions;
    arrays.intensity = c.intensity;
    const Call r = call_index(c.options, "two_theta", &arrays);
    EXPECT_EQ(r.status, 1) << c.what;
    // Only the start is compared, which leaves open how the platform prints a NaN.
    EXPECT_EQ(r.errors.rfind(c.message, 0), 0u) << c.what << ": " << r.errors;
    EXPECT_EQ(r.report.failure, FileFailure::Refused) << c.what;
  }
}

// call_index always asks for the JSON document, and a classic input is refused under that
// condition even though the file itself is readable.
TEST(ScriptCalls, ClassicInputIsRefusedWhenTheJsonIsTaken) {
  const Call r = call_index({}, std::string(KORVA_EXAMPLES) + "/y2o3_cubic.dat", nullptr);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("is a classic input file, whose listings are files: run it as"), std::string::npos) << r.errors;
  EXPECT_EQ(r.report.failure, FileFailure::Refused);
}

TEST(ScriptCalls, ReductionOfAGivenCell) {
  // The primitive rhombohedral cell of a face-centred cubic lattice, a = 4.
  const double e = 2.0 * std::sqrt(2.0);
  // The primitive edges are half the face diagonals of the cube, 4 * sqrt(2) / 2 = 2.828, at 60
  // degrees to each other.
  const double fcc[6] = {e, e, e, 60.0, 60.0, 60.0};
  // These texts serve only for messages; the numbers come from the array beside them. Computed
  // from 2.83, the cube edge would be 4.002 and miss the tolerance of 1e-5 below.
  const std::string texts[6] = {"2.83", "2.83", "2.83", "60", "60", "60"};
  float cell[6];
  ASSERT_EQ(reduction_cell_problem(fcc, texts, cell), "");
  const nlohmann::json r = reduction_json(reduced_cell_record(cell));
  EXPECT_EQ(r["found"], true);
  EXPECT_EQ(r["reduced_form"], 1);
  EXPECT_EQ(r["lattice"], "CUBIC F");
  EXPECT_NEAR(r["conventional_cell"]["a"].get<double>(), 4.0, 1e-5);

  // Three angles of 120 degrees add up to 360, so the edges lie in one plane and the volume is
  // zero: 1 - 3 * 0.25 - 2 * 0.125 = 0. The message still says 60 60 60, because it quotes the
  // texts.
  const double flat[6] = {3, 4, 5, 120, 120, 120};
  EXPECT_EQ(reduction_cell_problem(flat, texts, cell),
            "the angles 60 60 60 make no cell (no positive volume)");
  const double nan_edge[6] = {NAN, 4, 5, 90, 90, 90};
  EXPECT_EQ(reduction_cell_problem(nan_edge, texts, cell), "a \"2.83\" is not a number");
}

TEST(ScriptCalls, PeakSearchOfGivenPoints) {
  Profile points;
  // Covers 20.00 to 39.99 degrees in steps of 0.01, so all three peaks lie well inside.
  for (int i = 0; i < 2000; ++i) {
    const double x = 20.0 + 0.01 * i;
    points.x.push_back(x);
    double y = 100.0;
    // Each peak is about 0.067 degrees wide at half height, some seven points, and stands 5000
    // above a flat background of 100.
    for (const double at : {25.0, 31.0, 36.5}) y += 5000.0 * std::exp(-std::pow((x - at) / 0.04, 2));
    points.y.push_back(std::round(y));
  }
  IndexOptions o;
  // Only a name: the points are already in memory, and the report gives null as the profile's
  // file.
  o.peaks = "x";
  const ProfileRun run = search_given_points(points, o);
  const nlohmann::json j = peak_search_json(run);
  EXPECT_TRUE(j["profile"]["file"].is_null());
  EXPECT_EQ(j["profile"]["format"], "arrays");
  ASSERT_EQ(j["peaks_found"], 3);
  EXPECT_NEAR(j["peaks"][1]["two_theta"].get<double>(), 31.0, 0.002);

  // Two equal neighbours, both 20.04, are enough to break the order; the search reports this by
  // throwing, not through its result.
  points.x[5] = points.x[4];  // positions must ascend
  EXPECT_THROW(search_given_points(points, o), ProfileError);
}

}  // namespace
}  // namespace korva
