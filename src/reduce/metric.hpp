#pragma once
// The metric of a cell as the reduction handles it: six reals in a 2 x 3
// array, column j holding (squared axis length, product term). With
// A = a^2, B = b^2, C = c^2, D = b c cos(alpha), E = a c cos(beta),
// F = a b cos(gamma) the storage order is A, D, B, E, C, F.

#include "state/fixed_array.hpp"

namespace korva {

using Metric = FMat<float, 2, 3>;
using IntMatrix = FMat<int, 3, 3>;  // row i: new axis i in terms of the old axes

inline constexpr float TOL = 0.05f;          // A^2, every comparison of the reduction
inline constexpr float RADIAN = 0.0174533f;  // radians per degree

// Metric from the six letters.
inline Metric make_metric(float A, float B, float C, float D, float E, float F) {
  Metric S;
  S(1, 1) = A;
  S(2, 1) = D;
  S(1, 2) = B;
  S(2, 2) = E;
  S(1, 3) = C;
  S(2, 3) = F;
  return S;
}

// Metric of the cell a, b, c (A), alpha, beta, gamma (degrees).
Metric metric_of_cell(float a, float b, float c, float ALFA, float BETA, float GAMMA);

// Sign normalisation: all products positive (ITYPE 1) or none positive
// (ITYPE 2); near-zero products become exactly zero.
void TRANS(Metric& S, int& ITYPE);

// Orders the axes so that A <= B <= C, carrying the products along.
void ORDNA(Metric& S);

// Cell volume in A^3.
void VOL(const Metric& S, float& V);

// ST = the metric of the axes given by the rows of M, in terms of SP.
void TCELL(const Metric& SP, Metric& ST, const IntMatrix& M);

// True for a metric with positive, finite squared lengths and a positive,
// finite volume: only such a metric describes a lattice that can be reduced.
bool is_proper_cell(const Metric& S);

}  // namespace korva
