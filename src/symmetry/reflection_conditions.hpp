#pragma once
// Which reflections a space group's operations extinguish. An operation
// (R, t) maps the structure factor of h onto that of hR with the phase
// e^{2 pi i h.t}; where hR = h and h.t is not a whole number, F(h) must
// vanish: h is absent. Only operations whose translation is not a lattice
// vector can do so, so only those are kept.

#include <array>
#include <vector>

namespace korva {

using Hkl = std::array<int, 3>;

struct ExtinctionOperation {
  int R[3][3] = {};        // acts on fractional coordinates: x' = R x + t
  double t[3] = {};        // fractional translation, not a lattice vector
  bool pure_translation = false;  // R is the identity: a centring vector
};

// The operations among n (R, t) that can extinguish a reflection.
std::vector<ExtinctionOperation> extinction_operations(const int (*rotations)[3][3],
                                                       const double (*translations)[3], int n);

// True when an operation fixes h (hR = h) with a phase h.t that is not whole.
bool reflection_absent(const std::vector<ExtinctionOperation>& ops, const Hkl& h);

// The same for the centring vectors alone (the lattice's own absences).
bool lattice_absent(const std::vector<ExtinctionOperation>& ops, const Hkl& h);

}  // namespace korva
