#pragma once
// Metric test of an orthorhombic form for a higher symmetry.

namespace korva {

// Looks for a cubic, tetragonal or hexagonal metric in the orthorhombic form
// A11, A22, A33 (two coefficients equal, or one three times another, within
// TRIAL). The first rule that matches rewrites the form in the convention of
// the new symmetry (A22 then carries the l^2 coefficient, A33 = 0; RKON = 1/6
// converts to the hexagonal a-coefficient) and its ISYM (1, 2 or 4) is
// returned. 0: no rule matched, the form is unchanged.
int orthorhombic_higher_symmetry(float& A11, float& A22, float& A33, float TRIAL, float RKON);

}  // namespace korva
