#pragma once
// The table of sin^2 theta differences printed when the trials end without
// an accepted cell: every test line and every difference of two test lines,
// ranked by how many other entries are (near) multiples of it. Frequent
// differences hint at the reciprocal axes when indexing by hand.

#include "state/fixed_array.hpp"
#include "state/run_state.hpp"

namespace korva {

// The second heading line of the table.
inline constexpr const char* kDifferenceReference =
    " PROGRAM  I1  REF: H. LIPSON, ACTA CRYST. 2 (1949) 43";

// Work data of the analysis: scaled lines and differences, and for each the
// number of other entries that are multiples of it (-1 once printed, or for
// an entry that cannot serve as a divisor).
struct DifferenceList {
  FVec<int, 210> NVD;
  FVec<int, 210> NDS;
  int NDTAL = 0;  // test lines used, at most 20
  int NUTAL = 0;  // entries in NVD
};

// Fills NVD from the first NDTAL scaled test lines: for I = NDTAL down to 2
// the line IC(I) and its differences to the lines below it, then IC(1).
void build_differences(const FVec<int, 20>& IC, int NDTAL, DifferenceList& d);

// Counts for every entry the other entries within delta = min(v / 16, IT40)
// of a multiple n v or (n + 1) v (n = w / v >= 1). An entry that is not
// positive (equal or out-of-order test lines) counts nothing and is marked
// -1, so it is neither a divisor nor a row of the table.
void count_multiples(int IT40, DifferenceList& d);

// Column class of a difference: the smallest k in 1..9 with
// 0.66667^k MAXDF - v <= 0, else 10.
int difference_column(int MAXDF, int v);

// Prints the whole analysis to the full listing (the "no solution" line also
// to the condensed listing).
void print_difference_table(RunState& s);

}  // namespace korva
