#pragma once
// One file of a series, run with its own output names: a peak list through
// `index`, a classic input file as the classic form runs it (its own
// keyword card). The screen lines of the run are dropped; its error stream
// is kept for the series to show in input order.

#include <string>
#include <vector>

#include "cli/output_plan.hpp"
#include "cli/summary_row.hpp"
#include "cli/index_options.hpp"

namespace korva {

class WorkPool;

struct SeriesFile {
  std::string input;
  std::string problem;  // why the input cannot be taken; empty to run it
  FileOutputs outputs;
};

struct FileResult {
  std::vector<SummaryRow> rows;  // in problem order; the first carries the times
  std::string messages;          // what the run wrote to its error stream
  bool read_failure = false;     // unreadable or refused
  bool output_failure = false;   // a listing or result file could not be written
};

// Runs the file with the series' options (`options`: the file, the output
// names and the series' own options replaced here). `alone`: no other file
// runs meanwhile (the series runs one file at a time). `threads`: the
// series' threads, lent to the file's recheck.
FileResult run_series_file(const SeriesFile& file, const IndexOptions& options, bool alone,
                           WorkPool* threads = nullptr);

}  // namespace korva
