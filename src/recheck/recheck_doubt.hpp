#pragma once
// The doubtful test of a result: nothing accepted, an M(20) below 30 on the
// complete line list, or one of the observed lines 1..10 unindexed in the
// cell's indexed-line table.

#include "recheck/recheck_result.hpp"

namespace korva {

inline constexpr int kDoubtfulMerit = 30;
inline constexpr int kDoubtfulLines = 10;

// accepted: a cell was accepted; M20 its figure as listed on the complete
// list; first_unindexed the first observed line its table leaves
// unindexed (0 none).
DoubtVerdict doubt_of(bool accepted, int M20, int first_unindexed);

// The reason as the records and the JSON name it: "none", "nothing_accepted",
// "low_merit" or "line_unindexed".
const char* doubt_key(Doubt why);

}  // namespace korva
