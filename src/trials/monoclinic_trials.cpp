#include "trials/monoclinic_trials.hpp"

#include <cmath>

#include "report/print.hpp"
#include "state/float_math.hpp"
#include "trials/index_generators.hpp"
#include "trials/line_counters.hpp"
#include "trials/monoclinic_dominant_zone.hpp"
#include "trials/monoclinic_fourth_lines.hpp"
#include "trials/monoclinic_solver.hpp"
#include "trials/solution_store.hpp"

namespace korva {

namespace {

// End of the monoclinic test: no general line sets remain (MG = 0). In the
// two-volume mode the driver is then asked for a second monoclinic pass with
// the full volume (IREM = 2).
void end_monoclinic_test(RunState& s) {
  s.MG = 0;
  if (s.IVRA == 1 && s.IREM == 1) s.IREM = 2;
}

// Completes the zone X h^2 + Y k^2 of the (020)-search from the lines A and B
// outside it: every pair of triples, Z and U from the two equations
// Z l^2 + U hl = T1 - X h^2 - Y k^2. Returns 1 when a stored cell indexed all
// or all but one test line.
int complete_020_zone(RunState& s, const TrialLimits& lim, int A, int B) {
  int NFLGA = 0;
  int h1 = 0, k1 = 0, l1 = 0;
  for (;;) {
    int ISLUT1 = 0;
    GEHKL(2, 2, 2, 3, kMirrors, ISLUT1, h1, k1, l1);
    if (ISLUT1 == 0) break;
    const float E1 = s.T1(A) - s.X * static_cast<float>(h1 * h1) - s.Y * static_cast<float>(k1 * k1);
    int h2 = 0, k2 = 0, l2 = 0;
    for (;;) {
      int ISLUT2 = 0;
      GEHKL(2, 2, 2, 4, kMirrors, ISLUT2, h2, k2, l2);
      if (ISLUT2 == 0) break;
      const float E2 =
          s.T1(B) - s.X * static_cast<float>(h2 * h2) - s.Y * static_cast<float>(k2 * k2);
      const int D = l1 * l1 * h2 * l2 - l2 * l2 * h1 * l1;
      if (D == 0) continue;
      const float DD = static_cast<float>(D);
      s.Z = (static_cast<float>(h2 * l2) * E1 - static_cast<float>(h1 * l1) * E2) / DD;
      if (!(s.Z > 0.0f)) continue;
      const float U = (static_cast<float>(l1 * l1) * E2 - static_cast<float>(l2 * l2) * E1) / DD;
      if (U < 0.0f) continue;
      if (U * U / (s.X * s.Z) > s.UL) continue;
      const float SB = 1.0f - U * U / (4.0f * s.X * s.Z);
      const float VST2 = s.Y * (s.X * s.Z) * SB;
      if (VST2 < s.VTEST) continue;
      if (s.X * SB < s.XL || s.Z * SB < s.XL) continue;
      if (s.DEN > 0.00001f && density_screen(s, VST2, lim.IZTAL) != DensityFit::Pass) continue;
      int K = 0;
      MAEG(s.T1, s.IC, s.X, s.Y, s.Z, U, s.IB, s.IQ, s.ISQM, K, s.IT20, s.IT40, lim.ITLIM);
      if (K < s.IQ) continue;
      s.LIN(4) = s.LIN(4) + 1;  // accepted (020)-search cells
      if (s.IUTSK != 0) {
        to_screen(s, Line() << " MONOCLINIC (-20) K=" << I(3, K) << " XYZU=" << F(10, 6, s.X)
                            << F(10, 6, s.Y) << F(10, 6, s.Z) << F(10, 6, U));
      }
      if (K >= s.IB - 1) NFLGA = 1;
      LAGRM(s, K, U);
    }
  }
  return NFLGA;
}

// The (020)-search of pass 1: line a taken as (020) fixes Y, lines b and c
// as (h10) and (h30) fix X, and the first lines outside the hk0 zone complete
// the cell. Returns NFLGA.
int search_020(RunState& s, const TrialLimits& lim) {
  const Line heading = Line() << " (020)-SEARCH";
  to_listings(s, heading);
  to_screen(s, heading);
  int NFLGA = 0;
  for (int a = 1; a <= s.IB; ++a) {
    const float SQ1 = s.T1(a);
    for (int b = 1; b <= s.IB; ++b) {
      if (b == a) continue;
      const float SQ2 = s.T1(b);
      for (int c = 1; c <= s.IB; ++c) {
        if (c == a || c == b) continue;
        const float SQ3 = s.T1(c);
        if (!(std::fabs(SQ2 + 2.0f * SQ1 - SQ3) <= s.D2)) continue;
        for (int h = 1; h <= 3; ++h) {
          s.Y = SQ1 / 4.0f;
          s.X = (SQ2 - s.Y) / static_cast<float>(h * h);
          if (!(s.X > 0.0f)) continue;
          // First line outside the zone, passing over line c.
          int n = 1;
          int A = ISERCH(s.T1, s.X, s.Y, 0.0f, n, s.IB, s.D1, s.D2, s.SSQTL);
          while (A == c) {
            ++n;
            A = ISERCH(s.T1, s.X, s.Y, 0.0f, n, s.IB, s.D1, s.D2, s.SSQTL);
          }
          if (A == 0) continue;
          // Up to three second lines after it.
          int sl = A;
          for (int tries = 0; tries < 3; ++tries) {
            ++sl;
            int B = ISERCH(s.T1, s.X, s.Y, 0.0f, sl, s.IB, s.D1, s.D2, s.SSQTL);
            while (B == c) {
              ++sl;
              B = ISERCH(s.T1, s.X, s.Y, 0.0f, sl, s.IB, s.D1, s.D2, s.SSQTL);
            }
            if (B == 0) break;
            if (complete_020_zone(s, lim, A, B) == 1) NFLGA = 1;
          }
        }
      }
    }
  }
  to_screen(s, Line() << " END OF (020)-SEARCH");
  return NFLGA;
}

// Line-set and limit lines at the start of the general test.
void print_general_headings(RunState& s) {
  Line sets;
  if (s.ISC > 5) {
    sets << " SELECTED BASE LINES (" << I(2, s.ISC) << ",1,2,3) (" << I(2, s.ISC) << ",1,2,4) ("
         << I(2, s.ISC) << ",1,3,4)";
  } else {
    sets << " SELECTED BASE LINES (1,2,3,4) (1,2,3,5) (1,2,4,5)";
  }
  to_listings(s, sets);
  Line limits;
  base_line_limits(limits, " BASE LINE ONE.(HKL)-MAX=", s.MH1, s.MK1, s.ML1, s.MS1) << NL;
  base_line_limits(limits, " BASE LINE TWO.(HKL)-MAX=", s.MH2, s.MK2, s.ML2, s.MS2) << NL;
  base_line_limits(limits, " BASE LINE THREE.(HKL)-MAX=", s.MH3, s.MK3, s.ML3, s.MS3) << NL;
  base_line_limits(limits, " BASE LINE FOUR.(HKL)-MAX=", s.MH4, s.MK4, s.ML4, s.MS4);
  to_listings(s, limits);
}

// Adaptive volume limit of the general test: after every 25 accepted cells
// the limit moves halfway towards their mean volume.
void adapt_volume_limit(RunState& s, float VST2) {
  s.VSUM = s.VSUM + fsqrt(s.VSK / VST2);
  s.IVOL = s.IVOL + 1;
  if (s.IVOL < 25) return;
  const float VNEW = (s.VSUM / static_cast<float>(s.IVOL) + fsqrt(s.VSK / s.VREL)) / 2.0f;
  const Line line = Line() << " NEW MONOCLINIC VOLUME LIMIT=" << F(7, 0, VNEW) << " A**3";
  to_screen(s, line);
  to_full(s, line);
  s.VREL = s.VSK / (VNEW * VNEW);
  s.VSUM = 0.0f;
  s.IVOL = 0;
}

// One solved form of the general test that passed MOC's limits: counted,
// and stored when it indexes at least IQ lines.
void accept_general_form(RunState& s, const TrialLimits& lim, float U, float VST2) {
  int K = 0;
  MAEG(s.T1, s.IC, s.X, s.Y, s.Z, U, s.IB, s.IQ, s.ISQM, K, s.IT20, s.IT40, lim.ITLIM);
  if (K < s.IQ) return;
  if (s.IVRA != 0) adapt_volume_limit(s, VST2);
  s.LIN(5) = s.LIN(5) + 1;  // accepted general-test cells
  if (s.IUTSK != 0) {
    to_screen(s, Line() << " MONOCLINIC TEST. K=" << I(3, K) << " XYZU=" << F(10, 6, s.X)
                        << F(10, 6, s.Y) << F(10, 6, s.Z) << F(10, 6, U));
  }
  LAGRM(s, K, U);
}

// Line four of the general test triple by triple, GEHKL and MOC on each (the
// way for index limits beyond the list of MocFourthLines).
void try_fourth_lines_one_by_one(RunState& s, const TrialLimits& lim, int INIMP, float SQ4,
                                 int& IO1, int& IO2, int& IO3, MocMinors& M) {
  int IH4 = 0, IK4 = 0, IL4 = 0;
  for (;;) {
    int ISLUT4 = 0;
    GEHKL(s.MH4, s.MK4, s.ML4, s.MS4, kMirrors, ISLUT4, IH4, IK4, IL4);
    if (ISLUT4 == 0) break;
    int IOK = 1;
    IMP(s.IH3, s.IK3, s.IL3, IH4, IK4, IL4, IOK);
    if (IOK == 0) continue;
    IMP(s.IH2, s.IK2, s.IL2, IH4, IK4, IL4, IOK);
    if (IOK == 0) continue;
    if (INIMP == 1) {
      IMP(s.IH1, s.IK1, s.IL1, IH4, IK4, IL4, IOK);
      if (IOK == 0) continue;
    }
    float U = 0.0f;
    float VST2 = 0.0f;
    int ISOLV = 0;
    MOC(s.IH1, s.IK1, s.IL1, s.IH2, s.IK2, s.IL2, s.IH3, s.IK3, s.IL3, IH4, IK4, IL4, s.SQ1,
        s.SQ2, s.SQ3, SQ4, s.X, s.Y, s.Z, U, IO1, IO2, IO3, ISOLV, s.XL, s.UL, s.VREL, s.DEN,
        lim.IZTAL, s.VOL1, s.VOL2, VST2, M);
    if (ISOLV != 1) continue;
    accept_general_form(s, lim, U, VST2);
  }
}

// Line four of the general test as one pass over its listed triples; the
// same forms in the same order as try_fourth_lines_one_by_one, and X, Y, Z
// left in the run state as MOC would have left them.
void try_fourth_lines_listed(RunState& s, const TrialLimits& lim, int INIMP, float SQ4,
                             const MocFourthLines& L, MocMinors& M) {
  const ImpLower lower[3] = {INIMP == 1 ? ImpLower{s.IH1, s.IK1, s.IL1} : ImpLower{},
                             ImpLower{s.IH2, s.IK2, s.IL2}, ImpLower{s.IH3, s.IK3, s.IL3}};
  MocFourthResult R;
  solve_fourth_lines(M, SQ4, s.XL, lower, L, R);
  for (int p = 0; p < R.n_pass; ++p) {
    const int i = R.pass[p];
    s.X = R.X[i];
    s.Y = R.Y[i];
    s.Z = R.Z[i];
    float VST2 = 0.0f;
    // The volume limit VREL is read here, after the forms before this one
    // may have moved it.
    if (moc_limits(s.X, s.Y, s.Z, R.U[i], s.XL, s.UL, s.VREL, s.DEN, lim.IZTAL, s.VOL1, s.VOL2,
                   VST2) != 1)
      continue;
    accept_general_form(s, lim, R.U[i], VST2);
  }
  if (R.last_X >= 0) s.X = R.X[R.last_X];
  if (R.last_Y >= 0) s.Y = R.Y[R.last_Y];
  if (R.last_Z >= 0) s.Z = R.Z[R.last_Z];
}

// Every admissible assignment of triples to the base lines IS1..IS4.
void try_line_set(RunState& s, const TrialLimits& lim) {
  const float SQ1 = s.T1(s.IS1);
  const float SQ2 = s.T1(s.IS2);
  const float SQ3 = s.T1(s.IS3);
  const float SQ4 = s.T1(s.IS4);
  s.SQ1 = SQ1;
  s.SQ2 = SQ2;
  s.SQ3 = SQ3;
  // With a chosen first line above the lowest ones the order filters against
  // line one do not hold.
  const int INIMP = SQ1 < SQ2 ? 1 : 0;
  MocFourthLines L;
  const bool listed = list_fourth_lines(s.MH4, s.MK4, s.ML4, s.MS4, L);
  MocMinors M;
  int IO1 = 1, IO2 = 1, IO3 = 1;
  s.IH1 = 0;
  s.IK1 = 0;
  s.IL1 = 0;
  for (;;) {
    int ISLUT1 = 0;
    GEHKL(s.MH1, s.MK1, s.ML1, s.MS1, kMirrors, ISLUT1, s.IH1, s.IK1, s.IL1);
    if (ISLUT1 == 0) return;
    if (s.IH1 >= 0 && s.IH1 < s.IL1) continue;
    IO1 = 1;
    s.IH2 = 0;
    s.IK2 = 0;
    s.IL2 = 0;
    for (;;) {
      int ISLUT2 = 0;
      GEHKL(s.MH2, s.MK2, s.ML2, s.MS2, kMirrors, ISLUT2, s.IH2, s.IK2, s.IL2);
      if (ISLUT2 == 0) break;
      int IOK = 1;
      if (INIMP == 1) {
        IMP(s.IH1, s.IK1, s.IL1, s.IH2, s.IK2, s.IL2, IOK);
        if (IOK == 0) continue;
      }
      IO2 = 1;
      if (listed) moc_minors_12(s.IH1, s.IK1, s.IL1, s.IH2, s.IK2, s.IL2, SQ1, SQ2, M);
      s.IH3 = 0;
      s.IK3 = 0;
      s.IL3 = 0;
      for (;;) {
        int ISLUT3 = 0;
        GEHKL(s.MH3, s.MK3, s.ML3, s.MS3, kMirrors, ISLUT3, s.IH3, s.IK3, s.IL3);
        if (ISLUT3 == 0) break;
        IMP(s.IH2, s.IK2, s.IL2, s.IH3, s.IK3, s.IL3, IOK);
        if (IOK == 0) continue;
        if (INIMP == 1) {
          IMP(s.IH1, s.IK1, s.IL1, s.IH3, s.IK3, s.IL3, IOK);
          if (IOK == 0) continue;
        }
        IO3 = 1;
        if (listed) {
          // The minors MOC would form for these rows (it forms them from the
          // current rows whenever one of them changed).
          moc_minors_123(s.IH3, s.IK3, s.IL3, SQ3, M);
          try_fourth_lines_listed(s, lim, INIMP, SQ4, L, M);
        } else {
          try_fourth_lines_one_by_one(s, lim, INIMP, SQ4, IO1, IO2, IO3, M);
        }
      }
    }
  }
}

// The general test of passes 3 and later; `start` is true on the first call
// (NU was 0), which prints its line-set and limit lines first. Each set from
// SELE is tried in turn; with MG != 0 the call ends after one set so that its
// cells are refined before the next. Returns true when the sets are
// exhausted (NU back at 0).
bool general_test(RunState& s, const TrialLimits& lim, bool start) {
  if (start) {
    print_general_headings(s);
    s.VREL = s.VSK / (s.VOL * s.VOL);
    s.VSUM = 0.0f;
    s.IVOL = 0;
  }
  for (;;) {
    SELE(s);
    if (s.NU == 0) return true;
    // Guard: a set that names a line beyond the observed ones is skipped, not
    // solved from unset slots.
    if (!line_present(s, s.IS1) || !line_present(s, s.IS2) || !line_present(s, s.IS3) ||
        !line_present(s, s.IS4))
      continue;
    try_line_set(s, lim);
    if (s.MG != 0) return false;
  }
}

}  // namespace

void monoclinic_test(RunState& s, const TrialLimits& lim) {
  s.ID = 0;
  s.LIN(15) = s.LIN(15) + 1;  // pass counter

  if (s.LIN(15) == 1) {
    // Pass 1. Guard: a new sequence of passes starts its general test at
    // line set 1. A set counter left by a test that an accepted cell cut
    // short (in an earlier problem of the same file) would otherwise resume
    // that test in mid-list, so a chained problem would skip set 1 because
    // of what the problem before it did.
    s.NU = 0;
    if (s.MONO != 0) {
      print_trial_heading(s, " ** MONOCLINIC TEST **************** MAX. VOLUME=");
      to_listings(s, Line() << " MAX BETA ALLOWED=" << I(5, s.MONO) << " DEG.");
      s.VREL = s.VSK / (s.VOL * s.VOL);
      s.VSUM = 0.0f;
      s.IVOL = 0;
      if (s.MONO > 0 && search_020(s, lim) == 1) return;
    }
    s.LIN(15) = s.LIN(15) + 1;
  }

  if (s.LIN(15) == 2) {
    // Pass 2: the dominant-zone search (SHORT, LIN(9)).
    if (s.MONO == 0) {
      end_monoclinic_test(s);
      return;
    }
    const bool negative = s.MONO < 0;
    if (negative) s.MONO = -s.MONO;
    if (s.LIN(9) != 0) {
      TWODIM(s, lim);
      if (negative) s.MONO = -s.MONO;
      s.LIN(9) = 0;  // the dominant-zone search runs once per pass sequence
      return;
    }
    // Straight on with the general test, MONO kept positive; the pass
    // counter moves on with it.
    s.LIN(15) = s.LIN(15) + 1;
  }

  // Passes 3 and later: the general test, one line set per call when MG != 0.
  if (s.MONO <= 0) {
    end_monoclinic_test(s);
    return;
  }
  bool start = false;
  if (s.NU <= 0) {
    s.NU = 1;
    start = true;
  }
  if (general_test(s, lim, start)) end_monoclinic_test(s);
}

}  // namespace korva
