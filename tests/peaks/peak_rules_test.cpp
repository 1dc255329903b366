// The rules the peak-file reader decides by: what a column name says, how
// a stated wavelength converts, which separator and decimal mark a file
// has, and what a measured pattern looks like.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "input/input_error.hpp"
#include "peaks/column_names.hpp"
#include "peaks/line_parts.hpp"
#include "peaks/number_format.hpp"
#include "peaks/wavelength_source.hpp"

namespace korva {
namespace {

// Passes short strings straight to the functions that decide how a peak file is understood,
// without running the program or opening a file. One table each covers column names, stated
// wavelengths, and the separator and decimal mark of a whole text. The last two first split their
// lines with parts_of, because wave_of_line and decide_number_format work on split lines. A text
// whose format stays open ends in a FatalStop, and its message is compared word for word.
TEST(PeakRules, ColumnNames) {
  struct Case {
    const char* name;
    ColumnRole role;
    std::optional<PeakUnit> unit;
  };
  // An empty unit beside the role Position means that the name marks a position but leaves the
  // unit open: "Pos" alone does so, while "Pos. [°2Th.]" settles it. The literals are broken after
  // \xb0 because a hex escape takes in every hex digit that follows, and the 2 would become part
  // of it.
  const Case cases[] = {
      {"2Theta", ColumnRole::Position, PeakUnit::TwoTheta},
      {"2\xce\xb8", ColumnRole::Position, PeakUnit::TwoTheta},
      {"Pos. [\xc2\xb0" "2Th.]", ColumnRole::Position, PeakUnit::TwoTheta},
      {"Angle", ColumnRole::Position, PeakUnit::TwoTheta},
      {"theta", ColumnRole::Position, PeakUnit::Theta},
      {"d", ColumnRole::Position, PeakUnit::D},
      {"d-spacing", ColumnRole::Position, PeakUnit::D},
      {"d (\xc3\x85)", ColumnRole::Position, PeakUnit::D},
      {"d_spacing", ColumnRole::Position, PeakUnit::D},
      {"dobs", ColumnRole::Position, PeakUnit::D},
      {"Q", ColumnRole::Position, PeakUnit::Q},
      {"q (1/\xc3\x85)", ColumnRole::Position, PeakUnit::Q},
      {"sin2", ColumnRole::Position, PeakUnit::Sin2},
      {"Pos", ColumnRole::Position, std::nullopt},
      {"I", ColumnRole::Intensity, std::nullopt},
      {"I/I0", ColumnRole::Intensity, std::nullopt},
      {"Int", ColumnRole::Intensity, std::nullopt},
      {"Rel. Int. [%]", ColumnRole::Intensity, std::nullopt},
      {"Height [cts]", ColumnRole::Intensity, std::nullopt},
      {"Wavelength", ColumnRole::Wavelength, std::nullopt},
      {"FWHM Left [\xc2\xb0" "2Th.]", ColumnRole::Unknown, std::nullopt},  // a width, no position
      {"h", ColumnRole::Other, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ColumnName n = column_name(c.name);
    EXPECT_EQ(n.role, c.role);
    EXPECT_EQ(n.unit, c.unit);
  }
  // A blank-separated header keeps bracketed units and two-word names whole.
  const auto names = header_names("Pos. [\xc2\xb0" "2Th.] Height [cts] Rel. Int. [%]", ' ', 3);
  // Split at every blank, this header would give seven words for three columns. The count is
  // asserted first so that names[2] exists.
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[2].text, "Rel. Int. [%]");
  // Six names cannot be matched to five columns, and the answer is then no names at all, not the
  // first five.
  EXPECT_TRUE(header_names("d I h k l extra", ' ', 5).empty());
}

TEST(PeakRules, StatedWavelengths) {
  struct Case {
    const char* line;
    double angstrom;  // 0: no wavelength
  };
  // Units convert to A: 4.066e-11 m is 0.4066 A, and 100 pm is 1 A. Without a unit, 0.154 is taken
  // as nm because 1.54 A is a tube line, while 0.3 stays 0.3 A. An unknown unit, a word that
  // merely begins like "wave", and a sentence with no colon or equals sign give no wavelength.
  const Case cases[] = {
      {"# Wavelength: 4.066e-11 m", 0.4066},
      {"wavelength: 1.5406", 1.5406},
      {"WAVELENGTH: 0.154", 1.54},  // a tube line written in nm
      {"lambda = 0.7093 A", 0.7093},
      {"# Wavelength (nm): 0.07093", 0.7093},
      {"! wave = 100 pm", 1.0},
      {"wavelength: 0.3", 0.3},  // no tube line: A
      {"wavelength: 1.5 furlongs", 0.0},
      {"waveform: 3", 0.0},
      {"# the wavelength was 1.54", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::optional<StatedWave> w = wave_of_line(parts_of(c.line), false);
    if (c.angstrom == 0.0) {
      EXPECT_FALSE(w.has_value());
    } else {
      ASSERT_TRUE(w.has_value());
      EXPECT_NEAR(w->angstrom, c.angstrom, 1e-9);
    }
  }
}

// One separator and one decimal mark for the whole file.
TEST(PeakRules, NumberFormatOfAFile) {
  struct Case {
    const char* what;
    std::string text;
    char separator;
    bool decimal_comma;
    std::string error;  // "" when decided
  };
  const std::vector<Case> cases = {
      {"blanks", "16.7 100\n20.5 50\n", ' ', false, ""},
      {"a comma in a title and in a comment", "Y2O3, Cu\n16.7 100 # weak, broad\n20.5 50\n", ' ',
       false, ""},
      {"commas with points", "16.7,100\n20.5,50\n", ',', false, ""},
      {"tabs with decimal commas", "16,7043\t170,9\n20,5342\t50\n", ' ', true, ""},
      {"semicolons with decimal commas, one line without semicolon",
       "27,37;100\n31,70;80\n45,45\n53,87;40\n", ';', true, ""},
      {"semicolons with points", "27.37;100\n31.70;80\n", ';', false, ""},
      {"a line of cell numbers with commas among blank lines",
       "2 2.505, 194.0, 5.0 1.6208\n5.102 22\n3.881 76\n", ' ', false, ""},
      {"one number or two columns", "27,37\n31,70\n", ',', false,
       "p.xy:1: \"27,37\" reads as columns separated by commas or by blanks with decimal commas; say "
       "which with --decimal-comma or --separator"},
      {"whole numbers under a header that names its columns between commas",
       "2theta,I\n16,100\n20,30\n", ',', false, ""},
      {"whole numbers under a title with a comma",
       "Probe, Messung\n16,7043\n20,5342\n", ',', false,
       "p.xy:2: \"16,7043\" reads as columns separated by commas or by blanks with decimal commas; "
       "say which with --decimal-comma or --separator"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TextLine> lines;
    std::vector<LineParts> parts;
    std::size_t start = 0;
    int n = 0;
    // Each text in the table must end with a newline. Otherwise find returns npos, end + 1 wraps
    // to 0, and the loop starts again from the beginning.
    while (start < c.text.size()) {
      const std::size_t end = c.text.find('\n', start);
      // Lines are numbered from 1 and stored without their newline. The two vectors grow together,
      // so parts[i] always belongs to lines[i], and the numbers appear in messages such as
      // "p.xy:2:".
      lines.push_back({c.text.substr(start, end - start), ++n});
      parts.push_back(parts_of(lines.back().text));
      start = end + 1;
    }
    try {
      const NumberFormat f = decide_number_format(lines, parts, "p.xy", 0, false);
      // Reaching this line means that a format was decided, so a case that expects an error fails
      // here. In the same way a case that expects none fails in the handler, where its empty text
      // meets a real message.
      EXPECT_EQ(c.error, "");
      EXPECT_EQ(f.separator, c.separator);
      EXPECT_EQ(f.decimal_comma, c.decimal_comma);
    } catch (const FatalStop& e) {
      EXPECT_EQ(e.what(), c.error);
    }
  }
}

}  // namespace
}  // namespace korva
