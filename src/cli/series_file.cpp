#include "cli/series_file.hpp"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>

#include "cli/classic_input_check.hpp"
#include "cli/index_report.hpp"
#include "cli/index_command.hpp"
#include "cli/result_files.hpp"
#include "cli/run_session.hpp"
#include "common/files.hpp"

namespace korva {

namespace {

// A stream that keeps nothing: the screen of a run in a series.
class NullBuffer : public std::streambuf {
 protected:
  // Returning eof would mean failure and put the stream in a bad state, so eof itself is mapped to
  // another value.
  int overflow(int c) override { return c == traits_type::eof() ? traits_type::not_eof(c) : c; }
  // Claims all n characters as taken, which keeps the stream good.
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Reads a processor-time clock in seconds: 2 s and 500000000 ns give 2.5. Callers use only the
// difference of two readings of the same clock.
double cpu_seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The run of a classic input file, as the classic form runs it: its own
// keyword card, no peak table and no input file written.
int run_classic(const SeriesFile& f, std::ostream& screen, std::ostream& errors,
                IndexReport& report) {
  report.failure = FileFailure::Unreadable;
  errno = 0;
  std::ifstream input(f.input);
  if (!input.is_open()) {
    errors << "korva90: cannot open the input data file \"" << f.input << "\""
           << (errno != 0 ? ": " + reason_of(errno) : std::string()) << '\n';
    return 1;
  }
  report.failure = FileFailure::Output;
  FileOutputs outputs = f.outputs;
  outputs[Output::PeakTable].clear();
  outputs[Output::WrittenInput].clear();
  std::string problem = one_input_problem(outputs, "input file", false);
  if (problem.empty()) problem = unwritable_result(outputs);
  if (!problem.empty()) {
    errors << "korva90: " << problem << '\n';
    return 1;
  }
  const std::string& full_name = outputs[Output::FullListing];
  const std::string& short_name = outputs[Output::CondensedListing];
  OutputFile full, condensed;
  for (auto [file, name] : {std::pair{&full, &full_name}, {&condensed, &short_name}}) {
    if (const std::string why = file->open(*name); !why.empty()) {
      errors << "korva90: cannot open the listing \"" << *name << "\": " << why << '\n';
      return 1;
    }
  }
  Session session{input, f.input, full, condensed, screen, errors, &report.log};
  session.threads = report.threads;
  session.listing_failure = listing_failure(full, full_name, condensed, short_name);
  const int status = run_session(session, &report.stop_message);
  report.failure = full && condensed ? FileFailure::Refused : FileFailure::Output;
  int written = 0;
  const ResultFiles results{outputs[Output::Json], outputs[Output::Plot], outputs[Output::Page],
                            outputs[Output::Cif]};
  if (results.wanted()) {
    ResultSource source;
    source.interface = "classic";
    source.input_file = f.input;
    written = write_result_files(results, report.log, source, report.stop_message, errors);
  }
  if (status != 0) return status;
  report.failure = FileFailure::Output;
  return written;
}

// The message of each line the run wrote to its error stream, without the
// program's name; warnings without their word.
void split_messages(const std::string& text, std::string& last_error, std::string& warnings) {
  // For example, "korva90: warning: weak line" adds "weak line" to the warnings, joined by "; ",
  // while "korva90: no peaks" becomes the last error and replaces an earlier one.
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const std::string prefix = "korva90: ";
    if (line.compare(0, prefix.size(), prefix) == 0) line.erase(0, prefix.size());
    const std::string warning = "warning: ";
    if (line.compare(0, warning.size(), warning) == 0) {
      warnings += (warnings.empty() ? "" : "; ") + line.substr(warning.size());
    } else if (!line.empty()) {
      last_error = line;
    }
  }
}

// Output leaves the switch and shares the final return, so that kError also covers any value
// without a case.
const char* status_of(FileFailure f) {
  switch (f) {
    case FileFailure::Unreadable:
      return kUnreadable;
    case FileFailure::Refused:
      return kRefused;
    case FileFailure::Output:
      break;
  }
  return kError;
}

}  // namespace

FileResult run_series_file(const SeriesFile& file, const IndexOptions& options, bool alone,
                           WorkPool* threads) {
  FileResult result;
  const auto start = std::chrono::steady_clock::now();
  const double thread_start = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
  const double process_start = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID);
  if (!file.problem.empty()) {
    result.rows.push_back(failed_row(file.input, kUnreadable, file.problem));
    result.messages = "korva90: " + file.problem + "\n";
    result.read_failure = true;
    return result;
  }

  NullBuffer nothing;
  std::ostream screen(&nothing);
  std::ostringstream errors;
  IndexReport report;
  report.threads = threads;
  int status = 1;
  try {
    if (classic_input_file(file.input)) {
      status = run_classic(file, screen, errors, report);
    } else {
      // The file's own options name its own outputs; a peak list is not
      // refused for the series' --peaks, which only a profile writes.
      IndexOptions o = options;
      o.peaks = file.input;
      o.inputs = {file.input};
      o.summary.clear();
      o.stem.clear();
      o.results.json = file.outputs[Output::Json];
      o.results.plot = file.outputs[Output::Plot];
      o.results.page = file.outputs[Output::Page];
      o.results.cif = file.outputs[Output::Cif];
      o.write_input = file.outputs[Output::WrittenInput];
      o.pattern.peaks_csv.clear();
      status = run_index(o, file.outputs, screen, errors, &report);
    }
  } catch (const std::exception& e) {
    // Guard: whatever ends one file early ends only that file.
    errors << "korva90: " << file.input << ": " << e.what() << '\n';
    report.failure = FileFailure::Output;
    status = 1;
  }
  result.messages = errors.str();
  std::string last_error, warnings;
  split_messages(result.messages, last_error, warnings);
  const std::string failed = status != 0 ? status_of(report.failure) : "";
  result.rows = rows_of_run(file.input, report.log, failed,
                            last_error.empty() ? report.stop_message : last_error, warnings,
                            report.wave_source);
  result.read_failure = failed == kUnreadable || failed == kRefused;
  result.output_failure = failed == kError;
  result.rows.front().wall_s =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The file's processor time is that of its thread unless its recheck ran
  // further runs, which may run on any of the series' threads; then it is known only
  // when no other file ran meanwhile.
  bool rechecked = false;
  for (const SummaryRow& row : result.rows) rechecked = rechecked || row.recheck_runs > 0;
  if (!rechecked) {
    result.rows.front().cpu_s = cpu_seconds(CLOCK_THREAD_CPUTIME_ID) - thread_start;
  } else if (alone) {
    result.rows.front().cpu_s = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID) - process_start;
  }
  return result;
}

}  // namespace korva
