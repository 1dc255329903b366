#pragma once
// Reads a block of bytes as a peak file, the way the peak-file fuzz target
// and its corpus replay test both do it: the reader's stages in memory, under
// a few sets of options, each ending with a list of peaks that keeps the
// reader's promises or with one stop message naming the file.

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "input/input_error.hpp"
#include "peaks/peak_list.hpp"
#include "peaks/text_lines.hpp"

namespace korva::fuzz {

inline constexpr const char* kPeakName = "peaks.xy";

// The option sets tried on every input.
inline std::vector<PeakListOptions> peak_option_sets() {
  std::vector<PeakListOptions> sets(4);
  sets[1].decimal_comma = true;
  sets[2].separator = ';';
  sets[3].column = 2;
  sets[3].unit = PeakUnit::D;
  return sets;
}

// An empty string when the reading kept its promises, else what it broke.
inline std::string check_peak_file(const std::string& bytes, const PeakListOptions& options) {
  std::istringstream in(bytes);
  std::vector<TextLine> lines;
  try {
    lines = read_text_lines(in, kPeakName);
    PeakList list = read_peak_list(lines, kPeakName, options);
    if (list.peaks.empty()) return "a list without peaks was read";
    for (const Peak& p : list.peaks) {
      if (!std::isfinite(p.position) || !std::isfinite(p.intensity)) return "a value is not finite";
      if (p.line < 1 || p.line > static_cast<int>(lines.size())) return "a peak names no line";
    }
    for (const std::string& w : list.warnings) {
      if (w.rfind(kPeakName, 0) != 0 || w.find('\n') != std::string::npos)
        return "a warning is not one line naming the file: " + w;
    }
    prepare_peaks(list, kPeakName, list.unit, 1.5405981f);
    for (const Peak& p : list.peaks) {
      if (!(p.sin2 < 1.0f)) return "a line out of reach was kept";
    }
    if (static_cast<int>(list.peaks.size()) > kMaxPeaks) return "more than 99 lines kept";
  } catch (const FatalStop& e) {
    const std::string m = e.what();
    if (m.rfind(std::string(kPeakName) + ":", 0) != 0) return "the message does not name the file: " + m;
    if (m.find('\n') != std::string::npos) return "the message is not one line: " + m;
  }
  return {};
}

}  // namespace korva::fuzz
