#pragma once
// The calculated lines of a cell: the distinct positions of its form of
// sin^2 theta over the reflections its centring allows, each with the index
// triples that fall on it (one of each Friedel pair).

#include <array>
#include <vector>

#include "answer/centring.hpp"
#include "answer/lattice_math.hpp"

namespace korva {

struct LinePosition {
  double sin2 = 0.0;
  std::vector<std::array<int, 3>> hkl;
};

// Guard: a cell too large or a range too wide for its lines to mean
// anything stops at this many reflections; the positions then end early.
inline constexpr std::size_t kMaxReflections = 200000;

// Positions with 0 < sin^2 theta <= limit, ascending; triples whose
// positions agree to 1e-9 (relative) share one. Empty for a form that is
// not positive definite.
std::vector<LinePosition> line_positions(const Mat3& S, Centring c, double limit);

// Index of the position nearest to x (positions non-empty).
std::size_t nearest_position(const std::vector<LinePosition>& p, double x);

}  // namespace korva
