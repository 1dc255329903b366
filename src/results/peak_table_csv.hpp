#pragma once
// The peaks found in a profile as a peak file (--peaks).

#include <string>

namespace korva {

struct ProfileRun;

// Every found peak as a CSV peak list that `index` reads back to the same
// lines (2-theta in column 1, the intensity in the column its header
// names); the first peak is on line kPeakTableFirstLine.
std::string peak_table_csv(const ProfileRun& run);

}  // namespace korva
