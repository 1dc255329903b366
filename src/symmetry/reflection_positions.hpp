#pragma once
// The reflections of a cell a b c alpha beta gamma at a wavelength, in
// double precision: every triple of one half of reciprocal space (a
// reflection and its Friedel mate fall together and are absent together)
// with its sin^2 theta, gathered by position.

#include <array>
#include <vector>

#include "symmetry/reflection_conditions.hpp"

namespace korva {

struct ReflectionPosition {
  double sin2 = 0.0;
  std::vector<Hkl> hkl;  // every triple at this position
};

struct ReflectionList {
  std::vector<ReflectionPosition> positions;  // ascending sin^2 theta
  double sin2_max = 0.0;  // the reach: the one asked for, or less where it would take too many
};

// Triples enumerated at most (the box around the origin); a larger reach
// is cut to fit.
inline constexpr double kMaxBoxTriples = 1.0e6;

// Empty for a cell that is not a cell (a length not positive, angles that
// close no volume) or a wavelength or reach that is not positive.
ReflectionList reflection_positions(const std::array<double, 6>& cell, double wave, double sin2_max);

}  // namespace korva
