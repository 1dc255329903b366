/*
 * Feeds short texts to read_peak_list and prepare_peaks and checks the peaks, warnings and error
 * messages that come back. The two steps are tested separately: reading finds the layout, the
 * columns and the file lines and keeps file order, and preparing then applies unit and wavelength,
 * refuses impossible values, drops lines out of reach, sorts, merges and cuts. Errors arrive as
 * FatalStop, and the helpers turn them into strings so that a table can hold the whole expected
 * text. Everything runs in memory, with p.xy as the name shown in the messages.
 */
#include "peaks/peak_list.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "input/input_error.hpp"

namespace korva {
namespace {

// The name is only a label for messages; no file called p.xy is opened. The list is returned as
// read, so a test that needs angles or sorting must call prepare_peaks on it.
PeakList read(const std::string& text, const PeakListOptions& o = {}) {
  std::istringstream in(text);
  return read_peak_list(in, "p.xy", o);
}

std::string read_error(const std::string& text, const PeakListOptions& o = {}) {
  try {
    read(text, o);
  } catch (const FatalStop& e) {
    return e.what();
  }
  return "no error";
}

// Every shape gives the same three positions, in file order, with the
// intensity column the rules pick.
TEST(PeakList, ShapesOfAList) {
  struct Case {
    const char* what;
    std::string text;
    PeakListOptions options;
    std::vector<int> lines;  // file lines of the three positions
    int intensity_column;    // 0: none
  };
  // The options in braces are column, column name, unit and intensity column. For the last, -1
  // leaves the choice to the rules, 0 switches intensities off and a positive number fixes the
  // column. The text after the byte-order mark is a separate literal because the digits 16 would
  // otherwise be taken into the hex escape before them.
  const std::vector<Case> cases = {
      {"one column", "16.7043\n20.5342\n26.3107\n", {}, {1, 2, 3}, 0},
      {"two columns take the second as intensity",
       "16.7043 100\n20.5342 50\n26.3107 7\n",
       {},
       {1, 2, 3},
       2},
      {"three columns without header: no intensity",
       "16.7043 5.3 100\n20.5342 4.3 50\n26.3107 3.4 7\n",
       {},
       {1, 2, 3},
       0},
      {"comments, blank lines, tabs and CR",
       "# from a peak search\r\n\r\n! instrument\n16.7043\t100\r\n; x\n"
       "   \n20.5342\t50\n26.3107\t7\n",
       {},
       {4, 7, 8},
       2},
      {"header names the intensity column",
       "2theta d I FWHM\n16.7043 5.3 100 .1\n20.5342 4.3 50 .1\n"
       "26.3107 3.4 7 .1\n",
       {},
       {2, 3, 4},
       3},
      {"comma separated with header",
       "Angle,d,Intensity\n16.7043,5.3,100\n20.5342,4.3,50\n26.3107,3.4,7,\n",
       {},
       {2, 3, 4},
       3},
      {"semicolons, position in column 2",
       "no;pos;counts\n1;16.7043;100\n2;20.5342;50\n3;26.3107;7\n",
       {2, "", PeakUnit::TwoTheta, -1},
       {2, 3, 4},
       3},
      {"empty CSV field keeps the columns in place",
       "16.7043,,100\n20.5342,,50\n26.3107,4,7\n",
       {1, "", PeakUnit::TwoTheta, 3},
       {1, 2, 3},
       3},
      {"semicolons with decimal commas",
       "2theta;I\n16,7043;100\n20,5342;50\n26,3107;7\n",
       {},
       {2, 3, 4},
       2},
      {"blanks with decimal commas",
       "16,7043 100\n20,5342 50\n26,3107 7\n",
       {},
       {1, 2, 3},
       2},
      {"byte-order mark before a data line",
       "\xEF\xBB\xBF"
       "16.7043 1\n20.5342 50\n26.3107 7\n",
       {},
       {1, 2, 3},
       2},
      {"header of more words than columns names none",
       "Pos [deg 2Th] Height\n16.7043 5.3 100\n20.5342 4.3 50\n"
       "26.3107 3.4 7\n",
       {},
       {2, 3, 4},
       0},
      {"intensity column switched off",
       "16.7043 100\n20.5342 50\n26.3107 7\n",
       {1, "", PeakUnit::TwoTheta, 0},
       {1, 2, 3},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PeakList l = read(c.text, c.options);
    // Fatal because the loop below indexes three peaks.
    ASSERT_EQ(l.peaks.size(), 3u);
    const float positions[] = {16.7043f, 20.5342f, 26.3107f};
    for (std::size_t k = 0; k < 3; ++k) {
      // Exact on purpose: the text and the literal must round to the same float, so a decimal
      // comma has to give the same value as a point.
      EXPECT_EQ(l.peaks[k].position, positions[k]);
      // Comments, blank lines and headers count as lines, so the tab case expects 4, 7 and 8.
      EXPECT_EQ(l.peaks[k].line, c.lines[k]);
    }
    EXPECT_EQ(l.intensity_column, c.intensity_column);
    EXPECT_EQ(l.has_intensity, c.intensity_column > 0);
    // The second peak has intensity 50 in each case that has an intensity column, while the d
    // column holds 4.3 there; a wrong column shows up at once.
    if (c.intensity_column > 0) EXPECT_EQ(l.peaks[1].intensity, 50.0f);
  }
}

// A line the reader cannot take is refused naming it; a line next to the
// peaks that does not fit their layout is left out with a warning.
TEST(PeakList, MalformedListsNameTheLine) {
  struct Case {
    const char* what;
    std::string text;
    PeakListOptions options;
    std::string message;  // the error, or the warning of a list that is read
  };
  // A position field such as 20.5x or an empty one amid the peaks is an error, because skipping it
  // would silently lose a peak. A last line with fewer columns or a word in a needed field looks
  // like a footer and only costs a warning. Where two readings are equally good, as with runs of 3
  // and 3 lines or 27,37 as one number or two, the reader must refuse instead of guessing.
  const std::vector<Case> cases = {
      {"a mistyped number among the numbers",
       "16.7\n20.5x\n26.3\n",
       {},
       "p.xy:2: column 1 is not a number: \"20.5x\""},
      {"a mistyped number at the end", "16.7\n2O.5\n", {}, "p.xy:2: column 1 is not a number: \"2O.5\""},
      {"a second header",
       "2theta\n16.7\nI\n",
       {},
       "p.xy:3: 1 line after the peaks (lines 2-2) left out: their layout differs from the peaks'"},
      {"too few columns for --column",
       "1 16.7\n2 20.5\n3\n",
       {2, "", PeakUnit::TwoTheta, -1},
       "p.xy:3: 1 line after the peaks (lines 1-2) left out: their layout differs from the peaks'"},
      {"empty position field", "16.7,100\n,50\n", {}, "p.xy:2: column 1 is not a number: \"\""},
      {"a word for an intensity",
       "16.7 100\n20.5 50\n26.3 n/a\n",
       {1, "", PeakUnit::TwoTheta, 2},
       "p.xy:3: 1 line after the peaks (lines 1-2) left out: their layout differs from the peaks'"},
      {"no data at all", "# nothing\n\n2theta I\n", {}, "p.xy:3: no peak positions found"},
      {"an empty file", "", {}, "p.xy: the file is empty"},
      {"not finite",
       "16.7\n18.2\ninf\n",
       {},
       "p.xy:3: 1 line after the peaks (lines 1-2) left out: their layout differs from the peaks'"},
      {"two runs of other layouts compete",
       "16.7 100\n20.5 50\n26.3 7\n30.1\n33.0\n35.9\n",
       {},
       "p.xy: lines 1-3 and 4-6 compete as the peak list (3 and 3 lines of other layouts); remove the "
       "lines that are not peaks"},
      {"numbers just before the peaks",
       "1 180 4\n16.7 100 1 1 0\n20.5 50 2 0 0\n26.3 7 2 1 1\n",
       {},
       "p.xy:1: 1 line of numbers before the peaks (from line 2) taken as metadata: their layout "
       "differs from the peaks'"},
      {"a one-column list with decimal commas or a two-column list",
       "27,37\n31,70\n45,45\n",
       {},
       "p.xy:1: \"27,37\" reads as columns separated by commas or by blanks with decimal commas; say "
       "which with --decimal-comma or --separator"},
      {"no header to name a column by", "16.7\n20.5\n", {0, "2theta"},
       "p.xy: --column \"2theta\": the file has no header that names its columns; give the column number"},
      {"no such column name", "2theta I\n16.7 3\n20.5 4\n", {0, "d"},
       "p.xy: --column \"d\": no column has that name (the header names \"2theta\", \"I\")"},
      {"an intensity column beyond the peaks", "16.7 100\n20.5 50\n", {0, "", std::nullopt, 3},
       "p.xy: --intensity 3: the peaks (lines 1-2) have 2 columns"},
      {"a wavelength column that changes",
       "Wavelength,2Theta\n1.54,16.7\n0.71,20.5\n",
       {},
       "p.xy:3: the wavelength column 1 changes from 1.54 to 0.71; one list holds one wavelength"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string got;
    try {
      const PeakList l = read(c.text, c.options);
      // Warnings are joined without a separator, so the comparison below also proves that there is
      // exactly one. A list read without any warning leaves an empty string and fails.
      for (const std::string& w : l.warnings) got += w;
    } catch (const FatalStop& e) {
      got = e.what();
    }
    EXPECT_EQ(got, c.message);
  }
}

// Returns the message of prepare_peaks, or "no error". The default wavelength puts the shortest
// reachable d at 1.5405981 / 2 = 0.7703 A.
std::string prepare_error(const std::string& text, PeakUnit unit, float wave = 1.5405981f) {
  // Reading stays outside the try block, so a text that cannot be read fails the test instead of
  // passing for a range error.
  PeakList l = read(text);
  try {
    prepare_peaks(l, "p.xy", unit, wave);
  } catch (const FatalStop& e) {
    return e.what();
  }
  return "no error";
}

TEST(PeakList, LinesOutsideThePhysicalRangeAreRefused) {
  struct Case {
    const char* what;
    std::string text;
    PeakUnit unit;
    std::string message;
  };
  // The limits themselves are refused, 0 as well as 180 for 2theta. The last case overflows: 2 pi
  // / 1e-45 is above 1e45, while a float ends near 3.4e38. The line in the message is that of the
  // file, so the reader's line numbers must survive into this step.
  const std::vector<Case> cases = {
      {"2theta 180", "20\n180\n", PeakUnit::TwoTheta,
       "p.xy:2: 2theta = 180 is outside the physical range (0 to 180 degrees)"},
      {"2theta 0", "0\n20\n", PeakUnit::TwoTheta,
       "p.xy:1: 2theta = 0 is outside the physical range (0 to 180 degrees)"},
      {"theta 90", "10\n90\n", PeakUnit::Theta,
       "p.xy:2: theta = 90 is outside the physical range (0 to 90 degrees)"},
      {"sin2 1", "0.1\n1\n", PeakUnit::Sin2,
       "p.xy:2: sin2(theta) = 1 is outside the physical range (0 to 1)"},
      {"negative d", "3.2\n-1.5\n", PeakUnit::D, "p.xy:2: d = -1.5 is not positive"},
      {"q too small for 2 pi / q", "1\n1e-45\n", PeakUnit::Q,
       "p.xy:2: q = 1e-45 is too small: d = 2 pi / q is beyond every number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(prepare_error(c.text, c.unit), c.message);
  }
  // A d just above the limit must pass: 0.8 gives sin2 = (0.7703 / 0.8)^2 = 0.927.
  EXPECT_EQ(prepare_error("3.2\n0.8\n", PeakUnit::D), "no error");  // d > 0.770 A at Cu
}

// Lines beyond the reach of the wavelength (sin^2 theta >= 1 in single
// precision, as the input reader forms it) are left out and counted.
TEST(PeakList, LinesOutOfReachAreLeftOut) {
  struct Case {
    const char* what;
    std::string text;
    PeakUnit unit;
    int kept;
    int left_out;
    int first_out;  // file line of the first left out
  };
  // These values are possible in themselves, so they are counted instead of refused. For q the
  // limit is 4 pi / 1.5405981 = 8.157, which 8.2 exceeds. At 2theta = 179.99, sin2 falls short of
  // 1 by about 8e-9, less than a float can show, so it becomes 1; at 179.9 the gap is about 8e-7
  // and survives. With nothing left out, the first line is reported as 0.
  const Case cases[] = {
      {"d below half the wavelength", "3.2\n0.7\n2.5\n0.6\n", PeakUnit::D, 2, 2, 2},
      {"q beyond 4 pi / lambda", "1\n8.2\n2\n", PeakUnit::Q, 2, 1, 2},
      {"2theta just below 180 rounds to sin2 = 1", "27.37\n179.99\n", PeakUnit::TwoTheta, 1, 1, 2},
      {"theta just below 90", "20\n89.995\n", PeakUnit::Theta, 1, 1, 2},
      {"2theta 179.9 stays", "27.37\n179.9\n", PeakUnit::TwoTheta, 2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Not const, because prepare_peaks changes the list in place and stores its counts there.
    PeakList l = read(c.text);
    prepare_peaks(l, "p.xy", c.unit, 1.5405981f);
    EXPECT_EQ(static_cast<int>(l.peaks.size()), c.kept);
    EXPECT_EQ(l.out_of_reach, c.left_out);
    EXPECT_EQ(l.first_out_of_reach, c.first_out);
    // Strictly below 1: a kept line must have an angle below 90 degrees.
    for (const Peak& p : l.peaks) EXPECT_LT(p.sin2, 1.0f);
  }
}

TEST(PeakList, SortedByAngleDuplicatesMergedAndCutAt99) {
  PeakList l = read("30 5\n20 10\n30 8\n25 1\n");
  prepare_peaks(l, "p.xy", PeakUnit::TwoTheta, 1.5405981f);
  ASSERT_EQ(l.peaks.size(), 3u);
  EXPECT_EQ(l.peaks[0].position, 20.0f);
  EXPECT_EQ(l.peaks[2].position, 30.0f);
  EXPECT_EQ(l.peaks[2].line, 1);          // the first of the duplicates stays
  EXPECT_EQ(l.peaks[2].intensity, 8.0f);  // with the larger intensity
  EXPECT_EQ(l.merged, 1);

  // d runs the other way: ascending angle is descending d.
  PeakList d = read("2.5\n4.1\n3.0\n");
  prepare_peaks(d, "p.xy", PeakUnit::D, 1.5405981f);
  EXPECT_EQ(d.peaks[0].position, 4.1f);
  EXPECT_EQ(d.peaks[2].position, 2.5f);

  // 120 lines: the 99 lowest angles are kept.
  std::string many;
  // Written from 130 down to 11, so cutting before sorting would keep the wrong end. The 99 lowest
  // run from 11 to 109, and 120 - 99 = 21 are dropped.
  for (int k = 120; k >= 1; --k) many += std::to_string(10 + k) + "\n";
  PeakList m = read(many);
  prepare_peaks(m, "p.xy", PeakUnit::TwoTheta, 1.5405981f);
  ASSERT_EQ(m.peaks.size(), 99u);
  EXPECT_EQ(m.dropped, 21);
  EXPECT_EQ(m.peaks.front().position, 11.0f);
  EXPECT_EQ(m.peaks.back().position, 109.0f);
}

// Each name must survive the way to a unit and back. The match is exact in case: 2Theta is refused
// here, although the reader accepts it as a header word in a file.
TEST(PeakList, UnitNames) {
  for (const char* n : {"2theta", "theta", "d", "q", "sin2"}) {
    const auto u = peak_unit_from_name(n);
    ASSERT_TRUE(u.has_value()) << n;
    EXPECT_STREQ(peak_unit_name(*u), n);
  }
  EXPECT_FALSE(peak_unit_from_name("2Theta").has_value());
  EXPECT_FALSE(peak_unit_from_name("tth").has_value());
}

}  // namespace
}  // namespace korva
