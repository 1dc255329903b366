#include "trials/triclinic_dominant_zone.hpp"

#include <cmath>
#include <cstdlib>

#include "refine/cell_constants.hpp"
#include "report/print.hpp"
#include "trials/index_generators.hpp"
#include "trials/line_counters.hpp"
#include "trials/solution_store.hpp"
#include "trials/trial_common.hpp"
#include "trials/zone_assignments.hpp"
#include "trials/zone_determinants.hpp"

namespace korva {

namespace {

constexpr int kTriclinic = 6;

float fl(int i) { return static_cast<float>(i); }

// One step of GTHKL's walk; false when the walk is exhausted.
bool advance(int IHM, int IKM, int ILM, int& IH, int& IK, int& IL) {
  // With k = l = 0 the mirror -h is the same reflection as h, so it is left out. From (1, 0, 1)
  // the walk goes to (-1, 0, 1) and then (2, 0, 1); from (1, 0, 0) it goes straight to (2, 0, 0).
  if ((IK != 0 || IL != 0) && IH > 0) {
    IH = -IH;
  } else if (std::abs(IH) < IHM) {
    IH = std::abs(IH) + 1;
  } else {
    IH = 0;
    if (IL > 0 && IK > 0) {
      IK = -IK;
    } else if (std::abs(IK) < IKM) {
      IK = std::abs(IK) + 1;
    } else {
      IK = 0;
      if (IL < ILM) {
        IL = IL + 1;
      } else {
        return false;
      }
    }
  }
  return true;
}

void index_returned_as_zero(RunState& s) { to_screen(s, free_form(" INDEX RETURNED AS ZERO")); }

}  // namespace

// ISLUT is both the start signal and the end signal, and IH, IK, IL are the position of the walk.
// A caller must test ISLUT before using the triple and must not change the indices between calls.
void GTHKL(int IHM, int IKM, int ILM, int KIND, int ISUML, int& ISLUT, int& IH, int& IK, int& IL) {
  if (ISLUT == 0) {
    ISLUT = 1;
    if (KIND == 0) {
      IH = 0;
      IK = 0;
      IL = 1;
      return;
    }
    // (0, 0, 0) is only the place to step from and is not delivered; with IHM of at least 1 the
    // walk steps first to (1, 0, 0).
    IH = 0;
    IK = 0;
    IL = 0;
  }
  for (;;) {
    if (!advance(IHM, IKM, ILM, IH, IK, IL)) {
      ISLUT = 0;
      return;
    }
    // A triple over the sum limit is passed over without ending the walk, since later ones can fit
    // again. With limits (2, 2, 1) and KIND 0, ISUML = 6 drops the four (+-2, +-2, 1) and leaves
    // 21 triples; ISUML = 9 keeps all 25.
    if (IH * IH + IK * IK + IL * IL <= ISUML) return;
  }
}

// The coefficient left open is not read: triples that would need it are skipped, so a line counts
// as indexed only by what the partial form already fixes.
int ILOC(const FVec<float, 100>& T1, float A11, float A22, float A33, float A12, float A13,
         float A23, int IFIRST, int ILAST, float D1, float D2, float SSQTL, int ITYPE) {
  for (int I = IFIRST; I <= ILAST; ++I) {
    int ISLUT = 0, h = 0, k = 0, l = 0;
    bool indexed = false;
    for (;;) {
      GTHKL(3, 3, 1, 1, 10, ISLUT, h, k, l);
      if (ISLUT == 0) break;
      float TEST = A11 * fl(h * h) + A22 * fl(k * k) + A33 * fl(l * l) + A12 * fl(h * k);
      if (ITYPE == 1) {
        if (h * l != 0) continue;
        TEST = TEST + A23 * fl(k * l);
      } else {
        if (k * l != 0) continue;
        TEST = TEST + A13 * fl(h * l);
      }
      // The tolerance follows the calculated value, not the observed one, so it can change from
      // triple to triple for the same line.
      const float tol = TEST <= SSQTL ? D1 : D2;
      if (std::fabs(T1(I) - TEST) <= tol) {
        indexed = true;
        break;
      }
    }
    if (!indexed) return I;
  }
  return 0;
}

// A form that fails a check returns before LIN(7) is raised and before STORE is called.
void evaluate_triclinic_form(RunState& s, const TrialLimits& lim) {
  float AC = 0.0f, BC = 0.0f, CC = 0.0f, AL = 0.0f, BE = 0.0f, GA = 0.0f, VVV = 0.0f;
  int IOOK = 0;
  // PW83 takes A13 ahead of A12, while COUNT and STORE take A12 first; swapping them would test a
  // different cell from the one counted.
  PW83(s.A11, s.A22, s.A33, s.A13, s.A12, s.A23, s.WAVE, kTriclinic, AC, BC, CC, AL, BE, GA, s.CEM,
       s.VREL, IOOK, VVV);
  if (IOOK == 0) return;
  if (s.DEN - 1e-5f > 0.0f) {
    // A cell larger than the largest number of formula units allows passes.
    const float RVA = s.VSK / (VVV * VVV);
    if (density_screen(s, RVA, lim.IZTAL) == DensityFit::Fail) return;
  }
  int K = 0;
  if (lim.count_tables != nullptr) {
    COUNT(s.T1, s.A11, s.A22, s.A33, s.A12, s.A13, s.A23, lim.SSQM, s.D1, s.D2, s.SSQTL, s.IB, s.IQ,
          K, *lim.count_tables);
  } else {
    COUNT(s.T1, s.A11, s.A22, s.A33, s.A12, s.A13, s.A23, lim.SSQM, s.D1, s.D2, s.SSQTL, s.IB, s.IQ,
          K);
  }
  if (K < s.IQ) return;
  // This cell has already passed the old VREL; a moved limit acts from the next form on.
  if (s.IVRA != 0) adapt_triclinic_volume_limit(s, VVV);
  s.LIN(7) = s.LIN(7) + 1;  // accepted triclinic cells
  if (s.IUTSK != 0) {
    const float angle[3] = {trial_angle_degrees(AL), trial_angle_degrees(BE),
                            trial_angle_degrees(GA)};
    to_screen(s, Line() << "K=" << I(2, K) << " A,B,C=" << F(6, 2, AC) << F(6, 2, BC) << F(6, 2, CC)
                        << " AL,BE,GA=" << F(8, 2, angle[0]) << F(8, 2, angle[1])
                        << F(8, 2, angle[2]) << " VOL=" << F(7, 1, VVV) << " A**3");
  }
  STORE(VVV, s.A11, s.A22, s.A33, s.A12, s.A13, s.A23, s.ID, K, s.RO, s.KOTA);
}

// A11, A33 and A13 are only scratch space here. The results leave through the columns of zones.A,
// which completion reads back as A11, A22 and A12.
void triclinic_zone_stage(RunState& s, ZoneList& zones) {
  const float s1 = s.T1(1), s2 = s.T1(2), s3 = s.T1(3);
  for_each_zone_assignment(s, PairBounds{2, 2, 2}, PairBounds{2, 2, 3}, PairBounds{2, 2, 3}, [&] {
    if (!solve_zone(s, s1, s2, s3, s.A11, s.A33, s.A13)) return;
    if (std::fabs(s.A13) <= s.D1) s.A13 = 0.0f;
    int INOST = 0;
    SAVA(s.A11, s.A33, s.A13, zones.A, zones.IANTAL, INOST);
  });
}

namespace {

// The open cross term of a form solved from three lines with h = 0 (ITYPE 1,
// A13 open) or k = 0 (ITYPE 2, A23 open) throughout: taken from line INDEX
// with every triple of GTHKL(3, 3, 1, 1, 9) that carries it.
void close_cross_term(RunState& s, const TrialLimits& lim, int INDEX, int ITYPE) {
  int ISLUT = 0, h = 0, k = 0, l = 0;
  for (;;) {
    GTHKL(3, 3, 1, 1, 9, ISLUT, h, k, l);
    if (ISLUT == 0) return;
    const float TE0 = s.A11 * fl(h * h) + s.A22 * fl(k * k) + s.A33 * fl(l * l) + s.A12 * fl(h * k);
    if (ITYPE == 1) {
      if (h * l == 0) continue;
      const float TE = TE0 + s.A23 * fl(k * l);
      // Solves T1(INDEX) = TE + A13 h l for the open term. The divisor keeps its sign: for (-2, 1,
      // 1) it is -2.
      s.A13 = (s.T1(INDEX) - TE) / fl(h * l);
    } else {
      if (k * l == 0) continue;
      const float TE = TE0 + s.A13 * fl(h * l);
      s.A23 = (s.T1(INDEX) - TE) / fl(k * l);
    }
    evaluate_triclinic_form(s, lim);
  }
}

// Observed value less the zone part A11 h^2 + A22 k^2 + A12 hk.
float less_zone(const RunState& s, int line, int h, int k) {
  return s.T1(line) - s.A11 * fl(h * h) - s.A22 * fl(k * k) - s.A12 * fl(h * k);
}

}  // namespace

bool complete_triclinic_zone(RunState& s, const TrialLimits& lim, float A1, float A2, float A3) {
  const int INDEX4 = ISERCH(s.T1, A1, A2, A3, 4, s.IB, s.D1, s.D2, s.SSQTL);
  const int INDEX5 =
      INDEX4 == 0 ? 0 : ISERCH(s.T1, A1, A2, A3, INDEX4 + 1, s.IB, s.D1, s.D2, s.SSQTL);
  const int INDEX6 =
      INDEX5 == 0 ? 0 : ISERCH(s.T1, A1, A2, A3, INDEX5 + 1, s.IB, s.D1, s.D2, s.SSQTL);
  if (INDEX6 == 0) {
    index_returned_as_zero(s);
    return false;
  }
  s.A11 = A1;
  s.A22 = A2;
  s.A12 = A3;
  int ISLUT1 = 0;
  for (;;) {
    // GTHKL resumes from IH1, IK1, IL1, so nothing inside the loop may alter them; the same holds
    // for the two inner walks and their indices.
    GTHKL(2, 2, 1, 0, 6, ISLUT1, s.IH1, s.IK1, s.IL1);
    if (ISLUT1 == 0) return true;
    const int h1 = s.IH1, k1 = s.IK1;
    // Every triple here has l = 1, so the remainder equals A33 + A13 h + A23 k, and three lines
    // give three linear equations.
    const float BM1 = less_zone(s, INDEX4, h1, k1);
    int ISLUT2 = 0;
    for (;;) {
      GTHKL(2, 2, 1, 0, 6, ISLUT2, s.IH2, s.IK2, s.IL2);
      if (ISLUT2 == 0) break;
      const int h2 = s.IH2, k2 = s.IK2;
      // Comparing h and k is enough because l is 1 throughout; a repeated pair would give two
      // equations with the same left side.
      if (h2 == h1 && k2 == k1) continue;
      const float BM2 = less_zone(s, INDEX5, h2, k2);
      int ISLUT3 = 0;
      for (;;) {
        GTHKL(2, 2, 1, 0, 9, ISLUT3, s.IH3, s.IK3, s.IL3);
        if (ISLUT3 == 0) break;
        const int h3 = s.IH3, k3 = s.IK3;
        if ((h3 == h1 && k3 == k1) || (h3 == h2 && k3 == k2)) continue;
        const float BM3 = less_zone(s, INDEX6, h3, k3);
        int ITYPE = 0;
        // With h = 0 throughout, A13 drops out and the first two lines alone give A33 and A23; BM3
        // is not used. For k1 = 0, k2 = 1 this yields A33 = BM1 and A23 = BM2 - BM1.
        if (h1 == 0 && h2 == 0 && h3 == 0) {
          const int D = k2 - k1;
          // D cannot be 0, as equal pairs were skipped. A negative D adds no new lattice: k1 = 1,
          // k2 = 0 gives the same A33 as k1 = -1, k2 = 0 and the opposite A23, which is the same
          // lattice with l reversed.
          if (D < 0) continue;
          s.A33 = (BM1 * fl(k2) - BM2 * fl(k1)) / fl(D);
          s.A23 = (BM2 - BM1) / fl(D);
          s.A13 = 0.0f;
          ITYPE = 1;
        } else if (k1 == 0 && k2 == 0 && k3 == 0) {
          const int D = h2 - h1;
          if (D < 0) continue;
          s.A33 = (BM1 * fl(h2) - BM2 * fl(h1)) / fl(D);
          s.A13 = (BM2 - BM1) / fl(D);
          s.A23 = 0.0f;
          ITYPE = 2;
        } else {
          const float fh1 = fl(h1), fh2 = fl(h2), fh3 = fl(h3);
          const float fk1 = fl(k1), fk2 = fl(k2), fk3 = fl(k3);
          // Cramer's rule; D0 is 0 when the three (h, k) points lie on one line, such as (0, 0),
          // (1, 1), (2, 2). For (0, 0), (1, 0), (0, 1) it is 1, giving A33 = BM1, A13 = BM2 - BM1
          // and A23 = BM3 - BM1.
          const float D0 = DET(1.0f, fh1, fk1, 1.0f, fh2, fk2, 1.0f, fh3, fk3);
          if (D0 == 0.0f) continue;
          s.A33 = DET(BM1, fh1, fk1, BM2, fh2, fk2, BM3, fh3, fk3) / D0;
          // A33 is the calculated value of (0, 0, 1), so it cannot be negative in a real cell.
          if (s.A33 < 0.0f) continue;
          s.A13 = DET(1.0f, BM1, fk1, 1.0f, BM2, fk2, 1.0f, BM3, fk3) / D0;
          s.A23 = DET(1.0f, fh1, BM1, 1.0f, fh2, BM2, 1.0f, fh3, BM3) / D0;
          evaluate_triclinic_form(s, lim);
          continue;
        }
        // The search can start at INDEX6, since the earlier lines fit the zone or were used to
        // solve the form. A result of 0 means no test line is left to determine the open term.
        const int INDEX = ILOC(s.T1, s.A11, s.A22, s.A33, s.A12, s.A13, s.A23, INDEX6, s.IB, s.D1,
                               s.D2, s.SSQTL, ITYPE);
        if (INDEX == 0) {
          // The rest of this zone's assignments are abandoned.
          index_returned_as_zero(s);
          return false;
        }
        close_cross_term(s, lim, INDEX, ITYPE);
      }
    }
  }
}

void SHORTY(RunState& s, const TrialLimits& lim) {
  s.IVOL = 0;
  s.VSUM = 0.0f;
  s.VREL = s.VOL;
  const Line opening = free_form(" TRICLINIC DOMINANT ZONE TEST ");
  to_screen(s, opening);
  to_listings(s, opening);
  // Guard: the zone stage needs three observed lines and the completion
  // three test lines above line 3; with fewer no cell can come out (every
  // zone would only give the message), so the search ends here.
  if (s.N1 < 3 || s.IB < 6) return;
  ZoneList zones;
  triclinic_zone_stage(s, zones);
  // The return value is not needed: an abandoned zone just gives way to the next. A VREL moved by
  // one zone's cells stays in force for the zones after it.
  for (int I = 1; I <= zones.IANTAL; ++I)
    complete_triclinic_zone(s, lim, zones.A(I, 1), zones.A(I, 2), zones.A(I, 3));
}

}  // namespace korva
