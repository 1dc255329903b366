#pragma once
// Tells a classic input file from a peak list: a title line, observed lines
// with a number in columns 1-16, a line whose value is 0 or less, then a
// keyword card ending in END*.

#include <string>

namespace korva {

// True when the file reads as a classic input file (a file that cannot be
// opened is not one).
bool classic_input_file(const std::string& path);

}  // namespace korva
