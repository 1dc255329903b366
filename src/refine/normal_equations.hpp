#pragma once
// Normal equations of the unweighted least-squares fit of the free
// coefficients to the single-indexed entries of the list.

#include "refine/indexed_lines.hpp"

namespace korva {

// Builds A (6x6, all cleared first) and B (6) from the single-indexed entries
// among 1..NTOT. IEKV = number of equations used, or 0 when they are not more
// than the free parameters.
void PW55(const LineReals& T2, const LineInts& IQE, const LineInts& IHT, const LineInts& IKT,
          const LineInts& ILT, int NTOT, int ISYM, Mat6& A, Vec6& B, int& IEKV);

}  // namespace korva
