#pragma once
// Peak files as they are shipped: a run of lines with the same numeric
// layout holds the peaks (columns separated by blanks, tabs, commas or
// semicolons, decimal points or decimal commas, decided once per file);
// titles, tagged metadata lines, lines of cell numbers and a header before
// it are metadata, and a header or a known line tag names the columns. One
// column holds the line position (2-theta, theta, d, q or sin^2 theta),
// another one may hold an intensity; the file may state the wavelength.

#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "peaks/text_lines.hpp"

namespace korva {

enum class PeakUnit { TwoTheta, Theta, D, Q, Sin2 };

// "2theta", "theta", "d", "q" or "sin2"; nothing for another word.
std::optional<PeakUnit> peak_unit_from_name(std::string_view name);
const char* peak_unit_name(PeakUnit unit);

struct PeakListOptions {
  int column = 0;                // --column N, 1-based; 0: not given
  std::string column_name;       // --column NAME: a header name
  std::optional<PeakUnit> unit;  // --unit
  // 1-based column of the intensity; 0: none; -1: a column the header
  // names as an intensity, or column 2 of a two-column list.
  int intensity_column = -1;
  char separator = 0;            // --separator: ' ', '\t', ',' or ';'; 0: from the file
  bool decimal_comma = false;    // --decimal-comma
};

struct Peak {
  float position = 0.0f;   // as written, in the list's unit
  float intensity = 0.0f;  // 0 without an intensity column
  int line = 0;            // 1-based line number in the file
  float sin2 = 0.0f;       // sin^2 theta as the input reader forms it (set by prepare_peaks)
};

struct PeakList {
  std::vector<Peak> peaks;  // file order after reading, position order after prepare_peaks
  bool has_intensity = false;
  int intensity_column = 0;  // the column used (0: none)
  int merged = 0;            // exact duplicates merged into an earlier line
  int dropped = 0;           // lines beyond the first 99 by position
  int out_of_reach = 0;      // lines with sin^2 theta >= 1 at the wavelength
  int first_out_of_reach = 0;

  // What the reading took, and from where ("HEADER \"d (A)\"", "--unit",
  // "LINE 3", "DEFAULT").
  int column = 1;
  PeakUnit unit = PeakUnit::TwoTheta;
  std::string column_source, unit_source, intensity_source;
  std::optional<double> wave;  // stated by the file, in Å
  std::string wave_source;     // "LINE 3" or "COLUMN 1"
  std::string wave_text;       // the value as stated, with its unit
  char separator = ' ';
  bool decimal_comma = false;
  int first_line = 0, last_line = 0;  // file lines of the first and last peak
  std::vector<std::string> warnings;  // "NAME: ..." or "NAME:LINE: ..."
};

inline constexpr int kMaxPeaks = 99;

// Reads the peaks of a file's lines. A file the reader cannot read rightly
// ends the reading with FatalStop "NAME:LINE: problem" (or "NAME: problem").
PeakList read_peak_list(const std::vector<TextLine>& lines, const std::string& name,
                        const PeakListOptions& options);
PeakList read_peak_list(std::istream& in, const std::string& name, const PeakListOptions& options);

// Refuses a line outside the physical range (2theta not between 0 and 180,
// theta not between 0 and 90, sin^2 theta not between 0 and 1, d or q not
// positive, 2 pi / q not finite) naming its file line; leaves out, counting
// them, the lines whose sin^2 theta at the wavelength is 1 or more in the
// single precision of the input reader; sorts the lines by position
// (ascending angle, descending d), merges exact duplicates (keeping the
// larger intensity) and keeps the first 99.
void prepare_peaks(PeakList& list, const std::string& name, PeakUnit unit, float wave);

}  // namespace korva
