#pragma once
// Every calculated line of a refined cell up to a given sin^2 theta: the
// distinct positions of its quadratic form with the index triples that give
// them, in the enumeration of the cell's symmetry. The listings' table holds
// only the calculated lines near an observed one; a picture of the fit shows
// them all, so that lines missing from the pattern can be seen.

#include <array>
#include <vector>

#include "refine/refinement_log.hpp"

namespace korva {

struct CalculatedLine {
  float sin2 = 0.0f;                    // as the refinement computes it
  std::vector<std::array<int, 3>> hkl;  // every triple at this position
};

// At most this many positions are returned (the lowest ones).
inline constexpr std::size_t kMaxCalculatedLines = 5000;

// The positions with 0 < sin^2 theta <= sin2_max, ascending; empty for a form
// that is not positive definite.
std::vector<CalculatedLine> calculated_lines(const RefinedCell& c, double sin2_max);

}  // namespace korva
