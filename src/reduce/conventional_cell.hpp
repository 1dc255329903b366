#pragma once
// The conventional cell of a reduced form: the form matrices, the re-setting
// of three C-centred monoclinic forms and the final axis permutation of the
// triclinic, primitive monoclinic and three orthorhombic lattices.

#include "reduce/metric.hpp"
#include "state/run_state.hpp"

namespace korva {

// Fills the constant tables NE (the 44 form matrices, rows one after the
// other) and MA (the four final permutations) of the run state.
void load_reduction_tables(RunState& s);

// Copies matrix k of a table with rows one after the other (NE or MA
// column k) into a work matrix.
template <int N>
void copy_matrix(const FMat<int, 9, N>& table, int k, IntMatrix& M) {
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) M(i, j) = table(3 * (i - 1) + j, k);
  }
}

// Re-sets the conventional metric SM of forms 17, 27 and 43; every other
// form is left as it is.
void CENTR(int NVTYP, Metric& SM);

// SB = ST transformed by the MA matrix that LATT (6, 11, 12, 13, 14) and
// ITYPE select; KALLE = the matrix used. The matrix goes through NVEKT.
void TRANSINT(RunState& s, const Metric& ST, Metric& SB, int LATT, int ITYPE, int& KALLE);

}  // namespace korva
