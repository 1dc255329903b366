/*
 * Turns a settled peak list into the text of a classic input file and runs the indexing on that
 * text. classic_input_of makes the text and run_peak_list feeds it to a session through a string
 * stream, so the run reads the text from memory even when the input file is also written out. Both
 * return -1 to go on, or an exit status once an error has been reported.
 */
#include "cli/index_run.hpp"

#include <filesystem>
#include <ostream>
#include <sstream>

#include "cli/failure_message.hpp"
#include "cli/index_peak_list.hpp"
#include "cli/index_report.hpp"
#include "cli/output_plan.hpp"
#include "cli/peak_line_messages.hpp"
#include "cli/run_session.hpp"
#include "cli/short_pattern.hpp"
#include "common/files.hpp"
#include "input/input_file_writer.hpp"

namespace korva {

namespace {

constexpr float kTwoPi = 6.2831855f;

void show_warnings(const IndexPeaks& pk, std::ostream& errors) {
  const PeakList& list = pk.list;
  const std::string& name = pk.options.peaks;
  for (const std::string& w : list.warnings) errors << "korva90: warning: " << w << '\n';
  if (list.out_of_reach > 0) {
    errors << "korva90: warning: " << name << ":" << list.first_out_of_reach << ": "
           << list.out_of_reach << (list.out_of_reach == 1 ? " line" : " lines")
           << " out of reach of the wavelength " << wave_shown(pk.wave)
           << " A (sin2(theta) >= 1) left out\n";
  }
  if (list.merged > 0) {
    errors << "korva90: warning: " << name << ": " << list.merged
           << (list.merged == 1 ? " duplicate line merged" : " duplicate lines merged") << '\n';
  }
  // The list holds kMaxPeaks lines after the cut, so adding the dropped ones gives back the count
  // before it: with 5 dropped, kMaxPeaks + 5.
  if (list.dropped > 0) {
    errors << "korva90: warning: " << name << ": " << (list.dropped + kMaxPeaks)
           << " lines; the first " << kMaxPeaks << " by position are used, " << list.dropped
           << " left out\n";
  }
}

}  // namespace

// Right-aligns the number in four columns, so 7 becomes three blanks and "7". A number above 9999
// gives four blanks instead of a cut number that would name another line; this also keeps the
// subtraction below from going under zero.
std::string line_tag(int line) {
  if (line > 9999) return "    ";
  std::string t = std::to_string(line);
  return std::string(4 - t.size(), ' ') + t;
}

int classic_input_of(const IndexPeaks& pk, std::string& text, std::ostream& errors,
                     IndexReport* report) {
  std::vector<InputLine> lines;
  for (const Peak& p : pk.list.peaks) {
    // The card has no choice for q, so q goes out as d = 2 pi / q: q = 2 is written as about
    // 3.1416.
    const float v = pk.list.unit == PeakUnit::Q ? kTwoPi / p.position : p.position;
    if (input_value_field(v).empty()) {
      if (report != nullptr) report->failure = FileFailure::Refused;
      return failure(errors, pk.options.peaks + ":" + std::to_string(p.line) +
                                 ": the value cannot be written in 16 columns");
    }
    lines.push_back({v, line_tag(p.line)});
  }
  const std::string title = std::filesystem::path(pk.options.peaks).filename().string();
  // Reached only when every value fits its field, so on a failure text stays untouched and no
  // warnings are shown.
  text = input_file_text(title, lines, pk.items);
  show_warnings(pk, errors);
  return -1;
}

// The status returned here tells only whether the listings could be opened; the outcome of the
// indexing itself goes to run.status and run.stop_message.
int run_peak_list(const IndexPeaks& pk, const FileOutputs& outputs, const std::string& text,
                  RefinementLog* log, IndexRun& run, std::ostream& screen, std::ostream& errors,
                  IndexReport* report) {
  // Until the session starts, only opening a listing can fail, so a failure up to here counts as
  // one of output.
  if (report != nullptr) report->failure = FileFailure::Output;
  const std::string& full_name = outputs[Output::FullListing];
  const std::string& short_name = outputs[Output::CondensedListing];
  OutputFile full_file, condensed_file;
  if (!full_name.empty()) {
    if (const std::string why = full_file.open(full_name); !why.empty())
      return failure(errors, "cannot open full listing \"" + full_name + "\": " + why);
  }
  if (!short_name.empty()) {
    if (const std::string why = condensed_file.open(short_name); !why.empty())
      return failure(errors, "cannot open condensed listing \"" + short_name + "\": " + why);
  }
  // A listing no file is named for (a call from a script) is kept in memory.
  std::ostringstream full_kept, condensed_kept;
  std::ostream& full = full_name.empty() ? static_cast<std::ostream&>(full_kept) : full_file;
  std::ostream& condensed =
      short_name.empty() ? static_cast<std::ostream&>(condensed_kept) : condensed_file;

  if (!pk.profile) screen << reading_line(pk) << '\n';
  if (pk.short_pattern.on) screen << short_pattern_lines(pk.short_pattern);

  std::istringstream input(text);
  const IndexOptions& o = pk.options;
  const std::string& written = outputs[Output::WrittenInput];
  const std::string input_name = written.empty() ? o.peaks + " (as input file)" : written;
  const std::map<std::string, float> intensity = intensity_by_tag(pk.list);
  // The session refers to streams, the intensity map and a lambda that captures locals by
  // reference, so it must not be kept beyond this call.
  Session session{input, input_name, full, condensed, screen, errors, log};
  session.intensity = &intensity;
  if (report != nullptr) session.threads = report->threads;
  // Messages of the run speak of the generated input; this hook rewords them in terms of the
  // user's peak file and its lines.
  session.restate = [&](const std::string& m) {
    return restated(m, input_name, o.peaks, pk.list, o);
  };
  session.listing_failure = listing_failure(full_file, full_name, condensed_file, short_name);
  session.classic_notices = false;
  run.status = run_session(session, &run.stop_message);
  // The state of both listing streams decides how an error counts: if either has failed it is one
  // of output, otherwise the input was refused.
  if (report != nullptr) report->failure = full && condensed ? FileFailure::Refused : FileFailure::Output;
  return -1;
}

}  // namespace korva
