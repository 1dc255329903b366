#pragma once
// The reduction on its own, for a cell from elsewhere:
// korva90 --reduce a b c alpha beta gamma.

#include <iosfwd>

namespace korva {

// Reduces the cell given as six number texts (a, b, c in A; alpha, beta,
// gamma in degrees) and prints the reduction report to out. Returns 0, or
// 1 after a one-line message on errors for a missing, non-numeric or
// impossible cell.
int reduce_command(int count, const char* const* values, std::ostream& out, std::ostream& errors);

}  // namespace korva
