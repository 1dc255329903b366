/*
 * Snaps calculated positions to observed lines and keeps a pass's list of distinct positions, each
 * with the first triple that fell on it. Within a pass PW80 must look before PW53 records, or a
 * listed triple would find itself. List positions are matched by exact float equality.
 */
#include "refine/line_matching.hpp"

#include <cmath>

namespace korva {

int equivalent_triples(int ISYM, int IH1, int IK1, int IL1, int IH2, int IK2, int IL2) {
  const int h1 = IH1 * IH1, k1 = IK1 * IK1, l1 = IL1 * IL1;
  const int h2 = IH2 * IH2, k2 = IK2 * IK2, l2 = IL2 * IL2;
  bool same = false;
  switch (ISYM) {
    case 2:
      same = h1 + k1 == h2 + k2 && l1 == l2;
      break;
    case 3:
      same = h1 == h2 && k1 == k2 && l1 == l2;
      break;
    case 4:
      same = h1 + IH1 * IK1 + k1 == h2 + IH2 * IK2 + k2 && l1 == l2;
      break;
    case 5:
      // The signed product separates (1,0,1) from (1,0,-1), whose squares agree.
      same = IH1 * IL1 == IH2 * IL2 && h1 == h2 && k1 == k2 && l1 == l2;
      break;
    case 6:
      same = IH1 * IK1 == IH2 * IK2 && IK1 * IL1 == IK2 * IL2 && IH1 * IL1 == IH2 * IL2 &&
             h1 == h2 && k1 == k2 && l1 == l2;
      break;
    default:
      // (3,0,0) and (2,2,1) both give 9, so they count as equivalent.
      same = h1 + k1 + l1 == h2 + k2 + l2;
      break;
  }
  return same ? 1 : 0;
}

void PW51(float SSQT, const FVec<float, 100>& T1, int N, float SSQTL, float D1, float D2,
          float& SSQTO, int& IA) {
  const float tol = SSQT < SSQTL ? D1 : D2;
  for (int i = 1; i <= N; ++i) {
    // The first line within tolerance wins, even if a later one is nearer.
    if (std::fabs(SSQT - T1(i)) <= tol) {
      IA = 1;
      SSQTO = T1(i);
      return;
    }
  }
  IA = 0;
}

void PW53(float& SSQTO, LineReals& T2, int N2, LineInts& IHT, LineInts& IKT, LineInts& ILT,
          LineInts& IQE, int IH, int IK, int IL, int ISYM) {
  for (int i = 1; i <= N2; ++i) {
    if (T2(i) == SSQTO) {
      // The flag is only cleared, so one non-equivalent triple excludes the entry from the fit.
      if (equivalent_triples(ISYM, IH, IK, IL, IHT(i), IKT(i), ILT(i)) == 0) IQE(i) = 0;
      return;
    }
  }
  const int e = N2 + 1;
  T2(e) = SSQTO;
  IHT(e) = IH;
  IKT(e) = IK;
  ILT(e) = IL;
  IQE(e) = 1;
  // Negated after storing, so T2 keeps the original sign while the caller sees the flip.
  SSQTO = -SSQTO;
}

void PW80(float SSQT, const LineReals& T2, int N2, const LineInts& IHT, const LineInts& IKT,
          const LineInts& ILT, int IH, int IK, int IL, int ISYM, int& INNE) {
  INNE = 0;
  for (int i = 1; i <= N2; ++i) {
    if (T2(i) == SSQT) {
      INNE = equivalent_triples(ISYM, IH, IK, IL, IHT(i), IKT(i), ILT(i));
      return;
    }
  }
}

}  // namespace korva
