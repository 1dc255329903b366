#pragma once
// The lattices that index the same lines as the search's cell, and the one
// the answer takes.
//
// From the search's cell: its own lattice in its Bravais lattice's
// conventional cell; the cells of index 2, 3 and 4 that contain its lattice
// (one for each sublattice of its reciprocal lattice), taken again from the
// smallest of those that index as many of the first 20 lines, for as long
// as one does; and the supercells of index 2, 3 and 4 of higher symmetry
// whose calculated lines over the observed range are the same. Each is
// refined in its system. Of those that leave no more of the first 20 lines
// unindexed than the search's cell, the smallest volume per lattice point
// is taken; then, of the cells whose lines are the same as that one's, the
// one of highest symmetry.

#include <string>
#include <vector>

#include "answer/bravais_search.hpp"
#include "answer/lattice_figures.hpp"
#include "answer/system_refinement.hpp"

namespace korva {

struct LatticeCandidate {
  Mat3 T = identity3();  // conventional axes in terms of the search cell's axes
  Mat3 basis = identity3();  // a primitive basis of the lattice, the same way
  LatticeSystem system = LatticeSystem::Triclinic;
  Centring centring = Centring::P;
  SystemFit fit;
  LatticeFigures figures;
  double volume_per_point = 0.0;
  std::string relation;  // "as_found", "same_lattice", "subcell", "supercell"
  double volume_ratio = 1.0;  // its lattice's primitive volume over the search cell's
  std::string code() const { return bravais_code(system, centring); }
};

struct LatticeSearchInput {
  ObservedLines lines;  // as listed (not corrected by the zero)
  Mat3 S{};             // the search cell's form of sin^2 theta
  int ISYM = 6;         // its crystal system
  double wave = 1.5405981;
  double relative_esd = 0.0;  // its largest relative e.s.d. (angles in radians)
  bool with_zero = false;
  double zero = 0.0;
};

struct LatticeChoice {
  LatticeCandidate answer;
  LatticeCandidate as_found;  // the search cell in its own system
  std::vector<LatticeCandidate> alternatives;  // the others, smallest volume first
};

LatticeChoice choose_lattice(const LatticeSearchInput& in);

// The lattice system the refinement's crystal system code names (hexagonal
// for 4, monoclinic with b unique for 5).
LatticeSystem system_of_code(int ISYM);

}  // namespace korva
