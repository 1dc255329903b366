#pragma once
// `korva90 index FILE... [options]` over a series: several files, folders or
// @LISTs. The files run in parallel on --jobs threads, each with its own
// listings and result files; the screen shows one answer line per file in
// input order, the error stream the progress; --summary writes one row per
// file and problem, in input order.

#include <iosfwd>

#include "cli/index_options.hpp"

namespace korva {

// True when the options ask for a series: more than one input, a folder or
// @LIST, or a summary.
bool is_series(const IndexOptions& options);

// Runs the series. Exit status 1 when a file could not be read or was
// refused by a reader (or an output could not be written), else 0; "no
// cell" is a result.
int series_command(const IndexOptions& options, std::ostream& screen, std::ostream& errors);

// The same, with the progress drawn as on a terminal or not.
int series_command(const IndexOptions& options, std::ostream& screen, std::ostream& errors,
                   bool terminal);

}  // namespace korva
