#pragma once
// What the two dominant-zone searches share in their zone stage: every
// assignment of index pairs (h, l) to the three lowest lines, and the zone
// P1 h^2 + P2 l^2 + P3 hl solved from them by Cramer's rule.

#include <cstdlib>

#include "state/run_state.hpp"
#include "trials/index_generators.hpp"
#include "trials/trial_common.hpp"

namespace korva {

// Bounds of one GMHL enumeration (with mirrors).
struct PairBounds {
  int MAXH, MAXL, MAXS;
};

// Calls `each()` for every assignment of pairs to the three lines, held in
// (IH1, IL1), (IH2, IL2), (IH3, IL3) of the run state: first pair outermost,
// a first pair with |h1| < l1 skipped, and no pair used twice.
template <class Each>
void for_each_zone_assignment(RunState& s, PairBounds b1, PairBounds b2, PairBounds b3,
                              Each&& each) {
  s.IH1 = 0;
  s.IL1 = 0;
  for (;;) {
    int ISLUT1 = 0;
    GMHL(b1.MAXH, b1.MAXL, b1.MAXS, kMirrors, ISLUT1, s.IH1, s.IL1);
    if (ISLUT1 == 0) return;
    if (std::abs(s.IH1) < s.IL1) continue;
    s.IH2 = 0;
    s.IL2 = 0;
    for (;;) {
      int ISLUT2 = 0;
      GMHL(b2.MAXH, b2.MAXL, b2.MAXS, kMirrors, ISLUT2, s.IH2, s.IL2);
      if (ISLUT2 == 0) break;
      if (s.IH2 == s.IH1 && s.IL2 == s.IL1) continue;
      s.IH3 = 0;
      s.IL3 = 0;
      for (;;) {
        int ISLUT3 = 0;
        GMHL(b3.MAXH, b3.MAXL, b3.MAXS, kMirrors, ISLUT3, s.IH3, s.IL3);
        if (ISLUT3 == 0) break;
        if (s.IH3 == s.IH1 && s.IL3 == s.IL1) continue;
        if (s.IH3 == s.IH2 && s.IL3 == s.IL2) continue;
        each();
      }
    }
  }
}

// Solves the zone through s1, s2, s3 for the pairs of the current
// assignment. False for a singular assignment (integer determinant 0) or
// when P1 or then P2 comes out not positive; each coefficient is written as
// it is formed, and the next one only when it was positive.
bool solve_zone(const RunState& s, float s1, float s2, float s3, float& P1, float& P2, float& P3);

}  // namespace korva
