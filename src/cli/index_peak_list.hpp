#pragma once
// The second stage of `index` on one file: the peak list to index, with the
// wavelength and where it came from, and the keyword card of the run. A
// peak list's lines are read, sorted and checked; a profile's peaks come
// from its peak search; given arrays are checked and sorted as a list's
// lines.

#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/index_options.hpp"
#include "pattern/profile_run.hpp"
#include "peaks/peak_list.hpp"
#include "refine/refinement_log.hpp"

namespace korva {

struct IndexInput;
struct IndexReport;

inline constexpr float kDefaultWave = 1.5405981f;

struct IndexPeaks {
  IndexOptions options;             // as the reading settles them (the unit, the wavelength)
  std::optional<float> card_wave;   // a WAVE given on a --card
  std::vector<std::string> items;   // the keyword card's items
  PeakList list;                    // the lines to index, in position order
  int lines_read = 0;
  float wave = kDefaultWave;
  std::string wave_from = "(DEFAULT)";
  std::string wave_source = "assumed";  // "option", "anode", "file" or "assumed"
  std::optional<ProfileRun> profile;  // the peak search of a measured profile
  bool arrays = false;                // the lines were given as arrays, not read from a file
  // The refusal of a list with fewer than 4 lines below sin^2 theta = 0.327,
  // kept for when the short pattern cannot help it; empty otherwise.
  std::string few_low_lines;
  ShortPatternRecord short_pattern;  // the run as a short pattern (cli/short_pattern.hpp)
};

// The card of the options alone, before the file is read. Returns -1 to go
// on, else the exit status after the message.
int card_of_options(IndexPeaks& peaks, std::ostream& errors);

// The peak list of the input (for --peaks-only, the peak search alone).
// Returns -1 to go on, else the exit status after the message.
int make_peak_list(const IndexInput& input, IndexPeaks& peaks, std::ostream& screen,
                   std::ostream& errors, IndexReport* report);

// The screen line on what the reading of a peak list took from where.
// The intensities of a list that has them, by the tags its lines get (the
// line numbers in the file); empty for a list without.
std::map<std::string, float> intensity_by_tag(const PeakList& list);

std::string reading_line(const IndexPeaks& peaks);

// The wavelength as messages show it: "1.540598".
std::string wave_shown(float w);

}  // namespace korva
