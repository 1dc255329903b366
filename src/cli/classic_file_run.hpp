#pragma once
// A classic input file given to `index` runs as the classic form
// "korva90 INPUT FULL CONDENSED" runs it, with its own keyword card; the
// options that would change the card are refused.

#include <iosfwd>

namespace korva {

struct IndexOptions;
struct FileOutputs;

int classic_file_run(const IndexOptions& o, const FileOutputs& outputs, std::ostream& screen,
                     std::ostream& errors);

}  // namespace korva
