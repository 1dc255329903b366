/*
 * Solves the three linear equations s = P1 h^2 + P2 l^2 + P3 hl for one index assignment, testing
 * singularity in integers before any division.
 */
#include "trials/zone_assignments.hpp"

#include "trials/zone_determinants.hpp"

namespace korva {

bool solve_zone(const RunState& s, float s1, float s2, float s3, float& P1, float& P2, float& P3) {
  const auto fl = [](int i) { return static_cast<float>(i); };
  const int a1 = s.IH1 * s.IH1, b1 = s.IL1 * s.IL1, c1 = s.IH1 * s.IL1;
  const int a2 = s.IH2 * s.IH2, b2 = s.IL2 * s.IL2, c2 = s.IH2 * s.IL2;
  const int a3 = s.IH3 * s.IH3, b3 = s.IL3 * s.IL3, c3 = s.IH3 * s.IL3;
  const int D0 = IDET(a1, b1, c1, a2, b2, c2, a3, b3, c3);
  if (D0 == 0) return false;
  const float DD = fl(D0);
  P1 = DET(s1, fl(b1), fl(c1), s2, fl(b2), fl(c2), s3, fl(b3), fl(c3)) / DD;
  if (P1 <= 0.0f) return false;
  P2 = DET(fl(a1), s1, fl(c1), fl(a2), s2, fl(c2), fl(a3), s3, fl(c3)) / DD;
  if (P2 <= 0.0f) return false;
  P3 = DET(fl(a1), fl(b1), s1, fl(a2), fl(b2), s2, fl(a3), fl(b3), s3) / DD;
  // P3 gets no sign test: it is the cross term, which may be negative or zero in a usable zone.
  return true;
}

}  // namespace korva
