#pragma once
// The centring of a cell: which translations besides the cell's corners are
// lattice vectors, the reflections it allows, and how it is found from the
// basis change that made the cell.

#include <optional>

#include "answer/lattice_math.hpp"

namespace korva {

// R is the rhombohedral centring on hexagonal axes, obverse setting
// (translations 2/3 1/3 1/3 and 1/3 2/3 2/3).
enum class Centring { P, A, B, C, I, F, R };

char centring_letter(Centring c);
// Lattice points per cell: 1, 2, 4 or 3.
int lattice_points(Centring c);
// The reflections the centring allows: I h+k+l even; F h, k, l all even or
// all odd; A k+l, B h+l, C h+k even; R -h+k+l a multiple of 3.
bool allows(Centring c, int h, int k, int l);

// The centring of the cell whose axes are the rows of M (integer, in terms
// of a primitive basis of the lattice), or none when its translations are
// of no named kind (a cell that doubles an axis, a reverse rhombohedral
// setting).
std::optional<Centring> centring_of(const Mat3& M);

}  // namespace korva
