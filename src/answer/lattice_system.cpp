/*
 * Turns a lattice system and its centring into the codes, names and free parameters used
 * elsewhere. The name and letter tables are indexed by the enum value, so their order must follow
 * the enum's declaration, while the switches name each system and do not depend on it. form_basis
 * hands out constant tables whose term order is also the order of the parameters in a refinement.
 */
#include "answer/lattice_system.hpp"

#include "common/text.hpp"

namespace korva {

// Relies on the enum running from low to high symmetry: triclinic gives 1, cubic 7.
int symmetry_rank(LatticeSystem s) { return static_cast<int>(s) + 1; }

int crystal_system_code(LatticeSystem s) {
  switch (s) {
    case LatticeSystem::Cubic:
      return 1;
    case LatticeSystem::Tetragonal:
      return 2;
    case LatticeSystem::Orthorhombic:
      return 3;
    case LatticeSystem::Hexagonal:
    case LatticeSystem::Rhombohedral:
      return 4;
    case LatticeSystem::Monoclinic:
      return 5;
    case LatticeSystem::Triclinic:
      return 6;
  }
  // Reached only by a value outside the enum, which is treated as triclinic.
  return 6;
}

const char* lattice_system_name(LatticeSystem s) {
  static constexpr const char* kNames[] = {"triclinic",    "monoclinic", "orthorhombic",
                                           "rhombohedral", "tetragonal", "hexagonal",
                                           "cubic"};
  return kNames[static_cast<int>(s)];
}

std::string bravais_code(LatticeSystem s, Centring c) {
  // Rhombohedral and hexagonal share 'h'; the centring letter tells them apart.
  static constexpr char kFirst[] = {'a', 'm', 'o', 'h', 't', 'h', 'c'};
  return std::string(1, kFirst[static_cast<int>(s)]) + centring_letter(c);
}

std::string bravais_words(LatticeSystem s, Centring c) {
  std::string t = upper_case(lattice_system_name(s));
  if (s == LatticeSystem::Triclinic || s == LatticeSystem::Rhombohedral ||
      s == LatticeSystem::Hexagonal) {
    return t;
  }
  return t + " " + centring_letter(c);
}

const std::vector<FormBasisTerm>& form_basis(LatticeSystem s) {
  static const std::vector<FormBasisTerm> kCubic = {{1, 1, 1, 0, 0, 0}};
  // One parameter drives h^2, k^2 and hk together, so 110 takes it 1 + 1 + 1 = 3 times.
  static const std::vector<FormBasisTerm> kHexagonal = {{1, 1, 0, 1, 0, 0}, {0, 0, 1, 0, 0, 0}};
  static const std::vector<FormBasisTerm> kTetragonal = {{1, 1, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0}};
  static const std::vector<FormBasisTerm> kOrthorhombic = {
      {1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0}};
  // With b as the unique axis, hl is the only cross term left free.
  static const std::vector<FormBasisTerm> kMonoclinic = {
      {1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 1, 0}};
  static const std::vector<FormBasisTerm> kTriclinic = {
      {1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0},
      {0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 1}};
  switch (s) {
    case LatticeSystem::Cubic:
      return kCubic;
    case LatticeSystem::Hexagonal:
    case LatticeSystem::Rhombohedral:
      return kHexagonal;
    case LatticeSystem::Tetragonal:
      return kTetragonal;
    case LatticeSystem::Orthorhombic:
      return kOrthorhombic;
    case LatticeSystem::Monoclinic:
      return kMonoclinic;
    case LatticeSystem::Triclinic:
      return kTriclinic;
  }
  return kTriclinic;
}

}  // namespace korva
