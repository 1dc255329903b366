#include "trials/orthorhombic_trials.hpp"

#include "report/print.hpp"
#include "trials/index_generators.hpp"
#include "trials/line_counters.hpp"
#include "trials/solution_store.hpp"

namespace korva {

void SEL(int& IS1, int& IS2, int& IS3, int& NU, int ISC) {
  static constexpr int kAuto[6][3] = {{1, 2, 3}, {1, 2, 4}, {1, 2, 5}, {1, 3, 4}, {2, 3, 4}, {1, 2, 6}};
  static constexpr int kChosen[3][2] = {{1, 2}, {1, 3}, {2, 3}};
  if (ISC == 0) {
    if (NU < 1 || NU > 6) {
      NU = 0;
      return;
    }
    IS1 = kAuto[NU - 1][0];
    IS2 = kAuto[NU - 1][1];
    IS3 = kAuto[NU - 1][2];
  } else {
    if (NU < 1 || NU > 4) {
      NU = 0;
      return;
    }
    if (NU <= 3) {
      IS1 = ISC;
      IS2 = kChosen[NU - 1][0];
      IS3 = kChosen[NU - 1][1];
    } else {
      IS1 = 1;
      IS2 = 2;
      IS3 = 6;
    }
  }
  ++NU;
}

void ORTSH(int IH1, int IK1, int IH2, int IK2, int& ISOLV, float SQ1, float SQ2, float& X,
           float& Y, float XL) {
  ISOLV = 0;
  const float A1 = static_cast<float>(IH1 * IH1);
  const float B1 = static_cast<float>(IK1 * IK1);
  const float A2 = static_cast<float>(IH2 * IH2);
  const float B2 = static_cast<float>(IK2 * IK2);
  const float D = A1 * B2 - A2 * B1;
  if (D == 0.0f) return;
  X = (SQ1 * B2 - SQ2 * B1) / D;
  if (!(X > XL)) return;
  Y = (SQ2 * A1 - SQ1 * A2) / D;
  if (Y > XL) ISOLV = 1;
}

void ORT(int IH1, int IK1, int IL1, int IH2, int IK2, int IL2, int IH3, int IK3, int IL3, int& ISOLV,
         float SKVA, float SKVB, float SKVC, float& X, float& Y, float& Z, int& IO1, int& IO2,
         float XL, OrtProducts& P) {
  // Rows of the index matrix: (h^2, k^2, l^2) of each line.
  const int A1 = IH1 * IH1, B1 = IK1 * IK1, C1 = IL1 * IL1;
  if (IO1 != 0) {
    P.S2A1 = SKVB * static_cast<float>(A1);
    P.S2B1 = SKVB * static_cast<float>(B1);
    P.S2C1 = SKVB * static_cast<float>(C1);
  }
  if (IO1 != 0 || IO2 != 0) {
    const int A2 = IH2 * IH2, B2 = IK2 * IK2, C2 = IL2 * IL2;
    P.M1 = B1 * C2 - B2 * C1;
    P.M2 = A1 * C2 - A2 * C1;
    P.M3 = A1 * B2 - A2 * B1;
    P.U = SKVA * static_cast<float>(C2) - P.S2C1;
    P.V = SKVA * static_cast<float>(B2) - P.S2B1;
    P.W = P.S2A1 - SKVA * static_cast<float>(A2);
  }
  IO1 = 0;
  IO2 = 0;
  ISOLV = 0;

  const int A3 = IH3 * IH3, B3 = IK3 * IK3, C3 = IL3 * IL3;
  const int D = A3 * P.M1 - B3 * P.M2 + C3 * P.M3;
  if (D == 0) return;
  const float DD = static_cast<float>(D);
  const float FA3 = static_cast<float>(A3);
  const float FB3 = static_cast<float>(B3);
  const float FC3 = static_cast<float>(C3);
  X = (SKVC * static_cast<float>(P.M1) - FB3 * P.U + FC3 * P.V) / DD;
  if (!(X > XL)) return;
  Y = (FA3 * P.U - SKVC * static_cast<float>(P.M2) + FC3 * P.W) / DD;
  if (!(Y > XL)) return;
  Z = (-(FA3 * P.V) - FB3 * P.W + SKVC * static_cast<float>(P.M3)) / DD;
  if (Z > XL) ISOLV = 1;
}

namespace {

// Density screen, count and store of one admissible cell s.X, s.Y, s.Z with
// measure R; `density_limit` is the DEN threshold of the search. A cell for
// which no formula-unit count qualifies is rejected.
void score_and_store(RunState& s, const TrialLimits& lim, float R, float density_limit) {
  if (s.DEN > density_limit && density_screen(s, R, lim.IZTAL) != DensityFit::Pass) return;
  int K = 0;
  ORTAL(s.T1, s.X, s.Y, s.Z, s.N1, s.IB, s.IQ, s.ISQM, K, s.IC, s.IT20, s.IT40, lim.ITLIM);
  if (K < s.IQ) return;
  if (s.IUTSK != 0) {
    to_screen(s, Line() << " ORTHOROMBIC TEST.K=" << I(3, K) << " XYZ=" << F(10, 6, s.X)
                        << F(10, 6, s.Y) << F(10, 6, s.Z));
  }
  LAGRA(s, K);
}

void print_orthorhombic_base_lines(RunState& s) {
  Line sets;
  if (s.ISC != 0) {
    sets << " SELECTED BASE LINES (" << I(2, s.ISC) << ",1,2) (" << I(2, s.ISC) << ",1,3) ("
         << I(2, s.ISC) << ",2,3)";
  } else {
    sets << " SELECTED BASE LINES (1,2,3) (1,2,4) (1,2,5) (1,3,4) (2,3,4) (1,2,6) ";
  }
  to_listings(s, sets);
  Line limits;
  base_line_limits(limits, " BASE LINE ONE.(HKL)-MAX=", s.NH1, s.NK1, s.NL1, s.NS1) << NL;
  base_line_limits(limits, " BASE LINE TWO.(HKL)-MAX=", s.NH2, s.NK2, s.NL2, s.NS2) << NL;
  base_line_limits(limits, " BASE LINE THREE.(HKL)-MAX=", s.NH3, s.NK3, s.NL3, s.NS3);
  to_listings(s, limits);
}

// Lines 1 and 2 taken in the hk0 zone; the cell is completed from the first
// line the zone cannot index, provided lines 3 and 4 lie in the zone.
void dominant_zone_search(RunState& s, const TrialLimits& lim) {
  to_screen(s, Line() << " ORTHOROMBIC DOMINANT ZONE TEST");
  if (line_present(s, 1) && line_present(s, 2)) {
    s.SQ1 = s.T1(1);
    s.SQ2 = s.T1(2);
    s.IH1 = 0;
    s.IK1 = 0;
    s.IL1 = 0;
    for (;;) {
      int IEND = 0;
      GHKLA(3, 2, 0, 4, 0, IEND, s.IH1, s.IK1, s.IL1);
      if (IEND == 0) break;
      s.IH2 = 0;
      s.IK2 = 0;
      s.IL2 = 0;
      for (;;) {
        int ISLUT = 0;
        GEHKL(4, 4, 0, 6, kNoMirrors, ISLUT, s.IH2, s.IK2, s.IL2);
        if (ISLUT == 0) break;
        int ISOLV = 0;
        ORTSH(s.IH1, s.IK1, s.IH2, s.IK2, ISOLV, s.SQ1, s.SQ2, s.X, s.Y, s.XL);
        if (ISOLV == 0) continue;
        const int INDEX = INOTI(s.T1, s.X, s.Y, s.IB, s.D1, s.D2, s.SSQTL);
        if (INDEX < 5) continue;
        const float SQI = s.T1(INDEX);
        s.IH3 = 0;
        s.IK3 = 0;
        s.IL3 = 0;
        for (;;) {
          int ISLUT3 = 0;
          GEHKL(4, 4, 2, 6, kNoMirrors, ISLUT3, s.IH3, s.IK3, s.IL3);
          if (ISLUT3 == 0) break;
          if (s.IL3 == 0) continue;
          const float H = static_cast<float>(s.IH3);
          const float Kf = static_cast<float>(s.IK3);
          s.Z = (SQI - s.X * H * H - s.Y * Kf * Kf) / static_cast<float>(s.IL3 * s.IL3);
          if (!(s.Z > s.XL)) continue;
          const float R = s.X * s.Y * s.Z;
          if (R < s.VTEST) continue;
          score_and_store(s, lim, R, 0.0001f);
        }
      }
    }
  }
  to_screen(s, Line() << " END OF ORTHOROMBIC DOMINANT ZONE TEST");
}

// Three base lines from the sets of SEL, every admissible assignment of
// triples, solved by ORT.
void main_search(RunState& s, const TrialLimits& lim) {
  OrtProducts P;
  s.NU = 1;
  for (;;) {
    SEL(s.IS1, s.IS2, s.IS3, s.NU, s.ISC);
    if (s.NU == 0) return;
    if (!line_present(s, s.IS1) || !line_present(s, s.IS2) || !line_present(s, s.IS3)) continue;
    s.SQ1 = s.T1(s.IS1);
    s.SQ2 = s.T1(s.IS2);
    s.SQ3 = s.T1(s.IS3);
    s.IH1 = 0;
    s.IK1 = 0;
    s.IL1 = 0;
    for (;;) {
      int IEND = 0;
      GHKLA(s.NH1, s.NK1, s.NL1, s.NS1, 0, IEND, s.IH1, s.IK1, s.IL1);
      if (IEND == 0) break;
      int IO1 = 1;
      int IO2 = 1;
      s.IH2 = 0;
      s.IK2 = 0;
      s.IL2 = 0;
      for (;;) {
        int ISLUT2 = 0;
        GEHKL(s.NH2, s.NK2, s.NL2, s.NS2, kNoMirrors, ISLUT2, s.IH2, s.IK2, s.IL2);
        if (ISLUT2 == 0) break;
        // Line one's triple is ordered h >= k >= l; where two of its indices
        // are equal, line two takes the same order, so that axis permutations
        // of one cell are tried once.
        if (s.IH1 == s.IK1 && s.IH2 < s.IK2) continue;
        if (s.IK1 == s.IL1 && s.IK2 < s.IL2) continue;
        // A higher line cannot carry indices all at most those of a lower one.
        if (s.IH1 >= s.IH2 && s.IK1 >= s.IK2 && s.IL1 >= s.IL2) continue;
        IO2 = 1;
        s.IH3 = 0;
        s.IK3 = 0;
        s.IL3 = 0;
        for (;;) {
          int ISLUT3 = 0;
          GEHKL(s.NH3, s.NK3, s.NL3, s.NS3, kNoMirrors, ISLUT3, s.IH3, s.IK3, s.IL3);
          if (ISLUT3 == 0) break;
          if (s.IH2 >= s.IH3 && s.IK2 >= s.IK3 && s.IL2 >= s.IL3) continue;
          int ISOLV = 0;
          ORT(s.IH1, s.IK1, s.IL1, s.IH2, s.IK2, s.IL2, s.IH3, s.IK3, s.IL3, ISOLV, s.SQ1, s.SQ2,
              s.SQ3, s.X, s.Y, s.Z, IO1, IO2, s.XL, P);
          if (ISOLV == 0) continue;
          const float R = s.X * s.Y * s.Z;
          if (R < s.VTEST) continue;
          score_and_store(s, lim, R, 0.00001f);
        }
      }
    }
  }
}

}  // namespace

void orthorhombic_test(RunState& s, const TrialLimits& lim) {
  print_trial_heading(s, " ** ORTHORHOMBIC TEST ************** MAX. VOLUME=");
  print_orthorhombic_base_lines(s);
  s.ID = 0;
  // The same measure as the driver's entry value: VSK = WAVE^6/64, and the
  // factor 64 only shifts the exponent.
  s.VTEST = s.VSK / (s.VOL * s.VOL);
  if (s.NS1 == 0) return;
  dominant_zone_search(s, lim);
  main_search(s, lim);
}

}  // namespace korva
