#pragma once
// The sublattices of index n of a lattice, as the bases that span them: one
// for each lower-triangular Hermite normal form of determinant n (7 of
// index 2, 13 of index 3, 35 of index 4). The rows are the new basis
// vectors in terms of the old ones.

#include <vector>

#include "answer/lattice_math.hpp"

namespace korva {

std::vector<Mat3> sublattice_bases(int n);

}  // namespace korva
