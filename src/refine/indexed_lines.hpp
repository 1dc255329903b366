#pragma once
// The indexed-line list a refinement pass builds: one entry per distinct
// position, the first index triple that fell on it and whether every triple
// that fell on it is equivalent (single indexed).

#include "state/fixed_array.hpp"

namespace korva {

inline constexpr int kIndexedLineCapacity = 270;

using LineReals = FVec<float, kIndexedLineCapacity>;
using LineInts = FVec<int, kIndexedLineCapacity>;

struct IndexedLines {
  LineReals T2;  // observed (refinement pass) or calculated (listing pass) sin^2 theta
  LineInts IHT;
  LineInts IKT;
  LineInts ILT;
  LineInts IQE;  // 1 single indexed, 0 once a non-equivalent triple fell on the entry
  int N2 = 0;    // entries in use
};

// 6x6 matrices and 6-vectors of the normal equations and the Jacobian.
using Mat6 = FMat<float, 6, 6>;
using Vec6 = FVec<float, 6>;

}  // namespace korva
