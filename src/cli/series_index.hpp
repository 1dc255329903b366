#pragma once
// The index page of a series written with --html DIR/: the summary's rows
// in input order, each file linking the page the series wrote for it.

#include <string>
#include <vector>

#include "cli/series_file.hpp"

namespace korva {

// Writes the page at `name` from the rows of each file (rows[i] those of
// files[i]); returns "" or the problem. A file links its page when its run
// ended (indexed or not): a file that failed wrote none.
std::string write_series_index(const std::string& name, const std::vector<SeriesFile>& files,
                               const std::vector<std::vector<SummaryRow>>& rows);

}  // namespace korva
