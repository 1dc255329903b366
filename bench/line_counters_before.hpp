#pragma once
// COUNT and MAEG as they stood before their counts were sped up (a scan of
// the lines from a coarse start for each Q; every value tested line by
// line), kept as the yardstick of the counter benchmarks: each benchmark
// prints its speed-up against these and checks that both give the same K.

#include <cmath>

#include "state/fixed_array.hpp"
#include "trials/index_generators.hpp"

namespace korva::before {

// Lines whose flags the integer counters keep: IC has room for 20.
inline int integer_lines(int IB) { return IB < 20 ? IB : 20; }

// Scaled diagonal term; a term that scales below 1 (an edge limit far
// outside the supported range) counts as 1, so ISQM / term is always defined.
inline int scaled_rounded(float v) {
  const int n = static_cast<int>(v * 100000.0f + 0.5f);
  return n < 1 ? 1 : n;
}
inline int scaled_truncated(float v) {
  const int n = static_cast<int>(v * 100000.0f);
  return n < 1 ? 1 : n;
}

inline int count_flags(const FVec<int, 30>& KST, int n) {
  int k = 0;
  for (int i = 1; i <= n; ++i) k += KST(i);
  return k;
}

// One scaled value against every test line, strict window.
inline void test_all_strict(int ISQC, const FVec<int, 20>& IC, int nb, int IT20, int IT40,
                            int ITLIM, FVec<int, 30>& KST) {
  const int IT = ISQC < ITLIM ? IT20 : IT40;
  for (int i = 1; i <= nb; ++i) {
    const int d = IC(i) - ISQC;
    if (d < IT && d > -IT) KST(i) = 1;
  }
}

// Index bound of one axis for HKL: the smallest whole n >= 1 with
// n^2 > SSQV / coefficient, counted up from 1. A coefficient below 1e-5 (an
// edge beyond about 158 wavelengths, outside the supported range) is taken as
// 1e-5, the value the integer counters fall back to, and n stops at 317
// (317^2 * 1e-5 > 1, beyond any sin^2 theta). Without these two rules a tiny
// coefficient would make the count, and the walk over the bound, endless.
inline float index_bound(float SSQV, float coefficient) {
  const float c = coefficient < 0.00001f ? 0.00001f : coefficient;
  const float ratio = SSQV / c;
  float n = 1.0f;
  while (n * n <= ratio && n < 317.0f) n = n + 1.0f;
  return n;
}

// Where the scan of the test lines may start for a Q of COUNT: Q is cut into
// NSLOT slots of [0, SSQV]; every line before FIRST(b) lies more than the
// larger tolerance below the lowest Q of slot b, QLOW(b), and so, as float
// subtraction is monotonic, below any Q >= QLOW(b): the scan would step over
// it without flagging it and without stopping. The lines need not be in
// ascending order for this; it only skips more when they are.
struct ScanStarts {
  static constexpr int NSLOT = 64;
  FVec<float, NSLOT> QLOW;
  FVec<int, NSLOT> FIRST;
  float per_q = 0.0f;  // slots per unit of Q
  bool usable = false;
};

// Fills the slots; leaves them unusable (every scan from line 1) when a
// tolerance is negative or not a number, or SSQV is not a positive finite
// value, where the stepping-over argument above would not hold.
inline void make_scan_starts(const FVec<float, 100>& T1, int IST, float SSQV, float DIT20,
                             float DIT40, ScanStarts& st) {
  st.usable = DIT20 >= 0.0f && DIT40 >= 0.0f && SSQV >= 1.0e-30f && SSQV <= 1.0e30f;
  if (!st.usable) return;
  const float tol = DIT20 > DIT40 ? DIT20 : DIT40;
  const float NS = static_cast<float>(ScanStarts::NSLOT);
  const float width = SSQV / NS;
  st.per_q = NS / SSQV;
  st.QLOW(1) = 0.0f;
  st.FIRST(1) = 1;  // slot 1 also takes every Q below 0
  // QLOW grows with b, so each slot's scan for FIRST goes on from the last.
  int i = 1;
  for (int b = 2; b <= ScanStarts::NSLOT; ++b) {
    const float q = static_cast<float>(b - 1) * width;
    while (i <= IST && q - T1(i) > tol) ++i;
    st.QLOW(b) = q;
    st.FIRST(b) = i;
  }
}

// First line the scan for SSQT must look at.
inline int scan_start(const ScanStarts& st, float SSQT) {
  if (!st.usable || !(SSQT >= 0.0f)) return 1;
  int b = static_cast<int>(SSQT * st.per_q) + 1;
  if (b > ScanStarts::NSLOT) b = ScanStarts::NSLOT;
  while (b > 1 && SSQT < st.QLOW(b)) --b;
  return st.FIRST(b);
}

// One stage of COUNT: every Q <= SSQV of the half-space walk of HKL against
// lines 1..IST; returns the number of lines indexed. The walk ends as soon as
// every line is indexed, as later Q can change nothing.
inline int count_stage(const FVec<float, 100>& T1, float X1, float X2, float X3, float X4, float X5,
                       float X6, float SSQV, float DIT20, float DIT40, float SSQTL, int IST) {
  const float HHM = index_bound(SSQV, X1);
  const float HKM = index_bound(SSQV, X2);
  const float HLM = index_bound(SSQV, X3);
  ScanStarts starts;
  make_scan_starts(T1, IST, SSQV, DIT20, DIT40, starts);
  FVec<int, 30> KST;
  int indexed = 0;
  walk_half_space(HHM, HKM, HLM, X1, X2, X3, X4, X5, X6, SSQV, [&](float SSQT) {
    const float tol = SSQT >= SSQTL ? DIT40 : DIT20;
    for (int i = scan_start(starts, SSQT); i <= IST; ++i) {
      const float d = SSQT - T1(i);
      if (std::fabs(d) <= tol) {
        if (KST(i) == 0) {
          KST(i) = 1;
          indexed = indexed + 1;
        }
      } else if (d < 0.0f) {
        break;  // this line and all later ones lie above Q
      }
    }
    return indexed < IST;
  });
  return count_flags(KST, IST);
}

inline void COUNT(const FVec<float, 100>& T1, float X1, float X2, float X3, float X4, float X5,
                  float X6, float SSQM, float DIT20, float DIT40, float SSQTL, int IB, int IQ,
                  int& K) {
  // A form without three positive diagonal terms has no bounded index range:
  // it indexes nothing.
  if (!(X1 > 0.0f) || !(X2 > 0.0f) || !(X3 > 0.0f)) {
    K = 0;
    return;
  }
  const int nb = IB < 30 ? IB : 30;
  int IST = (2 * nb) / 3 + 3;
  if (IST >= 11) {
    const int IUN = nb - IQ;
    K = count_stage(T1, X1, X2, X3, X4, X5, X6, T1(IST), DIT20, DIT40, SSQTL, IST);
    if (IST - K > IUN) return;  // too many lines missed already
  }
  IST = nb;
  K = count_stage(T1, X1, X2, X3, X4, X5, X6, SSQM, DIT20, DIT40, SSQTL, IST);
}

inline void MAEG(const FVec<float, 100>& /*T1*/, const FVec<int, 20>& IC, float X, float Y, float Z,
                 float U, int IB, int /*IQ*/, int ISQM, int& K, int IT20, int IT40, int ITLIM) {
  const int nb = integer_lines(IB);
  const int NX = scaled_truncated(X);
  const int NY = scaled_truncated(Y);
  const int NZ = scaled_truncated(Z);
  const int NW = static_cast<int>(U * 100000.0f);
  const int IDH = ISQM / NX;
  const int IDK = ISQM / NY;
  const int IDL = ISQM / NZ;
  // Largest n with n^2 <= ID: count up until n^2 > ID, then step back.
  auto largest_index = [](int ID) {
    int n = 1;
    while (n * n <= ID) n = n + 1;
    return n - 1;
  };
  const int NHM = largest_index(IDH);
  const int NKM = largest_index(IDK);
  const int NLM = largest_index(IDL);
  FVec<int, 30> KST;

  for (int k = 0; k <= NKM; ++k) {
    const int ky = k * k * NY;
    for (int l = 0; l <= NLM; ++l) {
      const int base = ky + l * l * NZ;
      if ((k != 0 || l != 0) && base <= ISQM) test_all_strict(base, IC, nb, IT20, IT40, ITLIM, KST);
      int hx = 0;
      int hw = 0;
      for (int h = 1; h <= NHM; ++h) {
        hx = hx + 2 * h - 1;  // h^2 as a running sum, scaled below
        hw = hw + l * NW;     // h l NW as a running sum
        const int sq = hx * NX + base;
        const int plus = sq + hw;
        if (plus <= ISQM) test_all_strict(plus, IC, nb, IT20, IT40, ITLIM, KST);
        if (l != 0) {
          const int minus = sq - hw;
          if (minus <= ISQM) test_all_strict(minus, IC, nb, IT20, IT40, ITLIM, KST);
        }
      }
    }
  }
  K = count_flags(KST, nb);
}

}  // namespace korva::before
