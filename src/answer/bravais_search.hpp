#pragma once
// The Bravais lattice of a metric: the highest-symmetry of the 14 lattices
// whose conventional cell, built from lattice vectors, fits the metric
// within a tolerance, and that conventional cell.
//
// The basis is reduced first (no axis can be shortened by adding or
// taking away another); the conventional axes are then sought among the
// lattice vectors with coefficients up to 3 on it: three equal, mutually
// perpendicular ones for a cubic cell, two equal ones at 120 degrees and a
// third perpendicular to both for a hexagonal or rhombohedral one, and so
// on down to the reduced cell itself. A cell is taken only when its
// centring is one of the lattice's (cubic P, I, F; hexagonal P and the
// obverse rhombohedral R; tetragonal P, I; orthorhombic P, C, I, F;
// monoclinic P, C), and of those the one of fewest lattice points.

#include <optional>

#include "answer/lattice_math.hpp"
#include "answer/lattice_system.hpp"

namespace korva {

// A metric condition (a product or a difference of two squared lengths of
// axes u, v) holds when it is within max(absolute, 2 relative |u| |v|):
// absolute in A^2 (the classic reduction's 0.05), relative the admitted
// relative error of a length (three e.s.d.s, say).
struct MetricTolerance {
  double absolute = 0.05;
  double relative = 0.0;
};

struct BravaisCell {
  LatticeSystem system = LatticeSystem::Triclinic;
  Centring centring = Centring::P;
  Mat3 M = identity3();  // conventional axes (rows) in terms of the given basis
  Mat3 G{};              // the conventional metric, as the given metric makes it
  std::string code() const { return bravais_code(system, centring); }
};

// G is the direct metric (A^2) of a primitive basis of the lattice.
BravaisCell bravais_lattice(const Mat3& G, const MetricTolerance& tol);

// The basis change that reduces G (rows of the result in terms of the
// given axes; determinant +1).
Mat3 reducing_change(const Mat3& G);

}  // namespace korva

namespace korva {

// The cell of the lattice of G (a primitive basis) whose constants are
// `want` within tol (edges and products, A^2), as its axes in terms of the
// given basis; none when no such cell of at most 4 lattice points is built
// from vectors with coefficients up to 3 on the reduced basis.
std::optional<Mat3> matching_cell(const Mat3& G, const Cell6& want, double tol);

}  // namespace korva
