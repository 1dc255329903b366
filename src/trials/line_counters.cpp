#include "trials/line_counters.hpp"

#include <cmath>

#include "trials/index_generators.hpp"
#include "trials/trial_common.hpp"

namespace korva {

namespace {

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

// One scaled value against the ascending test lines: flag every line within
// IT (inclusive) and stop at the first line lying above the window.
inline void test_ascending(int ISQC, const FVec<int, 20>& IC, int nb, int IT20, int IT40,
                           int ITLIM, FVec<int, 30>& KST) {
  const int IT = ISQC < ITLIM ? IT20 : IT40;
  for (int i = 1; i <= nb; ++i) {
    const int d = IC(i) - ISQC;
    if (d > IT) return;
    if (d >= -IT) KST(i) = 1;
  }
}

// One scaled value against every test line, inclusive window.
inline void test_all(int ISQC, const FVec<int, 20>& IC, int nb, int IT20, int IT40, int ITLIM,
                     FVec<int, 30>& KST) {
  const int IT = ISQC < ITLIM ? IT20 : IT40;
  for (int i = 1; i <= nb; ++i) {
    const int d = IC(i) - ISQC;
    if (d <= IT && d >= -IT) KST(i) = 1;
  }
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
void make_scan_starts(const FVec<float, 100>& T1, int IST, float SSQV, float DIT20, float DIT40,
                      ScanStarts& st) {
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
int count_stage(const FVec<float, 100>& T1, float X1, float X2, float X3, float X4, float X5,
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

}  // namespace

void COUNT(const FVec<float, 100>& T1, float X1, float X2, float X3, float X4, float X5, float X6,
           float SSQM, float DIT20, float DIT40, float SSQTL, int IB, int IQ, int& K) {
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

void TETAL(const FVec<float, 100>& /*T1*/, float X, float Y, int IB, int /*IQ*/, int ISQM, int& K,
           const FVec<int, 20>& IC, int ISYM, int IT20, int IT40, int ITLIM) {
  if (ISYM != 1 && ISYM != 2 && ISYM != 4) return;
  const int nb = integer_lines(IB);
  const int NX = scaled_rounded(X);
  const int IDH = ISQM / NX;
  FVec<int, 30> KST;

  if (ISYM == 1) {
    // h >= k >= l >= 0 with running squares; N = h^2 + k^2 + l^2.
    int h = 1, k = 0, l = 0;
    int h2 = 1, k2 = 0, l2 = 0, kl2 = 0;
    for (;;) {
      const int N = h2 + kl2;
      bool cut = N > IDH;
      if (!cut) {
        const int ISQC = N * NX;
        if (ISQC > ISQM) {
          cut = true;
        } else {
          test_ascending(ISQC, IC, nb, IT20, IT40, ITLIM, KST);
        }
      }
      if (!cut && h2 < IDH) {
        h2 = h2 + 2 * h + 1;
        h = h + 1;
        continue;
      }
      if (k2 < IDH) {  // next k, on the diagonal
        k = k + 1;
        k2 = k * k;
        h = k;
        h2 = k2;
        kl2 = k2 + l2;
        continue;
      }
      if (l2 < IDH) {  // next l, on the diagonal
        l = l + 1;
        l2 = l * l;
        k = l;
        k2 = l2;
        h = l;
        h2 = l2;
        kl2 = k2 + l2;
        continue;
      }
      break;
    }
  } else {
    // Pairs h >= k >= 0 in layers l = 0, 1, 2 ...; the layer part l^2 NY is
    // kept as a partial sum.
    const bool hexagonal = ISYM == 4;
    const int NY = scaled_rounded(Y);
    const int IDL = ISQM / NY;
    int h = 1, k = 0, l = 0;
    int h2 = 1, k2 = 0, l2 = 0, layer = 0;
    for (;;) {
      const int N = hexagonal ? h2 + h * k + k2 : h2 + k2;
      bool cut = N > IDH;
      if (!cut) {
        const int ISQC = N * NX + layer;
        if (ISQC > ISQM) {
          cut = true;
        } else {
          test_ascending(ISQC, IC, nb, IT20, IT40, ITLIM, KST);
        }
      }
      if (!cut && h2 < IDH) {
        h2 = h2 + 2 * h + 1;
        h = h + 1;
        continue;
      }
      if (k2 < IDH) {
        k = k + 1;
        k2 = k * k;
        h = k;
        h2 = k2;
        continue;
      }
      if (l2 < IDL) {  // the new layer starts with (0, 0, l)
        l = l + 1;
        l2 = l * l;
        layer = l2 * NY;
        h = 0;
        h2 = 0;
        k = 0;
        k2 = 0;
        continue;
      }
      break;
    }
  }
  K = count_flags(KST, nb);
}

void ORTAL(const FVec<float, 100>& /*T1*/, float X, float Y, float Z, int /*N1*/, int IB,
           int /*IQ*/, int ISQM, int& K, const FVec<int, 20>& IC, int IT20, int IT40, int ITLIM) {
  const int nb = integer_lines(IB);
  const int NX = scaled_rounded(X);
  const int NY = scaled_rounded(Y);
  const int NZ = scaled_rounded(Z);
  const int IDH = ISQM / NX;
  const int IDK = ISQM / NY;
  const int IDL = ISQM / NZ;
  FVec<int, 30> KST;

  // h fastest, then k, then l, from (1, 0, 0); hx, ky, lz are the three
  // terms and kl = ky + lz the part fixed while h runs.
  int h = 1, k = 0, l = 0;
  int hx = NX, ky = 0, lz = 0, kl = 0;
  for (;;) {
    const int ISQC = hx + kl;
    if (ISQC <= ISQM) {
      test_all(ISQC, IC, nb, IT20, IT40, ITLIM, KST);
      if (h * h < IDH) {
        h = h + 1;
        hx = h * h * NX;
        continue;
      }
    }
    // Rest of the h range abandoned or exhausted: next k, then next l.
    h = 0;
    hx = 0;
    bool next_l = true;
    if (k * k < IDK) {
      k = k + 1;
      ky = k * k * NY;
      kl = ky + lz;
      next_l = kl > ISQM;  // k and l alone beyond ISQM: rest of the k range
    }
    if (!next_l) continue;
    for (;;) {
      k = 0;
      ky = 0;
      if (!(l * l < IDL)) {
        K = count_flags(KST, nb);
        return;
      }
      l = l + 1;
      lz = l * l * NZ;
      kl = lz;
      if (kl <= ISQM) break;
    }
  }
}

void MAEG(const FVec<float, 100>& /*T1*/, const FVec<int, 20>& IC, float X, float Y, float Z,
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

int INOTI(const FVec<float, 100>& T1, float X, float Y, int IB, float D1, float D2, float SSQTL) {
  for (int i = 3; i <= IB; ++i) {
    int ISLUT = 1;
    int h = 0, k = 0;
    bool indexed = false;
    for (;;) {
      GMHL(5, 5, 10, kNoMirrors, ISLUT, h, k);
      if (ISLUT == 0) break;
      const float Q = X * static_cast<float>(h * h) + Y * static_cast<float>(k * k);
      const float tol = Q <= SSQTL ? D1 : D2;
      if (std::fabs(T1(i) - Q) <= tol) {
        indexed = true;
        break;
      }
    }
    if (!indexed) return i;
  }
  return 0;
}

int ISERCH(const FVec<float, 100>& T, float P1, float P2, float P3, int IFIRST, int ILAST, float D1,
           float D2, float SSQTL) {
  for (int i = IFIRST; i <= ILAST; ++i) {
    int ISLUT = 1;
    int h = 0, l = 0;
    bool indexed = false;
    for (;;) {
      GMHL(4, 4, 6, kMirrors, ISLUT, h, l);
      if (ISLUT == 0) break;
      const float Q = P1 * static_cast<float>(h * h) + P2 * static_cast<float>(l * l) +
                      P3 * static_cast<float>(h * l);
      const float tol = Q <= SSQTL ? D1 : D2;
      if (std::fabs(T(i) - Q) <= tol) {
        indexed = true;
        break;
      }
    }
    if (!indexed) return i;
  }
  return 0;
}

}  // namespace korva
