#pragma once
// Powder patterns of known space groups for the tests, made from the
// groups' own operations: a few atoms at general positions are spread by
// every operation, and each reflection's intensity is |F|^2 of that
// structure, so the absences come out of the structure factors rather than
// out of the conditions under test. Lines weaker than a threshold are lost
// in the noise, reflections closer than the resolution merge, the positions
// carry a small scatter.

#include <array>
#include <cstdint>
#include <vector>

#include "symmetry/space_group_hints.hpp"

namespace korva::testing {

struct PatternRecipe {
  int hall = 0;                  // the group and its setting
  std::array<double, 6> cell{};  // on that setting's axes
  double wave = 1.5405981;
  double two_theta_max = 60.0;
  int atoms = 3;
  std::uint64_t seed = 1;
  double threshold = 0.01;       // relative intensity below which a line is lost
  double resolution = 0.04;      // degrees 2-theta: closer reflections make one line
  double scatter = 0.004;        // degrees, the largest position error
  // One impurity line at this 2-theta (0: none).
  double impurity = 0.0;
};

struct Pattern {
  std::vector<ObservedLine> lines;  // ascending 2-theta
  // 2-theta of reflections the group extinguishes and the cell places
  // alone (no allowed reflection within three resolutions), for an
  // impurity that falls on an absence.
  std::vector<double> lonely_absences;
  // The middle of the widest gap between two reflections of the cell
  // (allowed or not) above 10 degrees: an impurity no reflection explains.
  double gap = 0.0;
};

Pattern synthetic_pattern(const PatternRecipe& r);

}  // namespace korva::testing
