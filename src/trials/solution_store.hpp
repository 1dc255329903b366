#pragma once
// The ranked, duplicate-free list of trial cells of one trial call: RO
// (columns = entries), KOTA (indexed test lines), ID (entries). Ordered by K
// descending, then smaller cell first, then earlier stored first.
//
// Rows per routine (XA >= YA >= ZA where sorted):
//   LAGRA: XA YA ZA PV          PV = XA*YA*ZA (larger = smaller cell), 5 kept
//   LAGRM: XA Y ZA U PV         PV = (1 - U^2/(4XZ))*Y*XA*ZA,          5 kept
//   STORE: XA YA ZA XYA XZA YZA PV   PV = cell volume (smaller first), 10 kept

#include "state/fixed_array.hpp"
#include "state/run_state.hpp"

namespace korva {

inline constexpr int kLagraCapacity = 5;
inline constexpr int kLagrmCapacity = 5;
inline constexpr int kStoreCapacity = 10;

// Cubic, tetragonal, hexagonal or orthorhombic cell from s.X, s.Y, s.Z as
// chosen by s.ISYM.
void LAGRA(RunState& s, int K);

// Monoclinic cell from s.X, s.Y, s.Z and the h*l coefficient U.
void LAGRM(RunState& s, int K, float U);

// Triclinic cell: the general form X1..X6 (A11, A22, A33, A12, A13, A23) and
// its volume PV.
void STORE(float PV, float X1, float X2, float X3, float X4, float X5, float X6, int& ID, int K,
           FMat<float, 7, 30>& RO, FVec<int, 30>& KOTA);

}  // namespace korva
