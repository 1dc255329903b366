#include "trials/monoclinic_dominant_zone.hpp"

#include <cmath>
#include <cstdlib>

#include "report/print.hpp"
#include "trials/index_generators.hpp"
#include "trials/line_counters.hpp"
#include "trials/solution_store.hpp"
#include "trials/trial_common.hpp"
#include "trials/zone_assignments.hpp"
#include "trials/zone_determinants.hpp"
#include "trials/zone_lists.hpp"
#include "trials/zone_plausibility.hpp"

namespace korva {

namespace {

float fl(int i) { return static_cast<float>(i); }

float tolerance_at(const RunState& s, int n) { return s.T1(n) <= s.SSQTL ? s.D1 : s.D2; }

// True when some pair of GMHL(MAXH, MAXL, MAXS) with mirrors puts the zone
// form within DIFF of T; the enumeration stops at the first match.
bool zone_indexes(float P1, float P2, float P3, float T, float DIFF, int MAXH, int MAXL, int MAXS) {
  int h = 0, l = 0;
  for (;;) {
    int ISLUT = 0;
    GMHL(MAXH, MAXL, MAXS, kMirrors, ISLUT, h, l);
    if (ISLUT == 0) return false;
    const float Q = P1 * fl(h * h) + P2 * fl(l * l) + P3 * fl(h * l);
    if (std::fabs(Q - T) <= DIFF) return true;
  }
}

// Acceptance of one monoclinic form: plausibility, line count with X, Y, Z
// and U from the run state, count, report line and store.
void accept_form(RunState& s, const TrialLimits& lim, float A11, float A22, float A33, float A13,
                 float U) {
  if (IOKAY(A11, A22, A33, A13, s.UL, s.VTEST, s.CEM, s.WAVE, s.XL, s.VOL1, s.VOL2, s.DEN,
            lim.IZTAL) == 0)
    return;
  int K = 0;
  MAEG(s.T1, s.IC, s.X, s.Y, s.Z, U, s.IB, s.IQ, s.ISQM, K, s.IT20, s.IT40, lim.ITLIM);
  if (K < s.IQ) return;
  s.LIN(6) = s.LIN(6) + 1;  // accepted dominant-zone forms
  if (s.IUTSK != 0) {
    to_screen(s, Line() << " DOMINANT ZONE TEST. K=" << I(3, K) << " XYZU=" << F(10, 6, s.X)
                        << F(10, 6, s.Y) << F(10, 6, s.Z) << F(10, 6, U));
  }
  LAGRM(s, K, U);
}

// The three lines the zone does not index, taken in pairs: the first line of
// a pair gets the first triple, the second line the second.
struct LinePairs {
  int P[3], R[3];
};

LinePairs line_pairs(int INDEX1, int INDEX2, int INDEX3) {
  return {{INDEX1, INDEX1, INDEX2}, {INDEX2, INDEX3, INDEX3}};
}

// Rectangular zone as hk0 with the third axis on l: triples (h, k, 1), the
// first (0, 0, 1), then the pairs of GMHL(4, 4, 6) with mirrors; A33 and A13
// from two lines, used only when h2 > h1.
void complete_on_l(RunState& s, const TrialLimits& lim, float A1, float A2, const LinePairs& lp) {
  s.A11 = s.X = A1;
  s.A22 = s.Y = A2;
  s.IH1 = 0;
  s.IK1 = 0;
  s.IL1 = 1;
  for (;;) {
    s.IH2 = 0;
    s.IK2 = 0;
    s.IL2 = 1;
    for (;;) {
      if (s.IH2 > s.IH1) {
        const float dh = fl(s.IH2 - s.IH1);
        for (int p = 0; p < 3; ++p) {
          const float B1 = s.T1(lp.P[p]) - fl(s.IH1 * s.IH1) * s.A11 - fl(s.IK1 * s.IK1) * s.A22;
          const float B2 = s.T1(lp.R[p]) - fl(s.IH2 * s.IH2) * s.A11 - fl(s.IK2 * s.IK2) * s.A22;
          s.A33 = (fl(s.IH2) * B1 - fl(s.IH1) * B2) / dh;
          s.A13 = (B2 - B1) / dh;
          s.Z = s.A33;
          accept_form(s, lim, s.A11, s.A22, s.A33, s.A13, s.A13);
        }
      }
      int ISLUT = 0;
      GMHL(4, 4, 6, kMirrors, ISLUT, s.IH2, s.IK2);
      if (ISLUT == 0) break;
    }
    int ISLUT = 0;
    GMHL(4, 4, 6, kMirrors, ISLUT, s.IH1, s.IK1);
    if (ISLUT == 0) break;
  }
}

// Rectangular zone as 0kl with the third axis on h: triples of
// GEHKL(1, 4, 4, 6) with mirrors; A11 and A13 from two lines.
void complete_on_h(RunState& s, const TrialLimits& lim, float A1, float A2, const LinePairs& lp) {
  s.A22 = s.Y = A1;
  s.A33 = s.Z = A2;
  s.IH1 = 0;
  s.IK1 = 0;
  s.IL1 = 0;
  for (;;) {
    int ISLUT1 = 0;
    GEHKL(1, 4, 4, 6, kMirrors, ISLUT1, s.IH1, s.IK1, s.IL1);
    if (ISLUT1 == 0) break;
    s.IH2 = 0;
    s.IK2 = 0;
    s.IL2 = 0;
    for (;;) {
      int ISLUT2 = 0;
      GEHKL(1, 4, 4, 6, kMirrors, ISLUT2, s.IH2, s.IK2, s.IL2);
      if (ISLUT2 == 0) break;
      const int h1 = s.IH1, k1 = s.IK1, l1 = s.IL1;
      const int h2 = s.IH2, k2 = s.IK2, l2 = s.IL2;
      const int D = h1 * h1 * h2 * l2 - h2 * h2 * h1 * l1;
      if (D == 0) continue;
      const float DD = fl(D);
      for (int p = 0; p < 3; ++p) {
        const float B1 = s.T1(lp.P[p]) - fl(k1 * k1) * s.A22 - fl(l1 * l1) * s.A33;
        const float B2 = s.T1(lp.R[p]) - fl(k2 * k2) * s.A22 - fl(l2 * l2) * s.A33;
        s.A11 = (fl(h2 * l2) * B1 - fl(h1 * l1) * B2) / DD;
        s.A13 = (fl(h1 * h1) * B2 - fl(h2 * h2) * B1) / DD;
        s.X = s.A11;
        accept_form(s, lim, s.A11, s.A22, s.A33, s.A13, s.A13);
      }
    }
  }
}

// Oblique zone as h0l with b* perpendicular: line INDEX1 as (h, 1, l), first
// (0, 1, 0), then the pairs of GMHL(4, 4, 6) without mirrors; B from it.
void complete_oblique(RunState& s, const TrialLimits& lim, float A1, float A2, float A3,
                      int INDEX1) {
  s.X = A1;
  s.Z = A2;
  const float U = A3;
  s.IH1 = 0;
  s.IK1 = 1;
  s.IL1 = 0;
  for (;;) {
    const int h = s.IH1, l = s.IL1;
    s.Y = s.T1(INDEX1) - fl(h * h) * s.X - fl(l * l) * s.Z - fl(h * l) * U;
    if (!(s.Y < s.X)) {
      s.A11 = s.X;
      s.A22 = s.Y;
      s.A33 = s.Z;
      s.A13 = U;
      accept_form(s, lim, s.X, s.Y, s.Z, U, U);
    }
    int ISLUT = 0;
    GMHL(4, 4, 6, kNoMirrors, ISLUT, s.IH1, s.IL1);
    if (ISLUT == 0) break;
  }
}

}  // namespace

void monoclinic_zone_stage(RunState& s, ZoneList& zones) {
  const float DIFF4 = tolerance_at(s, 4);
  const float DIFF5 = tolerance_at(s, 5);
  const float DIFF6 = tolerance_at(s, 6);
  const float s1 = s.T1(1), s2 = s.T1(2), s3 = s.T1(3);
  const PairBounds pairs{2, 2, 4};
  for_each_zone_assignment(s, pairs, pairs, pairs, [&] {
    float P1 = 0.0f, P2 = 0.0f, P3 = 0.0f;
    if (!solve_zone(s, s1, s2, s3, P1, P2, P3)) return;
    if (P3 < 0.0f && std::fabs(P3) > s.D2) return;
    if (P3 <= s.D2) P3 = 0.0f;
    if (!zone_indexes(P1, P2, P3, s.T1(4), DIFF4, 4, 4, 6)) return;
    if (!zone_indexes(P1, P2, P3, s.T1(5), DIFF5, 4, 4, 6)) return;
    if (!zone_indexes(P1, P2, P3, s.T1(6), DIFF6, 5, 5, 6)) return;
    int INOST = 0;
    SAVE(P1, P2, P3, zones.A, zones.IANTAL, INOST);
  });
}

namespace {

void index_returned_as_zero(RunState& s) { to_screen(s, Line() << " INDEX RETURNED AS ZERO."); }

}  // namespace

ZoneCompletion complete_monoclinic_zone(RunState& s, const TrialLimits& lim, float A1, float A2,
                                        float A3) {
  const int INDEX1 = ISERCH(s.T1, A1, A2, A3, 7, s.IB, s.D1, s.D2, s.SSQTL);
  if (INDEX1 == 0) {
    index_returned_as_zero(s);
    return ZoneCompletion::None;
  }
  const int INDEX2 = ISERCH(s.T1, A1, A2, A3, INDEX1 + 1, s.IB, s.D1, s.D2, s.SSQTL);
  if (INDEX2 == 0) {
    if (A3 >= s.D1) {
      complete_oblique(s, lim, A1, A2, A3, INDEX1);
      return ZoneCompletion::Oblique;
    }
    index_returned_as_zero(s);
    return ZoneCompletion::None;
  }
  const int INDEX3 = ISERCH(s.T1, A1, A2, A3, INDEX2 + 1, s.IB, s.D1, s.D2, s.SSQTL);
  if (INDEX3 == 0) {
    index_returned_as_zero(s);
    return ZoneCompletion::None;
  }
  if (A3 > s.D1) {
    complete_oblique(s, lim, A1, A2, A3, INDEX1);
    return ZoneCompletion::Oblique;
  }
  const LinePairs lp = line_pairs(INDEX1, INDEX2, INDEX3);
  complete_on_l(s, lim, A1, A2, lp);
  complete_on_h(s, lim, A1, A2, lp);
  return ZoneCompletion::Rectangular;
}

void TWODIM(RunState& s, const TrialLimits& lim) {
  to_screen(s, free_form(" MONOCLINIC DOMINANT ZONE TEST  "));
  ZoneList zones;
  // Guard: the zone stage needs six observed lines; with fewer the slots
  // above the last line hold no line, so no zone is solved.
  if (s.N1 >= 6) {
    monoclinic_zone_stage(s, zones);
    for (int I = 1; I <= zones.IANTAL; ++I)
      complete_monoclinic_zone(s, lim, zones.A(I, 1), zones.A(I, 2), zones.A(I, 3));
  }
  to_screen(s, free_form(" END OF MONOCLINIC DOMINANT ZONE TEST "));
}

}  // namespace korva
