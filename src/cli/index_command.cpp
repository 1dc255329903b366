/*
 * Carries the index command from its options to its written results. index_command parses the
 * options and passes a series to series_command and a single input to run_index, which reads the
 * input, settles the peak list, checks the outputs, runs the search and writes the results. Steps
 * returning a status follow one convention: a negative value means go on, while 0 or more ends the
 * command with that exit status. The peak data travels in one IndexPeaks, and an optional report
 * collects the outcome for the caller.
 */
#include "cli/index_command.hpp"

#include <ostream>

#include "cli/classic_file_run.hpp"
#include "cli/failure_message.hpp"
#include "cli/index_input.hpp"
#include "cli/index_options.hpp"
#include "cli/index_peak_list.hpp"
#include "cli/index_report.hpp"
#include "cli/index_results.hpp"
#include "cli/index_run.hpp"
#include "cli/output_plan.hpp"
#include "cli/series_command.hpp"
#include "cli/short_pattern.hpp"
#include "refine/refinement_log.hpp"
#include "results/peak_table_text.hpp"
#include "results/profile_screen_summary.hpp"
#include "results/program_version.hpp"

namespace korva {

namespace {

// The outputs of the run checked once the input is known (a profile writes
// its peak table; --peaks-only writes nothing else), their folders made.
int check_outputs(const IndexPeaks& pk, const FileOutputs& planned, std::ostream& errors) {
  // A copy, so the clearing below affects only these checks and not the caller's outputs.
  FileOutputs outputs = planned;
  if (pk.options.pattern.peaks_only) {
    for (const Output k : kAllOutputs) {
      if (k != Output::PeakTable) outputs[k].clear();
    }
  }
  const bool profile = pk.profile.has_value();
  // Needs the kind of input, which is why this check waits until the peak list has been made.
  if (const std::string problem = one_input_problem(outputs, profile ? "profile" : "peak list", profile);
      !problem.empty()) {
    return failure(errors, problem);
  }
  if (const std::string problem = make_output_folders(output_options(pk.options)); !problem.empty())
    return failure(errors, problem);
  if (const std::string problem = unwritable_result(outputs); !problem.empty())
    return failure(errors, problem);
  return -1;
}

}  // namespace

// Help and version end with status 0 before any input is touched. Only the parsing is inside the
// try, so a UsageError thrown by the run itself is not caught here.
int index_command(int argc, const char* const* argv, std::ostream& screen, std::ostream& errors) {
  IndexOptions o;
  try {
    o = parse_index_options(argc, argv);
    if (o.help) {
      screen << index_help();
      return 0;
    }
    if (o.version) {
      screen << program_version() << '\n';
      return 0;
    }
  } catch (const UsageError& e) {
    return failure(errors, std::string("index: ") + e.what());
  }
  if (is_series(o)) return series_command(o, screen, errors);
  return run_index(o, one_input_outputs(o.peaks, output_options(o)), screen, errors, nullptr);
}

// report may be null, so each use is guarded. When it is given, its failure kind is set ahead of
// the steps it covers, so that an early return already carries a kind.
int run_index(const IndexOptions& options, const FileOutputs& outputs, std::ostream& screen,
              std::ostream& errors, IndexReport* report, const PeakArrays* arrays) {
  IndexPeaks pk;
  // pk.options is the working copy; the options as given stay untouched and are passed on
  // separately when a short pattern is settled.
  pk.options = options;  // the reading settles the unit and the wavelength
  if (report != nullptr) report->failure = FileFailure::Refused;
  if (const int s = card_of_options(pk, errors); s >= 0) return s;

  IndexInput input;
  if (const int s = read_index_input(pk.options, arrays, input, errors, report); s >= 0) return s;
  if (input.kind == InputKind::ClassicInput) {
    // Guard: a classic input file runs as the three-name command runs it,
    // with its listings as files and the JSON as a file only.
    if (report != nullptr && report->want_json) {
      report->failure = FileFailure::Refused;
      return failure(errors, "index: " + pk.options.peaks +
                                 " is a classic input file, whose listings are files: run it as"
                                 " \"korva90 " + pk.options.peaks + " FULL CONDENSED\"");
    }
    return classic_file_run(pk.options, outputs, screen, errors);
  }
  if (const int s = make_peak_list(input, pk, screen, errors, report); s >= 0) return s;
  if (report != nullptr) report->wave_source = pk.wave_source;

  // Placed before the search, so that an unusable output stops the command before that work is
  // done.
  if (const int s = check_outputs(pk, outputs, errors); s >= 0) return s;
  // The classic input of the run, made before the peak table is written: a
  // short pattern changes the note the table carries.
  std::string text;
  // With --peaks-only no search follows, so no classic input is built.
  if (!pk.options.pattern.peaks_only) {
    if (const int s = classic_input_of(pk, text, errors, report); s >= 0) return s;
    if (const int s = settle_short_pattern(options, pk, text, errors, report); s >= 0)
      return s;
  }
  // From here a failed write, not a refused input, is what can end the command.
  if (report != nullptr) report->failure = FileFailure::Output;
  if (write_peak_table(pk, outputs, screen, errors) != 0) return 1;
  if (pk.options.pattern.peaks_only) {
    // Dereferences the profile, so --peaks-only must have one by this point.
    screen << peak_table_text(*pk.profile);
    return 0;
  }
  if (write_input_file(outputs, text, errors) != 0) return 1;

  RefinementLog own_log;
  // The report's own log is used when there is one, so the caller can still read it after this
  // function returns; otherwise a local one serves.
  RefinementLog& log = report != nullptr ? report->log : own_log;
  log.short_pattern = pk.short_pattern;  // the answer's doubts and the JSON read it
  const bool results = !outputs[Output::Json].empty() || !outputs[Output::Plot].empty() ||
                       !outputs[Output::Page].empty() || !outputs[Output::Cif].empty();
  // The run gets a null log when nothing will read it. A profile or a short pattern needs the log
  // even without result files.
  const bool keep_log = results || report != nullptr || pk.profile || pk.short_pattern.on;
  IndexRun run;
  // The short pattern must already be in the log here, and text must be the version settled above.
  if (const int s = run_peak_list(pk, outputs, text, keep_log ? &log : nullptr, run, screen,
                                  errors, report);
      s >= 0) {
    return s;
  }
  if (pk.profile) screen << doublet_hint(*pk.profile, log);
  if (report != nullptr) {
    report->stop_message = run.stop_message;
    // Built before the run's status is tested, so a stopped run still yields JSON carrying its
    // stop message.
    if (report->want_json) report->json = result_json(log, index_result_source(pk), run.stop_message);
  }
  // The outcome of writing is held back, so that the listing names are still printed.
  const int written = write_index_results(pk, outputs, log, run.stop_message, errors);
  if (!outputs[Output::FullListing].empty()) {
    screen << " LISTINGS: " << outputs[Output::FullListing] << " (FULL), "
           << outputs[Output::CondensedListing] << " (CONDENSED)\n";
  }
  // The run's status takes precedence over a write failure: status 2 with a failed write returns
  // 2. The success line needs both to be 0.
  if (run.status != 0) return run.status;
  if (report != nullptr) report->failure = FileFailure::Output;
  if (written != 0) return written;
  screen << "SUCCESSFUL END OF KORVA90\n";
  return 0;
}

}  // namespace korva
