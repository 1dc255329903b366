/*
 * Settles what the input of one run is before any column is parsed. Lines handed over as arrays
 * are taken at once; otherwise the path is checked, then tested for a measured profile, and only
 * then read as text and sorted into classic input or peak list. The report's failure kind is set
 * ahead of the steps it covers, so a step that fails just returns.
 */
#include "cli/index_input.hpp"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "cli/failure_message.hpp"
#include "cli/index_options.hpp"
#include "cli/index_report.hpp"
#include "cli/profile_peaks.hpp"
#include "common/files.hpp"
#include "input/input_error.hpp"
#include "pattern/profile_detection.hpp"
#include "peaks/classic_input_check.hpp"

namespace korva {

std::string input_file_problem(const std::string& path, const std::string& words) {
  // With an error_code the status query does not throw. A path that does not exist passes both
  // tests below and reaches the open, which supplies the system's reason.
  std::error_code status_error;
  const auto status = std::filesystem::status(path, status_error);
  if (std::filesystem::is_directory(status))
    return "cannot open the " + words + " \"" + path + "\": it is a directory";
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    return "cannot read the " + words + " \"" + path +
           "\": it is not a regular file (a device or a pipe)";
  }
  // Cleared because a value left by an earlier call would otherwise be printed as the reason for
  // this failure.
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  if (!file.is_open()) {
    return "cannot open the " + words + " \"" + path + "\"" +
           (errno != 0 ? ": " + reason_of(errno) : std::string());
  }
  return {};
}

namespace {

// Lines given as arrays: the options that read a peak file's columns have
// nothing to read.
int take_arrays(const IndexOptions& o, const PeakArrays& arrays, IndexInput& input,
                std::ostream& errors) {
  const PeakListOptions& l = o.list;
  // An intensity column of 0 is an explicit "none" and so counts as given; only a negative one
  // means the option was left out.
  if (l.column > 0 || !l.column_name.empty() || l.unit || l.intensity_column >= 0 ||
      l.separator != 0 || l.decimal_comma) {
    return failure(errors, "index: " + o.peaks +
                               " are given as arrays; --column, --unit, --intensity, "
                               "--separator and --decimal-comma read the columns of a peak file");
  }
  if (const std::string refusal = pattern_options_with_peak_list(o); !refusal.empty())
    return failure(errors, refusal);
  input.kind = InputKind::Arrays;
  // Only the address is kept, so the caller's arrays must outlive `input`.
  input.arrays = &arrays;
  return -1;
}

}  // namespace

int read_index_input(const IndexOptions& o, const PeakArrays* arrays, IndexInput& input,
                     std::ostream& errors, IndexReport* report) {
  if (report != nullptr) report->failure = FileFailure::Refused;
  if (arrays != nullptr) return take_arrays(o, *arrays, input, errors);
  // The peak list: a regular file of text lines.
  if (report != nullptr) report->failure = FileFailure::Unreadable;
  std::error_code status_error;
  const auto status = std::filesystem::status(o.peaks, status_error);
  if (std::filesystem::is_directory(status) ||
      (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))) {
    return failure(errors, input_file_problem(o.peaks, "peak list"));
  }
  // A measured profile (by its format, or a text of many evenly spaced
  // points): its peak search gives the lines.
  if (looks_like_profile(o.peaks)) {
    // Returns before the check of the pattern options, which applies to peak lists only;
    // input.text stays empty.
    input.kind = InputKind::Profile;
    return -1;
  }
  const std::string refusal = pattern_options_with_peak_list(o);
  if (!refusal.empty()) return failure(errors, refusal);
  errno = 0;
  std::ifstream file(o.peaks, std::ios::binary);
  if (!file.is_open()) return failure(errors, input_file_problem(o.peaks, "peak list"));
  try {
    input.text = read_text_lines(file, o.peaks);
  } catch (const FatalStop& e) {
    return failure(errors, std::string(e.what()) + binary_file_note(o.peaks));
  }
  // A read error partway sets badbit without throwing; untested, the lines read so far would pass
  // for the whole list.
  if (file.bad()) return failure(errors, o.peaks + ": the peak list cannot be read");
  input.kind = looks_like_classic_input(input.text) ? InputKind::ClassicInput : InputKind::PeakList;
  return -1;
}

}  // namespace korva
