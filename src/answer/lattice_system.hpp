#pragma once
// The seven lattice systems in the order of their symmetry, with the crystal
// system code of the refinement (1 cubic .. 6 triclinic) and the free
// parameters of each system's form of sin^2 theta in its conventional
// setting (the unique monoclinic axis is b, the hexagonal 120 degree angle
// is gamma, the rhombohedral lattice on hexagonal axes).

#include <array>
#include <string>
#include <vector>

#include "answer/centring.hpp"

namespace korva {

// Ordered by the symmetry of the lattice (holohedry): a later one is higher.
enum class LatticeSystem { Triclinic, Monoclinic, Orthorhombic, Rhombohedral, Tetragonal, Hexagonal, Cubic };

int symmetry_rank(LatticeSystem s);
int crystal_system_code(LatticeSystem s);  // ISYM: 1 cubic, 2 tetragonal, 3 orthorhombic,
                                           // 4 hexagonal and rhombohedral, 5 monoclinic, 6 triclinic
// "cubic", ..., "rhombohedral" for the rhombohedral lattice.
const char* lattice_system_name(LatticeSystem s);
// The lattice's two-letter code: "cI", "hR", "mC", "aP", ...
std::string bravais_code(LatticeSystem s, Centring c);
// "CUBIC I", "RHOMBOHEDRAL", "MONOCLINIC C", "TRICLINIC", ...
std::string bravais_words(LatticeSystem s, Centring c);

// Coefficients on h^2, k^2, l^2, hk, hl, kl of one free parameter.
using FormBasisTerm = std::array<int, 6>;
const std::vector<FormBasisTerm>& form_basis(LatticeSystem s);

}  // namespace korva
