#pragma once
// The choice rule over a pool of candidate cells, on their figures from the
// complete line list:
//   1. drop candidates with U > 2, unless every candidate has U > 2;
//   2. take the highest M (as rounded), on a tie the smaller volume;
//   3. derivative check: a candidate whose volume is the chosen one's divided
//      by n = 2..12 (within 2 % of n times its volume) and whose U is no
//      larger replaces it (the highest M among such, then the smaller
//      volume).

#include <span>

#include "recheck/recheck_result.hpp"

namespace korva {

inline constexpr int kMaxUnindexedCandidate = 2;
inline constexpr int kLargestDivisor = 12;
inline constexpr float kDivisorTolerance = 0.02f;

Choice choose(std::span<const CellFigures> pool);

// n = 2..12 when `big` is n times `small` within 2 % of n times `small`;
// 0 otherwise.
int volume_divisor(float big, float small);

}  // namespace korva
