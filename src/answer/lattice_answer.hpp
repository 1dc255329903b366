#pragma once
// The answer's lattice as a crystallographer takes it: the Bravais lattice,
// its conventional cell with e.s.d.s (monoclinic and triclinic cells in the
// classic reduction's conventional setting), the basis change from the
// search's cell, the figures over the reflections the centring allows and
// the other lattices that index the same lines. One value that every
// writer prints.

#include <string>
#include <vector>

#include "answer/lattice_choice.hpp"

namespace korva {

struct LatticeAlternative {
  std::string code;
  std::string relation;  // "as_found", "same_lattice", "subcell", "supercell"
  Cell6 cell;
  double volume_ratio = 1.0;  // primitive volume over the search cell's
  int M = 0, M_lines = 0, unindexed_20 = 0;
  double F = 0.0;
  int F_lines = 0;
  Mat3 transformation = identity3();
};

struct LatticeAnswer {
  bool present = false;
  std::string code;   // "cI"
  std::string words;  // "CUBIC I"
  LatticeSystem system = LatticeSystem::Triclinic;
  Centring centring = Centring::P;
  int ISYM = 6;  // crystal system code of the conventional cell
  Cell6 cell;    // the conventional cell
  Cell6 esd;     // its e.s.d.s; 0 where the system fixes a constant
  bool has_esd = false;
  Mat3 transformation = identity3();  // its axes (rows) in terms of the search cell's
  Mat3 S{};                           // its form of sin^2 theta
  LatticeFigures figures;             // with the lines indexed in this cell
  bool with_zero = false;
  double zero = 0.0, zero_esd = 0.0;  // degrees
  bool listing_values = false;        // cell and e.s.d.s as the listing gives them
  std::vector<LatticeAlternative> alternatives;
};

struct LatticeAnswerInput {
  ObservedLines lines;  // as listed
  Cell6 cell;           // the search's cell
  Cell6 esd;            // its e.s.d.s (all 0: not refined)
  int ISYM = 6;
  double wave = 1.5405981;
  bool with_zero = false;
  double zero = 0.0, zero_esd = 0.0;  // the zero refined with the cell above
};

LatticeAnswer lattice_answer(const LatticeAnswerInput& in);

}  // namespace korva
