#include "cli/index_peak_list.hpp"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "cli/failure_message.hpp"
#include "cli/index_input.hpp"
#include "cli/index_report.hpp"
#include "cli/profile_peaks.hpp"
#include "common/card_numbers.hpp"
#include "common/scan_rule.hpp"
#include "common/text.hpp"
#include "input/input_error.hpp"

namespace korva {

namespace {

// The trials build cells from at least four distinct lines, four of them
// with sin^2 theta up to 0.327; a list of fewer lines is refused here,
// naming the peak file, rather than by the input reader. The refusal of a
// list with too few below the limit is returned, for when its run as a
// short pattern cannot help it.
std::string check_enough_lines(const PeakList& list, const std::string& name, float wave) {
  const int distinct = static_cast<int>(list.peaks.size());
  std::string left;
  if (list.merged > 0) {
    left += std::to_string(list.merged) +
            (list.merged == 1 ? " duplicate merged" : " duplicates merged");
  }
  if (list.out_of_reach > 0) {
    left += (left.empty() ? "" : ", ") + std::to_string(list.out_of_reach) +
            " out of reach of the wavelength";
  }
  if (distinct < 4) {
    throw FatalStop(name + ": " + std::to_string(distinct) +
                    (distinct == 1 ? " distinct line" : " distinct lines") +
                    (left.empty() ? "" : " (" + left + ")") + "; at least 4 are needed");
  }
  // The margin keeps the test on the safe side of the input reader's own,
  // whose adjustment by higher orders moves a value by less than it.
  int low = 0;
  for (const Peak& p : list.peaks) low += p.sin2 - 0.3271f > 0.0f ? 0 : 1;
  if (low < 4) {
    return name + ": only " + std::to_string(low) +
                    (low == 1 ? " line has" : " lines have") +
                    " sin2(theta) <= 0.327 at the wavelength " + wave_shown(wave) +
                    " A; at least 4 are needed" +
                    (list.unit == PeakUnit::D || list.unit == PeakUnit::Q
                         ? " (for a d list a shorter --wave brings more lines below it)"
                         : " (the trials build cells from the lowest lines)");
  }
  return {};
}

// A text that is a measured pattern is refused as what it is, not indexed
// as a peak list: joined scans, or a scan (or a pattern of uneven steps)
// the profile readers did not take as it is written.
void refuse_scan(const PeakList& list, const std::string& name) {
  std::vector<float> positions;
  for (const Peak& p : list.peaks) positions.push_back(p.position);
  const ScanShape shape = scan_shape(positions);
  if (goes_back(shape)) {
    const std::size_t k = shape.back_at;
    throw FatalStop(name + ":" + std::to_string(list.peaks[k].line) + ": the positions go back (" +
                    position_text(positions[k]) + " after " + position_text(positions[k - 1]) +
                    "): two scans joined?");
  }
  if (!shape.scan && !shape.uneven_pattern) return;
  const std::string pattern = name + ": lines " + std::to_string(list.first_line) + "-" +
                              std::to_string(list.last_line) + " are a measured pattern (" +
                              std::to_string(positions.size()) +
                              (shape.scan ? " evenly spaced points" : " points at uneven steps");
  // A long scan written from high to low angles is no short scan: the peak
  // search takes the points in ascending order only.
  if (shape.descending) {
    throw FatalStop(pattern +
                    ", descending); the peak search reads a scan in ascending order: "
                    "reverse the points");
  }
  throw FatalStop(pattern +
                  ") the profile readers do not take as it is written; write it as "
                  "columns of 2-theta and counts with decimal points");
}

// The wavelength of a peak list's run: the option's, a --card WAVE, the
// file's, else Cu K-alpha-1.
void settle_wavelength(IndexPeaks& pk) {
  IndexOptions& o = pk.options;
  PeakList& list = pk.list;
  if (o.wave) {
    pk.wave = *o.wave;
    pk.wave_from = "(OPTION)";
    pk.wave_source = o.pattern.anode.empty() ? "option" : "anode";
    if (list.wave && std::fabs(*list.wave - static_cast<double>(pk.wave)) > 1e-4 * *list.wave) {
      list.warnings.push_back(o.peaks + ": the wavelength " + wave_shown(pk.wave) +
                              " A of the option is used, while " + lower_case(list.wave_source) +
                              " states " + list.wave_text);
    }
  } else if (pk.card_wave) {
    pk.wave = *pk.card_wave;
    pk.wave_from = "(--card)";
    pk.wave_source = "option";
  } else if (list.wave) {
    // Guard: the wavelength the file states must lie in the range the input
    // reader accepts; the message names the line, not the card.
    const double w = *list.wave;
    if (!(w >= 0.1 && w <= 10.0)) {
      throw FatalStop(o.peaks + ": the wavelength " + list.wave_text + " (" +
                      lower_case(list.wave_source) + ") is " +
                      wave_shown(static_cast<float>(w)) + " A, outside the range 0.1 to 10 A; give --wave");
    }
    pk.wave = static_cast<float>(w);
    o.wave = pk.wave;
    o.wave_text = card_number(pk.wave);
    pk.wave_from = "FROM " + list.wave_source;
    pk.wave_source = "file";
    if (list.wave_text.find(" A") == std::string::npos) pk.wave_from += " (" + list.wave_text + ")";
  }
}

// The lines once read: the unit and the wavelength settled, the card made,
// the lines checked, sorted and counted.
void settle_peak_list(IndexPeaks& pk) {
  IndexOptions& o = pk.options;
  o.list.unit = pk.list.unit;
  settle_wavelength(pk);
  pk.items = index_card_items(o, nullptr);
  pk.lines_read = static_cast<int>(pk.list.peaks.size());
  prepare_peaks(pk.list, o.peaks, pk.list.unit, pk.wave);
  pk.few_low_lines = check_enough_lines(pk.list, o.peaks, pk.wave);
  // The card checks that need the number of lines (SELECT).
  index_card_items(o, nullptr, static_cast<int>(pk.list.peaks.size()));
}

// The peak list of given arrays: value k (from 1) stands for line k.
PeakList array_peak_list(const PeakArrays& a, const std::string& name) {
  if (!a.intensity.empty() && a.intensity.size() != a.positions.size()) {
    throw FatalStop(name + ": " + std::to_string(a.intensity.size()) + " intensities for " +
                    std::to_string(a.positions.size()) + " positions");
  }
  PeakList list;
  list.unit = a.unit;
  list.unit_source = list.column_source = "ARRAY";
  list.has_intensity = !a.intensity.empty();
  list.intensity_column = list.has_intensity ? 2 : 0;
  list.intensity_source = "ARRAY";
  for (std::size_t k = 0; k < a.positions.size(); ++k) {
    Peak p;
    p.line = static_cast<int>(k) + 1;
    p.position = static_cast<float>(a.positions[k]);
    if (list.has_intensity) {
      if (!std::isfinite(a.intensity[k])) {
        throw FatalStop(name + ":" + std::to_string(p.line) + ": the intensity is not a finite number");
      }
      p.intensity = static_cast<float>(a.intensity[k]);
    }
    list.peaks.push_back(p);
  }
  list.first_line = list.peaks.empty() ? 0 : 1;
  list.last_line = static_cast<int>(list.peaks.size());
  return list;
}

int text_peak_list(const IndexInput& input, IndexPeaks& pk, std::ostream& errors) {
  IndexOptions& o = pk.options;
  try {
    if (input.kind == InputKind::Arrays) {
      pk.arrays = true;
      pk.list = array_peak_list(*input.arrays, o.peaks);
    } else {
      pk.list = read_peak_list(input.text, o.peaks, o.list);
      refuse_scan(pk.list, o.peaks);
    }
    settle_peak_list(pk);
  } catch (const FatalStop& e) {
    return failure(errors, e.what());
  } catch (const UsageError& e) {
    return failure(errors, std::string("index: ") + e.what());
  }
  return -1;
}

int profile_peaks(IndexPeaks& pk, std::ostream& screen, std::ostream& errors) {
  IndexOptions& o = pk.options;
  const int status = profile_peak_list(o, pk.card_wave, pk.items, pk.profile, pk.list, screen, errors);
  if (pk.profile) pk.wave_source = pk.profile->wave_source;
  if (status >= 0 || o.pattern.peaks_only) return status;
  pk.lines_read = static_cast<int>(pk.list.peaks.size());
  pk.wave = o.wave ? *o.wave : pk.card_wave ? *pk.card_wave : kDefaultWave;
  try {
    index_card_items(o, nullptr, static_cast<int>(pk.list.peaks.size()));
  } catch (const UsageError& e) {
    return failure(errors, std::string("index: ") + e.what());
  }
  return -1;
}

}  // namespace

std::string wave_shown(float w) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(w));
  return buf;
}

