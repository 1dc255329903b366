#pragma once
// Peak lists as peak-search programs write them: columns separated by
// blanks, commas or semicolons, comment lines starting with '#', '!' or ';',
// blank lines, and at most one header line of words before the first data
// line. One column holds the line position (2-theta, theta, d, q or
// sin^2 theta), another one may hold an intensity.

#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korva {

enum class PeakUnit { TwoTheta, Theta, D, Q, Sin2 };

// "2theta", "theta", "d", "q" or "sin2"; nothing for another word.
std::optional<PeakUnit> peak_unit_from_name(std::string_view name);
const char* peak_unit_name(PeakUnit unit);

struct PeakListOptions {
  int column = 1;  // 1-based column of the position
  PeakUnit unit = PeakUnit::TwoTheta;
  // 1-based column of the intensity; 0: none; -1: a column the header
  // names as an intensity, or column 2 of a two-column list.
  int intensity_column = -1;
};

struct Peak {
  float position = 0.0f;   // as written, in the list's unit
  float intensity = 0.0f;  // 0 without an intensity column
  int line = 0;            // 1-based line number in the file
};

struct PeakList {
  std::vector<Peak> peaks;  // file order after reading, position order after prepare_peaks
  bool has_intensity = false;
  int intensity_column = 0;  // the column used (0: none)
  int merged = 0;            // exact duplicates merged into an earlier line
  int dropped = 0;           // lines beyond the first 99 by position
};

inline constexpr int kMaxPeaks = 99;

// Reads the list. A malformed line ends the reading with FatalStop
// "NAME:LINE: problem".
PeakList read_peak_list(std::istream& in, const std::string& name, const PeakListOptions& options);

// Refuses a line outside the physical range for the wavelength (sin^2 theta
// not between 0 and 1) naming its file line, sorts the lines by position
// (ascending angle, descending d), merges exact duplicates (keeping the
// larger intensity) and keeps the first 99.
void prepare_peaks(PeakList& list, const std::string& name, PeakUnit unit, float wave);

}  // namespace korva
