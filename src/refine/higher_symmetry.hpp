#pragma once
// Metric test of an orthorhombic form for a higher symmetry.

namespace korva {

// Looks for a cubic, tetragonal or hexagonal metric in the orthorhombic form
// A11, A22, A33 (two coefficients equal, or one three times another, within
// TRIAL). The first rule that matches rewrites the form in the convention of
// the new symmetry (A22 then carries the l^2 coefficient, A33 = 0; RKON
// converts to the hexagonal a-coefficient) and its ISYM (1, 2 or 4) is
// returned. 0: no rule matched, the form is unchanged.
int orthorhombic_higher_symmetry(float& A11, float& A22, float& A33, float TRIAL, float RKON);

// RKON for the hexagonal rules. The orthorhombic trial forms that reach this
// test are mostly the sub-cell (a/2, a*sqrt(3)/2, c) of a hexagonal lattice of
// edge a, with in-plane coefficients A = 3B: (3B + A)/6 = B is the
// coefficient of h^2+hk+k^2 of the hexagonal cell of edge a, which indexes
// every line the orthorhombic form indexed.
inline constexpr float kHexagonalConversion = 0.16666667f;

}  // namespace korva
