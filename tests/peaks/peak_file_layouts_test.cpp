// The layouts of peak files as they are shipped, one small fixture each
// (tests/peaks/data): what the reader takes from where, and that each list,
// read so, indexes to its cell (all are lines of Y2O3, cubic a = 10.604 A).

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../cli/run_fixture.hpp"
#include "peaks/peak_list.hpp"

namespace korva {
namespace {

// Drives one table of fixture files through two tests. The first hands each file to read_peak_list
// and compares the returned list field by field; the second runs the index command on the same
// file and reads the cell back from its JSON output. A row therefore states its reading options
// twice, as a PeakListOptions for the direct call and as command-line words for the run, and the
// two must agree. The last test uses no fixture files: it writes its own texts and checks the exit
// status and the error stream of each run.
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

// The other options keep their defaults, so a row using this differs from a plain read by the
// column name alone.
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

// The rows show one crystal in two units: 5.302 A is a/2 for a = 10.604 A, and 16.7043 is the
// 2theta of that same line near 1.5406 A. Columns count from 1, and an intensity column of 0 goes
// with a file read for positions only. column_by_name.csv stands here twice: asked for 2Theta the
// reader takes column 3, asked for d column 2, with the intensity in column 4 both times.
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
    // Binary mode hands the reader the bytes as stored. A text-mode stream may translate line ends
    // on some platforms, and then the CR LF and CR fixtures would no longer test the reader's own
    // handling.
    std::ifstream in(fixture(c.file), std::ios::binary);
    ASSERT_TRUE(in.is_open());
    const PeakList l = read_peak_list(in, c.file, c.options);
    EXPECT_EQ(l.column, c.column);
    EXPECT_EQ(l.unit, c.unit);
    EXPECT_EQ(l.unit_source, c.unit_source);
    EXPECT_EQ(l.intensity_column, c.intensity_column);
    // A wavelength of 0 in the table asks for an empty optional, so a reader that makes up a
    // wavelength fails too. The value is dereferenced only after the assertion that it exists.
    if (c.wave > 0) {
      ASSERT_TRUE(l.wave.has_value());
      EXPECT_NEAR(*l.wave, c.wave, 1e-6);
    } else {
      EXPECT_FALSE(l.wave.has_value());
    }
    // This must stop the test on a mismatch: every row expects at least 5 peaks, so once it has
    // passed, front() below cannot meet an empty vector.
    ASSERT_EQ(static_cast<int>(l.peaks.size()), c.peaks);
    // Exact equality is meant. The position has to be the very float that the literal in the table
    // gives, with no rounding left over from the parsing.
    EXPECT_EQ(l.peaks.front().position, c.first);
    EXPECT_EQ(l.peaks.front().line, c.first_line);
    EXPECT_EQ(static_cast<int>(l.warnings.size()), c.warnings);
  }
}

// TEST_F takes its suite name from the fixture class, so this empty subclass gives the runs below
// their own name while they keep the helpers of ProgramRun.
class PeakFileRuns : public ProgramRun {};

TEST_F(PeakFileRuns, EachLayoutIndexesToItsCell) {
  for (const Layout& c : kLayouts) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> args = {"index", fixture(c.file), "-o", file("out"), "--json",
                                     file("out.json")};
    // The row's options go in as words here, so the command line must parse them to the same
    // reading as the PeakListOptions of the first test.
    args.insert(args.end(), c.index_options.begin(), c.index_options.end());
    // Each row writes to the same out.json. Stopping on a failed run keeps the JSON of an earlier
    // row from being parsed as the result of this one.
    ASSERT_EQ(run(args), 0) << errors_.str();
    const nlohmann::json p = nlohmann::json::parse(slurp(file("out.json")))["problems"][0];
    ASSERT_TRUE(p["outcome"]["accepted"].get<bool>());
    EXPECT_EQ(p["accepted_cell"]["system"], "cubic");
    // The window runs from 10.59 to 10.61 A, which takes in the 10.604 A of the lines and leaves
    // room for the few digits of the positions.
    EXPECT_NEAR(p["accepted_cell"]["cell"]["a"].get<double>(), 10.60, 0.01);
    EXPECT_NE(screen_.str().find(" PEAK LIST "), std::string::npos);
  }
}

}  // namespace
}  // namespace korva

