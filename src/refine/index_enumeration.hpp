#pragma once
// Enumeration of the Miller-index triples of a quadratic form, symmetry by
// symmetry, with the calculated position of each triple.

namespace korva {

// No index limit of the refinement goes beyond this. An axis that needs more
// layers below sin^2 theta = 1 is longer than 400 half-wavelengths (over
// 300 A with copper radiation), far beyond any cell the trials can deliver.
inline constexpr int kIndexLimitCap = 400;

// Largest number of triples one pass of the refinement may walk.
inline constexpr long long kIndexWalkBudget = 1000000;

// Number of triples the enumeration of a symmetry walks within the limits
// (counted as the box the limits span, signs included).
long long index_walk_size(int ISYM, int IHM, int IKM, int ILM);

// Shrinks the largest of the limits, one step at a time (equal limits
// together), until the walk fits the budget. Limits of real cells, whose walks
// are thousands of triples, are never touched.
void bound_index_walk(int ISYM, int& IHM, int& IKM, int& ILM);

// Number of free coefficients of a symmetry (1 cubic ... 6 triclinic).
int free_parameter_count(int ISYM);

// The integer multipliers u(1..N) of the free coefficients for a triple, in
// the order A11, A22, A33, A13, A12, A23 (the rest are left 0).
void parameter_multipliers(int ISYM, int IH, int IK, int IL, int (&u)[6]);

// Q(h,k,l): each multiplier formed exactly in integers, converted to real,
// multiplied by its coefficient, the terms added in parameter order. Equal
// multipliers therefore give bit-identical positions.
float calculated_position(float A11, float A22, float A33, float A13, float A12, float A23,
                          int ISYM, int IH, int IK, int IL);

// Steps (IH, IK, IL) to the next triple of the symmetry's enumeration within
// the limits IHM, IKM, ILM and puts its position into SSQT with IA = 1;
// IA = 0 when the enumeration is exhausted. Start from (0, 0, 0).
void PW50(float A11, float A22, float A33, float A13, float A12, float A23, int ISYM, int IHM,
          int IKM, int ILM, int& IH, int& IK, int& IL, float& SSQT, int& IA);

}  // namespace korva
