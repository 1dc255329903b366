#pragma once
// Direct cell from a quadratic form, the Jacobian of the cell constants with
// respect to the free coefficients, and the standard deviations.

#include "refine/indexed_lines.hpp"

namespace korva {

// Cell edges (A) and angles (radians) of the form. Writes only the constants
// the symmetry defines. IOK = 1 on entry; the triclinic branch checks that the
// form is a real cell with edges within CEM and volume within VOL, sets IOK = 0
// otherwise, and returns the cell volume in VTEST (other symmetries leave
// VTEST alone). Triclinic angles are atan(sin/cos): obtuse ones come out
// negative (the angle minus pi).
void PW83(float A11, float A22, float A33, float A13, float A12, float A23, float WAVE, int ISYM,
          float& A, float& B, float& C, float& AL, float& BE, float& GA, float CEM, float VOL,
          int& IOK, float& VTEST);

// Jacobian (lambda^2/4 times d cell constant / d coefficient) for ISYM 1..5,
// BE in radians. S is cleared first.
void PW62(float A, float B, float C, float BE, Mat6& S, int ISYM);

// Jacobian for the triclinic cell; angles as PW83 delivers them (a negative
// angle is taken plus pi). S is cleared first.
void PW61(float A, float B, float C, float AL, float BE, float GA, Mat6& S);

// Standard deviations from the inverse normal matrix AMAT and the Jacobian S,
// the cell completed by symmetry, angles in degrees, and the volume.
void PW52(int N, int NEKV, int ISYM, float V2, float WAVE, const Mat6& AMAT, const Mat6& S,
          float& A, float& B, float& C, float& AL, float& BE, float& GA, float& DA, float& DB,
          float& DC, float& DAL, float& DBE, float& DGA, float& VOLM);

}  // namespace korva
