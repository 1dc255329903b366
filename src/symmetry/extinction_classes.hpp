#pragma once
// The space groups of each Bravais lattice on a given cell's axes, gathered
// into extinction classes: the settings whose operations extinguish the
// same reflections (P 1 c 1 and P 1 2/c 1; P 31 2 1 and P 32 2 1) cannot be
// told apart by the positions of a powder pattern.

#include <array>
#include <compare>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "symmetry/space_group_settings.hpp"

namespace korva {

// A Bravais lattice on fixed axes: crystal family (a, m, o, t, h, c), the
// centring letter on those axes, and for a monoclinic cell its unique axis.
struct LatticeFamily {
  char family = 'a';
  char centring = 'P';
  char unique_axis = 0;
  auto operator<=>(const LatticeFamily&) const = default;
};

struct GroupInSetting {
  int number = 0;
  std::string symbol;  // on the lattice's axes
};

struct ExtinctionClass {
  std::string symbol;                  // of its lowest-numbered group
  std::vector<GroupInSetting> groups;  // by number, each number once
  std::vector<ExtinctionOperation> extinctions;  // of its first setting
  int symmetry = 0;                    // the largest point-group order among its groups
  int absences = 0;                    // reflections it extinguishes in the box (one of each pair)
};

struct ExtinctionTable {
  std::map<LatticeFamily, std::vector<ExtinctionClass>> classes;  // in Hall-number order
};

// Largest |h|, |k|, |l| of the reflections whose absences tell two
// settings' classes apart.
inline constexpr int kClassBox = 8;

ExtinctionTable build_extinction_table(const std::vector<SpaceGroupSetting>& settings);

// The table of the database's settings, built on first use and then only
// read (thread-safe as any function-local static).
const ExtinctionTable& extinction_table();

// The lattice of a Bravais code ("aP", "mP", "mC", "oC", "oI", "tI", "hP",
// "hR" on hexagonal axes, "cF", ...; "S" stands for C) on a cell
// a b c alpha beta gamma: a monoclinic cell's unique axis is the one whose
// angle differs from 90 degrees (b when none does). Nothing for another code.
std::optional<LatticeFamily> lattice_family(std::string_view code, const std::array<double, 6>& cell);

}  // namespace korva
