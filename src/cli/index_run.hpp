#pragma once
// The third stage of `index` on one file: the classic input made of the
// peak list, and the classic run on it with its two listings.

#include <iosfwd>
#include <string>

namespace korva {

struct FileOutputs;
struct IndexPeaks;
struct IndexReport;
struct RefinementLog;

// The tag of a line in the classic input: its line number in the peak
// file, right-aligned in 4 columns.
std::string line_tag(int line);

// The classic input of the run (the title, the lines tagged with their line
// in the peak file, the keyword card); the reading's warnings go to the
// error stream. Returns -1 to go on, else the exit status after the message.
int classic_input_of(const IndexPeaks& peaks, std::string& text, std::ostream& errors,
                     IndexReport* report);

struct IndexRun {
  int status = 0;            // of the problem loop: 0, or 1 after a stop or a failed write
  std::string stop_message;  // the error the run stopped on
};

// Opens the listings (kept in memory where no name is given), shows the
// reading, and runs the problem loop on the input text; `log` (when given)
// gets the results.
// Returns -1 when the run took place (its outcome in `run`), else the exit
// status after the message.
int run_peak_list(const IndexPeaks& peaks, const FileOutputs& outputs, const std::string& text,
                  RefinementLog* log, IndexRun& run, std::ostream& screen, std::ostream& errors,
                  IndexReport* report);

}  // namespace korva