int card_of_options(IndexPeaks& pk, std::ostream& errors) {
  try {
    pk.items = index_card_items(pk.options, &pk.card_wave);
  } catch (const UsageError& e) {
    return failure(errors, std::string("index: ") + e.what());
  }
  return -1;
}

int make_peak_list(const IndexInput& input, IndexPeaks& pk, std::ostream& screen,
                   std::ostream& errors, IndexReport* report) {
  if (report != nullptr) report->failure = FileFailure::Refused;
  if (input.kind == InputKind::Profile) return profile_peaks(pk, screen, errors);
  return text_peak_list(input, pk, errors);
}

std::map<std::string, float> intensity_by_tag(const PeakList& list) {
  std::map<std::string, float> out;
  if (list.has_intensity) {
    for (const Peak& p : list.peaks) out[std::to_string(p.line)] = p.intensity;
  }
  return out;
}

std::string reading_line(const IndexPeaks& pk) {
  const PeakList& list = pk.list;
  if (pk.arrays) {
    return " PEAKS GIVEN AS ARRAYS: " + std::to_string(pk.lines_read) + " VALUES OF " +
           peak_unit_name(list.unit) + (list.has_intensity ? " WITH INTENSITIES" : "") +
           ", WAVELENGTH " + wave_shown(pk.wave) + " A " + pk.wave_from;
  }
  std::string t = " PEAK LIST " + pk.options.peaks + ": LINES " + std::to_string(list.first_line) +
                  "-" + std::to_string(list.last_line) + ", COLUMN " + std::to_string(list.column) +
                  " READ AS " + peak_unit_name(list.unit) + " (" + list.unit_source;
  if (list.column_source != list.unit_source && list.column_source != "DEFAULT")
    t += "; COLUMN BY " + list.column_source;
  t += ")";
  if (list.intensity_column > 0) {
    t += ", INTENSITY COLUMN " + std::to_string(list.intensity_column) + " (" +
         list.intensity_source + ")";
  }
  if (list.separator != ' ' || list.decimal_comma) {
    t += std::string(", ") + (list.separator == ',' ? "COMMAS" : list.separator == ';' ? "SEMICOLONS"
                             : list.separator == '\t' ? "TABS" : "BLANKS") +
         " BETWEEN COLUMNS" + (list.decimal_comma ? ", DECIMAL COMMAS" : "");
  }
  t += ", WAVELENGTH " + wave_shown(pk.wave) + " A " + pk.wave_from;
  return t;
}

}  // namespace korva
