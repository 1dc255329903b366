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

// RKON for the hexagonal rules. An orthohexagonal form has A = 3B (the short
// and the long in-plane axis); the hexagonal coefficient of h^2+hk+k^2 is
// 4B = (4/3)A, so the sum 3B + A = 2A must be scaled by 2/3. (A factor 1/6
// would give a quarter of it: a hexagonal cell with a doubled a axis.)
inline constexpr float kHexagonalConversion = 0.6666667f;

}  // namespace korva
