#pragma once
// The 230 space-group types in every setting the database lists (its 530
// Hall numbers: the standard and alternative settings of the monoclinic and
// orthorhombic groups, origin choices, rhombohedral groups on hexagonal and
// on rhombohedral axes), each with its operations' reflection conditions.
// A setting's operations are expressed on its own axes, so a setting is a
// way the group can lie on a given cell's axes.

#include <string>
#include <vector>

#include "symmetry/reflection_conditions.hpp"

namespace korva {

struct SpaceGroupSetting {
  int hall = 0;    // Hall number 1..530
  int number = 0;  // space-group type 1..230
  // The symbol on this setting's axes, with screw axes as "21": the full
  // symbol for monoclinic and triclinic groups ("P 1 21/c 1"), the short
  // one with blanks otherwise ("P b n m", "I 41/a m d").
  std::string symbol;
  std::string choice;     // the database's setting code: "b1", "-b2", "cab", "H", "R", "2", ""
  char centring = 'P';    // P, A, B, C, I, F or R, as the Hall symbol opens
  char family = 'a';      // a, m, o, t, h (trigonal and hexagonal), c
  char unique_axis = 0;   // monoclinic settings: 'a', 'b' or 'c'
  int point_order = 0;    // operations per lattice point
  std::vector<ExtinctionOperation> extinctions;
};

// Every setting in Hall-number order. Runs the database once per call:
// callers keep the result (the extinction table does).
std::vector<SpaceGroupSetting> read_space_group_settings();

// "2_1" as "21", "4_1/a" as "41/a".
std::string plain_symbol(const std::string& database_symbol);

}  // namespace korva
