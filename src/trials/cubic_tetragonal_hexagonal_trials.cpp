#include "trials/cubic_tetragonal_hexagonal_trials.hpp"

#include "report/print.hpp"
#include "state/float_math.hpp"
#include "trials/index_generators.hpp"
#include "trials/line_counters.hpp"
#include "trials/solution_store.hpp"

namespace korva {

namespace {

// In-plane index sum: h^2 + k^2 (tetragonal) or h^2 + hk + k^2 (hexagonal,
// formed as (h + k)h + k^2).
int in_plane_sum(int ISYM, int h, int k) { return ISYM == 4 ? (h + k) * h + k * k : h * h + k * k; }

}  // namespace

void EKVA(int IH1, int IK1, int IL1, int IH2, int IK2, int IL2, int ISYM, int& ISOLV, float SKVA,
          float SKVB, float& X, float& Y, float XL, float YL) {
  ISOLV = 0;
  if (ISYM != 2 && ISYM != 4) {
    X = SKVA / static_cast<float>(IH1 * IH1 + IK1 * IK1 + IL1 * IL1);
    if (X > XL) ISOLV = 1;
    return;
  }
  const int N1 = in_plane_sum(ISYM, IH1, IK1);
  const int N2 = in_plane_sum(ISYM, IH2, IK2);
  const int L1 = IL1 * IL1;
  const int L2 = IL2 * IL2;
  const int D = N1 * L2 - N2 * L1;
  if (D == 0) return;
  const float DD = static_cast<float>(D);
  X = (SKVA * static_cast<float>(L2) - SKVB * static_cast<float>(L1)) / DD;
  if (X <= XL) return;
  Y = (SKVB * static_cast<float>(N1) - SKVA * static_cast<float>(N2)) / DD;
  if (Y > YL) ISOLV = 1;
}

void cubic_test(RunState& s, const TrialLimits& lim) {
  // X must exceed both the edge limit and the cube root of the volume bound.
  const float XL0 = s.XL;
  const float root = fpow(s.VTEST, 0.3333f);
  const float AL = XL0 > root ? XL0 : root;

  print_trial_heading(s, " ** CUBIC TEST ********************* MAX. VOLUME=");
  Line base = Line() << " SELECTED BASE LINES (1) (2)" << NL;
  base_line_limits(base, " BASE LINE ONE.(HKL)-MAX=", s.KHB, s.KKB, s.KLB, s.KSB);
  to_listings(s, base);

  for (int line = 1; line <= 2; ++line) {
    if (!line_present(s, line)) continue;
    s.SQ1 = s.T1(line);
    s.IH1 = 0;
    s.IK1 = 0;
    s.IL1 = 0;
    for (;;) {
      int IEND = 0;
      GHKLA(s.KHB, s.KKB, s.KLB, s.KSB, 0, IEND, s.IH1, s.IK1, s.IL1);
      if (IEND == 0) break;
      int ISOLV = 0;
      float unused_Y = 0.0f;
      EKVA(s.IH1, s.IK1, s.IL1, 0, 0, 0, 1, ISOLV, s.SQ1, 0.0f, s.X, unused_Y, AL, 0.0f);
      if (ISOLV == 0) continue;
      int K = 0;
      TETAL(s.T1, s.X, 0.0f, s.IB, s.IQ, s.ISQM, K, s.IC, 1, s.IT20, s.IT40, lim.ITLIM);
      if (K < s.IQ) continue;
      if (s.IUTSK != 0) to_screen(s, Line() << " CUBIC TEST.K=" << I(3, K) << " X=" << F(10, 6, s.X));
      LAGRA(s, K);
    }
  }
}

void tetragonal_hexagonal_test(RunState& s, const TrialLimits& lim) {
  const int isym = s.ISYM;
  const bool hexagonal = isym == 4;
  // Both tests bound a^2 c by VOL; the hexagonal base area carries a factor
  // sqrt(3)/2, hence the 16/9 on the measure and the 4/3 on the lower limit
  // of X (YL still holds the input edge limit set by the tetragonal test).
  float threshold = 0.0f;
  if (hexagonal) {
    s.XL = s.YL * 4.0f / 3.0f;
    print_trial_heading(s, " ** HEXAGONAL TEST ***************** MAX. VOLUME=");
    threshold = s.VTEST * 16.0f / 9.0f;
  } else {
    s.YL = s.XL;
    print_trial_heading(s, " ** TETRAGONAL TEST **************** MAX. VOLUME=");
    threshold = s.VTEST;
  }
  Line base = Line() << " SELECTED BASE LINES (1,2) (1,3) (2,3)" << NL;
  base_line_limits(base, " BASE LINE ONE.(HKL)-MAX=", s.KHA, s.KKA, s.KLA, s.KSA) << NL;
  base_line_limits(base, " BASE LINE TWO.(HKL)-MAX=", s.KHA, s.KKA, s.KLA, s.KSA);
  to_listings(s, base);
  s.ID = 0;

  static constexpr int kPairs[3][2] = {{1, 2}, {1, 3}, {2, 3}};
  for (const auto& pair : kPairs) {
    if (!line_present(s, pair[0]) || !line_present(s, pair[1])) continue;
    s.SQ1 = s.T1(pair[0]);
    s.SQ2 = s.T1(pair[1]);
    s.IH1 = 0;
    s.IK1 = 0;
    s.IL1 = 0;
    for (;;) {
      int IEND = 0;
      GHKLA(s.KHA, s.KKA, s.KLA, s.KSA, 1, IEND, s.IH1, s.IK1, s.IL1);
      if (IEND == 0) break;
      const int N1 = in_plane_sum(isym, s.IH1, s.IK1);
      s.IH2 = 0;
      s.IK2 = 0;
      s.IL2 = 0;
      for (;;) {
        int IEND2 = 0;
        GHKLA(s.KHA, s.KKA, s.KLA, s.KSA, 1, IEND2, s.IH2, s.IK2, s.IL2);
        if (IEND2 == 0) break;
        // The higher line cannot have both a lower-or-equal l and a lower-or-equal
        // in-plane sum than the lower line.
        const int N2 = in_plane_sum(isym, s.IH2, s.IK2);
        if (s.IL1 >= s.IL2 && N2 <= N1) continue;
        int ISOLV = 0;
        EKVA(s.IH1, s.IK1, s.IL1, s.IH2, s.IK2, s.IL2, isym, ISOLV, s.SQ1, s.SQ2, s.X, s.Y, s.XL,
             s.YL);
        if (ISOLV == 0) continue;
        if (!(s.X * s.X * s.Y > threshold)) continue;
        int K = 0;
        TETAL(s.T1, s.X, s.Y, s.IB, s.IQ, s.ISQM, K, s.IC, isym, s.IT20, s.IT40, lim.ITLIM);
        if (K < s.IQ) continue;
        if (s.IUTSK != 0) {
          to_screen(s, Line() << (hexagonal ? " HEXAGONAL TEST.K=" : " TETRAGONAL TEST.K=") << I(3, K)
                              << " XY=" << F(10, 6, s.X) << F(10, 6, s.Y));
        }
        LAGRA(s, K);
      }
    }
  }
}

}  // namespace korva
