#pragma once
// `korva90 index PEAKS [options]`: indexes a peak list as it comes from a
// peak search. The list is read, checked, sorted and turned into the
// classic input file, which the classic input reader then reads, so that
// the keyword checks and the results are those of the classic run.

#include <iosfwd>

namespace korva {

// Runs the command on the arguments after "index". Returns the exit status.
int index_command(int argc, const char* const* argv, std::ostream& screen, std::ostream& errors);

struct IndexOptions;
struct IndexReport;
struct FileOutputs;
struct PeakArrays;

// One file with parsed options and the outputs planned for it (a series runs
// each of its files through it), in stages: the input read, the peak list
// made, the outputs checked, the run, the results written. With a report,
// the run's results and how a failure counts go there. With `arrays`, the
// lines are those given (options.peaks names them) and no file is read.
int run_index(const IndexOptions& options, const FileOutputs& outputs, std::ostream& screen,
              std::ostream& errors, IndexReport* report, const PeakArrays* arrays = nullptr);

}  // namespace korva