namespace korva {
namespace {

// What the file cannot say, or says against an option, is an error or a
// warning on the error stream; a classic input file runs the classic way.
TEST_F(PeakFileRuns, ContradictionsAndOtherFilesAreNeverSilent) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> options;
    int status;
    std::string message;  // in the error stream (PEAKS: the peak file)
  };
  std::string profile;
  // Gives 300 evenly spaced rows from 5.00 to 10.98 whose intensities only cycle from 100 to 106,
  // so the text looks like a measured scan in which nothing stands out as a peak.
  for (int k = 0; k < 300; ++k) profile += std::to_string(5.0 + 0.02 * k) + " " + std::to_string(100 + k % 7) + "\n";
  std::string classic = "Y2O3 AS A CLASSIC INPUT\n";
  for (const char* v : {"16.7043", "20.5342", "29.1750", "31.5608", "33.8068", "35.9229"}) {
    // Pads each number on the left to 16 characters, 9 blanks before "16.7043". The zero line
    // added below has the same width. A number of more than 16 characters would make the unsigned
    // subtraction wrap round.
    classic += std::string(16 - std::string(v).size(), ' ') + v + "\n";
  }
  classic += "        0.000000\nCHOICE=3, END*\n";
  const std::string y2o3 = "2theta I\n16.7043 2\n20.5342 30\n29.1750 100\n31.5608 5\n33.8068 35\n";
  // In the case of too few test lines the wavelength is 1.0 A, so sin2(theta) = (1 / 2d)^2 gives
  // 0.028, 0.063, 0.111 and 0.25. All four lie below 0.327, so it is the screening of higher
  // orders and not the limit that leaves 2 lines.
  const std::vector<Case> cases = {
      {"a measured pattern without peaks", profile, {}, 1,
       "korva90: PEAKS: no peaks found to index\n"},
      {"a classic input file", classic, {}, 0,
       "korva90: note: PEAKS is a classic input file (a title, the lines, a zero line and a keyword "
       "card): it is run as \"korva90 PEAKS STEM.lis STEM.short\" runs it\n"},
      {"a classic input file with a reading option", classic, {"--unit", "d"}, 1,
       "korva90: index: PEAKS is a classic input file, whose own keyword card decides; --unit "
       "cannot change it\n"},
      {"--unit against the header", y2o3, {"--unit", "theta"}, 0,
       "korva90: warning: PEAKS: --unit theta is used, while the HEADER \"2theta\" says 2theta\n"},
      {"--wave against the file",
       "wavelength: 0.7093\n" + y2o3,
       {"--wave", "1.54056"},
       0,
       "korva90: warning: PEAKS: the wavelength 1.54056 A of the option is used, while line 1 states "
       "0.7093 A\n"},
      {"a stated wavelength out of range",
       "# Wavelength: 2e-9 m\n" + y2o3,
       {},
       1,
       "korva90: PEAKS: the wavelength 2e-09 m (line 1) is 20 A, outside the range 0.1 to 10 A; give "
       "--wave\n"},
      // Lines 3 and 4 are the second orders of lines 1 and 2, at the working
      // wavelength of a short pattern too.
      {"too few test lines once the higher orders are screened out",
       "d\n3.0\n2.0\n1.5\n1.0\n",
       {"--unit", "d", "--wave", "1.0"},
       1,
       "korva90: PEAKS: only 2 test lines with sin2(theta) <= 0.327; at least 4 are needed: a "
       "pattern of so few lines must be indexed by other means\n"},
      {"a keyword range of an option", y2o3, {"--card", "TRIC=2"}, 1,
       "korva90: index: --card \"TRIC=2\": TRIC=2 is outside its range 0 to 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write("p.txt", c.text);
    std::vector<std::string> args = {"index", file("p.txt"), "--no-recheck"};
    // The comparison needs the std::string, since two plain literals would compare as pointers.
    // The names must match those in the table, or --no-recheck stays on the command line of a
    // classic file.
    if (c.what == std::string("a classic input file with a reading option") ||
        c.what == std::string("a classic input file")) {
      // Removes --no-recheck, which has to be the last word at this point; the options of the case
      // are therefore appended only afterwards.
      args.pop_back();
    }
    args.insert(args.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(run(args), c.status) << errors_.str();
    std::string m = c.message;
    // The note on a classic file names PEAKS twice, so one replacement would not do. The search
    // goes on inside the path just put in, which therefore must not contain the word itself.
    for (auto at = m.find("PEAKS"); at != std::string::npos; at = m.find("PEAKS", at + 1)) {
      m.replace(at, 5, file("p.txt"));
    }
    for (auto at = m.find("STEM"); at != std::string::npos; at = m.find("STEM", at + 1)) {
      // The stem is the path without .txt, so STEM.lis becomes the path of p.lis beside p.txt.
      m.replace(at, 4, file("p"));
    }
    // A search and not an equality, because a run that goes on may write more to the error stream
    // than the message under test.
    EXPECT_NE(errors_.str().find(m), std::string::npos) << errors_.str();
    EXPECT_EQ(slurp(file("p.txt")), c.text);
  }
}

}  // namespace
}  // namespace korva
