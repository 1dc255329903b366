#pragma once
// The reduction on its own, for a cell from elsewhere:
// korva90 --reduce a b c alpha beta gamma.

#include <iosfwd>
#include <string>

#include "refine/refinement_log.hpp"

namespace korva {

// Reduces the cell given as six number texts (a, b, c in A; alpha, beta,
// gamma in degrees) and prints the reduction report to out. Returns 0, or
// 1 after a one-line message on errors for a missing, non-numeric or
// impossible cell.
int reduce_command(int count, const char* const* values, std::ostream& out, std::ostream& errors);

// Why the cell given as six numbers (their texts for the messages) cannot
// be reduced: an edge or an angle out of range, or no volume; "" when it
// can, with `cell` set to the values in single precision.
std::string reduction_cell_problem(const double given[6], const std::string texts[6],
                                   float cell[6]);

// The reduction of a checked cell as the log records that of an accepted
// cell (reduced form, reduced and conventional cell); nothing is printed.
ReductionRecord reduced_cell_record(const float cell[6]);

}  // namespace korva
