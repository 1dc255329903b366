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

int read_index_input(const IndexOptions& o, IndexInput& input, std::ostream& errors,
                     IndexReport* report) {
  // The peak list: a regular file of text lines.
  if (report != nullptr) report->failure = FileFailure::Unreadable;
  std::error_code status_error;
  const auto status = std::filesystem::status(o.peaks, status_error);
  if (std::filesystem::is_directory(status))
    return failure(errors, "cannot open the peak list \"" + o.peaks + "\": it is a directory");
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    return failure(errors, "cannot read the peak list \"" + o.peaks +
                               "\": it is not a regular file (a device or a pipe)");
  }
  // A measured profile (by its format, or a text of many evenly spaced
  // points): its peak search gives the lines.
  if (looks_like_profile(o.peaks)) {
    input.kind = InputKind::Profile;
    return -1;
  }
  const std::string refusal = pattern_options_with_peak_list(o);
  if (!refusal.empty()) return failure(errors, refusal);
  errno = 0;
  std::ifstream file(o.peaks, std::ios::binary);
  if (!file.is_open()) {
    return failure(errors, "cannot open the peak list \"" + o.peaks + "\"" +
                               (errno != 0 ? ": " + reason_of(errno) : std::string()));
  }
  try {
    input.text = read_text_lines(file, o.peaks);
  } catch (const FatalStop& e) {
    return failure(errors, std::string(e.what()) + binary_file_note(o.peaks));
  }
  if (file.bad()) return failure(errors, o.peaks + ": the peak list cannot be read");
  input.kind = looks_like_classic_input(input.text) ? InputKind::ClassicInput : InputKind::PeakList;
  return -1;
}

}  // namespace korva
