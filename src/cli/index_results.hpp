#pragma once
// The last stage of `index` on one file: the files written besides the
// listings. The peak table of a profile and the classic input go out
// before the run, the JSON file and the plot after it.

#include <iosfwd>
#include <string>

#include "cli/result_files.hpp"

namespace korva {

struct FileOutputs;
struct IndexPeaks;
struct RefinementLog;

// Each returns 0, or 1 after naming the file and the reason on the errors
// stream; nothing is written for an empty name.
int write_peak_table(const IndexPeaks& peaks, const FileOutputs& outputs, std::ostream& screen,
                     std::ostream& errors);
int write_input_file(const FileOutputs& outputs, const std::string& text, std::ostream& errors);
// What the result files say of the run's input: the peak list read and,
// for a profile, its peak search.
ResultSource index_result_source(const IndexPeaks& peaks);

int write_index_results(const IndexPeaks& peaks, const FileOutputs& outputs,
                        const RefinementLog& log, const std::string& stop_message,
                        std::ostream& errors);

}  // namespace korva
