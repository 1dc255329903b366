#pragma once
// Scorers of a trial cell: K = number of test lines 1..IB that at least one
// calculated reflection matches within tolerance. The trials accept a form
// when K >= IQ. The integer counters work on sin^2 theta x 100000 (IC, IT20,
// IT40, ITLIM, ISQM precomputed by the input reader and trial driver).
//
// Boundaries, each as the counter needs it:
// - COUNT: |Q - T1(i)| <= tolerance; DIT40 when Q >= SSQTL, else DIT20.
// - TETAL, ORTAL: |IC(i) - ISQC| <= IT; IT40 when ISQC >= ITLIM, else IT20.
// - MAEG: |IC(i) - ISQC| < IT (strict); IT chosen as in TETAL.
// - INOTI, ISERCH: |T1(i) - Q| <= tolerance; D1 when Q <= SSQTL, else D2.
//
// A diagonal term that scales to 0 in the integer counters (an edge limit far
// beyond the supported range) is counted as 1 so that no division by zero
// can occur; such a form then simply runs its index ranges up to ISQM.
// COUNT gives K = 0 for a form without three positive diagonal terms, whose
// index ranges would have no bound; a positive diagonal term below 1e-5 is
// taken as 1e-5 for the index bound, and no bound exceeds 317, so every count
// ends.

#include "state/fixed_array.hpp"
#include "trials/count_line_slots.hpp"

namespace korva {

// General six-coefficient form (X1..X6 = A11, A22, A33, A12, A13, A23), in
// reals, two stages when IB is large enough (first about two thirds of the
// lines, the rest only if at most IB - IQ lines were missed so far).
void COUNT(const FVec<float, 100>& T1, float X1, float X2, float X3, float X4, float X5, float X6,
           float SSQM, float DIT20, float DIT40, float SSQTL, int IB, int IQ, int& K);
// The same count with the line-slot tables kept in `tables` between calls:
// a caller that counts many forms on the same lines, bound and tolerances
// builds them once. The count is that of the call above, whatever the
// tables were built from before.
void COUNT(const FVec<float, 100>& T1, float X1, float X2, float X3, float X4, float X5, float X6,
           float SSQM, float DIT20, float DIT40, float SSQTL, int IB, int IQ, int& K,
           CountTables& tables);

// Cubic (ISYM = 1), tetragonal (2) and hexagonal (4) forms; ISYM = 3 returns
// at once leaving K untouched. T1 and IQ take no part in the count.
void TETAL(const FVec<float, 100>& T1, float X, float Y, int IB, int IQ, int ISQM, int& K,
           const FVec<int, 20>& IC, int ISYM, int IT20, int IT40, int ITLIM);

// Orthorhombic form X h^2 + Y k^2 + Z l^2. T1, N1 and IQ take no part.
void ORTAL(const FVec<float, 100>& T1, float X, float Y, float Z, int N1, int IB, int IQ,
           int ISQM, int& K, const FVec<int, 20>& IC, int IT20, int IT40, int ITLIM);

// Monoclinic form X h^2 + Y k^2 + Z l^2 + U hl (truncated scaling, strict
// tolerance). T1 and IQ take no part.
void MAEG(const FVec<float, 100>& T1, const FVec<int, 20>& IC, float X, float Y, float Z, float U,
          int IB, int IQ, int ISQM, int& K, int IT20, int IT40, int ITLIM);

// hk0-zone screen of X h^2 + Y k^2 (h, k <= 5, h + k <= 10): the first line
// among 3..IB that no pair indexes, or 0 when all are indexed.
int INOTI(const FVec<float, 100>& T1, float X, float Y, int IB, float D1, float D2, float SSQTL);

// Zone screen of P1 h^2 + P2 l^2 + P3 hl (h, l <= 4, h + l <= 6, with -h):
// the first line among IFIRST..ILAST of T that no pair indexes, or 0.
int ISERCH(const FVec<float, 100>& T, float P1, float P2, float P3, int IFIRST, int ILAST, float D1,
           float D2, float SSQTL);

}  // namespace korva
