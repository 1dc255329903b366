// The layouts of peak files as they are shipped, one small fixture each
// (tests/peaks/data): what the reader takes from where, and that each list,
// read so, indexes to its cell (all are lines of Y2O3, cubic a = 10.604 A).

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../driver/run_fixture.hpp"
#include "input/peak_list.hpp"

namespace korva {
namespace {

struct Layout {
  const char* file;
  PeakListOptions options;
  std::vector<std::string> index_options;  // the same options for the index run
  int column;
  PeakUnit unit;
  const char* unit_source;
  int intensity_column;
  double wave;  // stated by the file, A (0: none)
  int peaks;
  float first;  // the first peak in file order
  int first_line;
  int warnings;
};

PeakListOptions column_named(const char* name) {
  PeakListOptions o;
  o.column_name = name;
  return o;
}

PeakListOptions unit_given(PeakUnit unit) {
  PeakListOptions o;
  o.unit = unit;
  return o;
}

const Layout kLayouts[] = {
    {"metadata_before_header.txt", {}, {}, 1, PeakUnit::D, "HEADER \"d (A)\"", 2, 0, 7, 5.302f, 4, 0},
    {"tagged_lines.txt", {}, {}, 1, PeakUnit::D, "LINE TAG DIHKL (d)", 2, 0, 6, 5.302f, 6, 0},
    {"trailing_comments.txt", {}, {}, 1, PeakUnit::D, "HEADER \"d_spacing\"", 0, 0, 6, 5.302f, 5, 0},
    {"numeric_header_lines.txt", unit_given(PeakUnit::D), {"--unit", "d"}, 1, PeakUnit::D, "--unit", 0,
     0, 5, 5.302f, 6, 1},
    {"crlf_no_final_newline.txt", {}, {}, 1, PeakUnit::TwoTheta, "HEADER \"2theta\"", 2, 0, 6,
     16.7043f, 2, 0},
    {"cr_only.txt", {}, {}, 1, PeakUnit::TwoTheta, "DEFAULT", 2, 0, 5, 16.7043f, 1, 0},
    {"comma_in_comment.txt", {}, {}, 1, PeakUnit::TwoTheta, "DEFAULT", 2, 0, 6, 16.7043f, 2, 0},
    {"unit_and_wave_from_header.txt", {}, {}, 1, PeakUnit::D, "HEADER \"d (\xc3\x85)\"", 2, 0.4066, 6,
     5.302f, 4, 0},
    {"column_by_name.csv", column_named("2Theta"), {"--column", "2Theta"}, 3, PeakUnit::TwoTheta,
     "HEADER \"2Theta\"", 4, 0, 6, 16.7043f, 2, 0},
    {"column_by_name.csv", column_named("d"), {"--column", "d"}, 2, PeakUnit::D, "HEADER \"d\"", 4, 0,
     6, 5.302f, 2, 0},
    {"wavelength_column.csv", {}, {}, 2, PeakUnit::TwoTheta, "HEADER \"2Theta\"", 3, 1.5406, 5,
     16.7043f, 2, 0},
    {"decimal_comma_tabs.txt", {}, {}, 1, PeakUnit::TwoTheta, "DEFAULT", 2, 0, 6, 16.7043f, 1, 0},
    {"semicolons_decimal_comma.csv", {}, {}, 1, PeakUnit::TwoTheta, "HEADER \"Pos. [\xc2\xb0" "2Th.]\"",
     2, 0, 5, 16.7043f, 2, 0},
    {"short_line_and_footer.txt", {}, {}, 1, PeakUnit::TwoTheta, "HEADER \"Pos [deg 2Th]\"", 2, 0, 6,
     16.7043f, 2, 1},
};

std::string fixture(const char* name) { return std::string(KORVA_PEAK_FIXTURES) + "/" + name; }

TEST(PeakFileLayouts, EachLayoutIsReadFromItsOwnText) {
  for (const Layout& c : kLayouts) {
    SCOPED_TRACE(c.file);
    std::ifstream in(fixture(c.file), std::ios::binary);
    ASSERT_TRUE(in.is_open());
    const PeakList l = read_peak_list(in, c.file, c.options);
    EXPECT_EQ(l.column, c.column);
    EXPECT_EQ(l.unit, c.unit);
    EXPECT_EQ(l.unit_source, c.unit_source);
    EXPECT_EQ(l.intensity_column, c.intensity_column);
    if (c.wave > 0) {
      ASSERT_TRUE(l.wave.has_value());
      EXPECT_NEAR(*l.wave, c.wave, 1e-6);
    } else {
      EXPECT_FALSE(l.wave.has_value());
    }
    ASSERT_EQ(static_cast<int>(l.peaks.size()), c.peaks);
    EXPECT_EQ(l.peaks.front().position, c.first);
    EXPECT_EQ(l.peaks.front().line, c.first_line);
    EXPECT_EQ(static_cast<int>(l.warnings.size()), c.warnings);
  }
}

class PeakFileRuns : public ProgramRun {};

TEST_F(PeakFileRuns, EachLayoutIndexesToItsCell) {
  for (const Layout& c : kLayouts) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> args = {"index", fixture(c.file), "-o", file("out"), "--json",
                                     file("out.json")};
    args.insert(args.end(), c.index_options.begin(), c.index_options.end());
    ASSERT_EQ(run(args), 0) << errors_.str();
    const nlohmann::json p = nlohmann::json::parse(slurp(file("out.json")))["problems"][0];
    ASSERT_TRUE(p["outcome"]["accepted"].get<bool>());
    EXPECT_EQ(p["accepted_cell"]["system"], "cubic");
    EXPECT_NEAR(p["accepted_cell"]["cell"]["a"].get<double>(), 10.60, 0.01);
    EXPECT_NE(screen_.str().find(" PEAK LIST "), std::string::npos);
  }
}

}  // namespace
}  // namespace korva
