#include "trials/line_counters.hpp"

#include <bit>
#include <cmath>
#include <cstdint>

#include "trials/count_line_slots.hpp"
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

// The test lines of ORTAL and MAEG laid out for a test of one scaled value
// against all of them at once: 20 places without a branch, which the
// compilers turn into a few vector operations; the places beyond nb hold 0
// and stay out of the count.
struct AllLines {
  int ic[20] = {};
  int KST[20] = {};
  int nb;
  AllLines(const FVec<int, 20>& IC, int nb_) : nb(nb_) {
    for (int i = 0; i < nb; ++i) ic[i] = IC(i + 1);
  }
  // Inclusive window, |IC(i) - ISQC| <= IT.
  void test(int ISQC, int IT) {
    for (int i = 0; i < 20; ++i) {
      const int d = ic[i] - ISQC;
      KST[i] |= (d <= IT) & (d >= -IT);
    }
  }
  // Strict window, |IC(i) - ISQC| < IT.
  void test_strict(int ISQC, int IT) {
    for (int i = 0; i < 20; ++i) {
      const int d = ic[i] - ISQC;
      KST[i] |= (d < IT) & (d > -IT);
    }
  }
  int count() const {
    int k = 0;
    for (int i = 0; i < nb; ++i) k += KST[i];
    return k;
  }
};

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

// Index bounds of one stage.
struct StageBounds {
  float HHM, HKM, HLM;
};

// One stage of COUNT for ascending lines (slots filled): the Q of the
// half-space walk of HKL, each computed as the walk computes it (the same
// products, the six partial terms summed in the same order), against the
// lines. The lines indexed do not depend on the order in which the Q come,
// so the Q of whole rows are gathered and then matched in one pass, and the
// part of a term that depends on h alone is computed once per stage.
// `flags` holds a bit for each line indexed, on entry those already known
// to be; the stage ends as soon as `need` lines are indexed and returns
// their number.
int count_stage_slots(const FVec<float, 100>& T1, float X1, float X2, float X3, float X4,
                      float X5, float X6, float SSQV, float DIT20, float DIT40, float SSQTL,
                      int need, const StageBounds& b, const LineSlots& t,
                      std::uint32_t& flags) {
  constexpr int NH = 317;
  const int nh = static_cast<int>(b.HHM);
  float H1[NH], A4[NH], A5[NH];
  for (int j = 0; j < nh; ++j) {
    const float HH = static_cast<float>(j + 1);
    H1[j] = X1 * HH * HH;
    A4[j] = X4 * HH;  // X4 HH HK is (X4 HH) HK
    A5[j] = X5 * HH;
  }
  int indexed = std::popcount(flags);
  if (indexed >= need) return indexed;
  // Matches one Q whose slot names a line not yet indexed; true when `need`
  // lines are indexed.
  auto match = [&](float Q, std::uint32_t m) {
    const float tol = Q >= SSQTL ? DIT40 : DIT20;
    do {
      const int i = std::countr_zero(m);
      m &= m - 1u;
      if (std::fabs(Q - T1(i + 1)) <= tol) {
        flags |= 1u << i;
        if (++indexed >= need) return true;
      }
    } while (m != 0u);
    return false;
  };
  // The Q of whole rows wait in Q until it holds NFLUSH or more (a pass over
  // a few dozen is cheaper than one per short row, and soon enough to end
  // the stage early); then their slots (N for a Q above SSQV) and the places
  // of those whose slot names a line not yet indexed.
  constexpr int NFLUSH = 48;
  constexpr int NBUF = 2 * NH + 1 + NFLUSH;
  float Q[NBUF];
  int S[NBUF];
  int C[NBUF];
  int n = 0;
  const float scale = t.scale, top = t.top;
  const int N = t.N;
  auto flush = [&]() {
    for (int j = 0; j < n; ++j) {
      float x = Q[j] * scale;  // slot_of, written out for the vectoriser
      x = x > 0.0f ? x : 0.0f;
      x = x < top ? x : top;
      const int in = static_cast<int>(x);
      S[j] = Q[j] <= SSQV ? in : N;
    }
    const std::uint32_t open = ~flags;
    int c = 0;
    for (int j = 0; j < n; ++j) {
      C[c] = j;
      c += (t.mask[S[j]] & open) != 0u ? 1 : 0;
    }
    n = 0;
    for (int j = 0; j < c; ++j) {
      const std::uint32_t m = t.mask[S[C[j]]] & ~flags;
      if (m != 0u && match(Q[C[j]], m)) return true;
    }
    return false;
  };
  // One row of fixed (k, l): h and -h for h = 1 .. HHM and h = 0, the last
  // two not on the row (0, 0).
  auto row = [&](float HK, float HL, float H2, float H3, float H6, bool axial) {
    if (n >= NFLUSH && flush()) return true;
    float* q = Q + n;
    for (int j = 0; j < nh; ++j) {
      const float P = H1[j] + H2 + H3;
      const float H4 = A4[j] * HK;
      const float H5 = A5[j] * HL;
      q[j] = P + H4 + H5 + H6;
      q[nh + j] = P + -H4 + -H5 + H6;
    }
    if (axial) {
      n += nh;
    } else {
      q[2 * nh] = 0.0f + H2 + H3 + 0.0f + 0.0f + H6;
      n += 2 * nh + 1;
    }
    return false;
  };
  float HL = 0.0f;
  float H3 = 0.0f;
  for (;;) {
    if (row(0.0f, HL, 0.0f, H3, 0.0f, HL == 0.0f)) return indexed;
    float HK = 0.0f;
    while (HK < b.HKM) {
      HK = HK + 1.0f;
      const float H2 = X2 * HK * HK;
      const float H6 = X6 * HK * HL;
      if (row(HK, HL, H2, H3, H6, false) || (HL > 0.0f && row(-HK, HL, H2, H3, -H6, false)))
        return indexed;
    }
    if (!(HL < b.HLM)) break;
    HL = HL + 1.0f;
    H3 = X3 * HL * HL;
  }
  flush();
  return indexed;
}

// One stage of COUNT: every Q <= SSQV of the half-space walk of HKL against
// lines 1..IST; returns the number of lines indexed. The walk ends as soon as
// `need` lines are indexed: IST when later Q could change nothing, fewer in
// a first stage, which passes with that many. `known` names lines known to
// be indexed by this stage (the fast path's bits; 0 for none) and returns
// the lines it indexed, or 0 where the fast path was not taken.
int count_stage(const FVec<float, 100>& T1, float X1, float X2, float X3, float X4, float X5,
                float X6, float SSQV, float DIT20, float DIT40, float SSQTL, int IST, int need,
                std::uint32_t& known, LineSlotCache& slots) {
  const StageBounds b{index_bound(SSQV, X1), index_bound(SSQV, X2), index_bound(SSQV, X3)};
  if (const LineSlots* t = slots.get(T1, IST, SSQV, DIT20, DIT40)) {
    return count_stage_slots(T1, X1, X2, X3, X4, X5, X6, SSQV, DIT20, DIT40, SSQTL, need, b, *t,
                             known);
  }
  // Any other lines: the plain scan, from line 1 for every Q.
  known = 0u;
  FVec<int, 30> KST;
  int indexed = 0;
  walk_half_space(b.HHM, b.HKM, b.HLM, X1, X2, X3, X4, X5, X6, SSQV, [&](float SSQT) {
    const float tol = SSQT >= SSQTL ? DIT40 : DIT20;
    for (int i = 1; i <= IST; ++i) {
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
    return indexed < need;
  });
  return count_flags(KST, IST);
}

}  // namespace

void COUNT(const FVec<float, 100>& T1, float X1, float X2, float X3, float X4, float X5, float X6,
           float SSQM, float DIT20, float DIT40, float SSQTL, int IB, int IQ, int& K) {
  CountTables fresh;
  COUNT(T1, X1, X2, X3, X4, X5, X6, SSQM, DIT20, DIT40, SSQTL, IB, IQ, K, fresh);
}

void COUNT(const FVec<float, 100>& T1, float X1, float X2, float X3, float X4, float X5, float X6,
           float SSQM, float DIT20, float DIT40, float SSQTL, int IB, int IQ, int& K,
           CountTables& tables) {
  // A form without three positive diagonal terms has no bounded index range:
  // it indexes nothing.
  if (!(X1 > 0.0f) || !(X2 > 0.0f) || !(X3 > 0.0f)) {
    K = 0;
    return;
  }
  const int nb = IB < 30 ? IB : 30;
  std::uint32_t known = 0u;
  int IST = (2 * nb) / 3 + 3;
  if (IST >= 11) {
    const int IUN = nb - IQ;
    // The first stage passes once IST - IUN lines are indexed, and its count
    // then goes no further, as the second stage counts afresh; where that is
    // no line at all it passes without a walk.
    const int need = IST - IUN;
    if (need > 0) {
      K = count_stage(T1, X1, X2, X3, X4, X5, X6, T1(IST), DIT20, DIT40, SSQTL, IST,
                      need < IST ? need : IST, known, tables.stage[0]);
      if (IST - K > IUN) return;  // too many lines missed already
      // Every line the first stage indexed, the second indexes too when it
      // looks at least as high: its index bounds are no smaller, the same
      // triple gives the same Q, and (on the fast path, lines ascending) a
      // line is indexed by exactly the Q within tolerance of it.
      if (!(SSQM >= T1(IST))) known = 0u;
    }
  }
  IST = nb;
  K = count_stage(T1, X1, X2, X3, X4, X5, X6, SSQM, DIT20, DIT40, SSQTL, IST, IST, known,
                  tables.stage[1]);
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
  AllLines lines(IC, nb);

  // h fastest, then k, then l, from (1, 0, 0); hx, ky, lz are the three
  // terms and kl = ky + lz the part fixed while h runs.
  int h = 1, k = 0, l = 0;
  int hx = NX, ky = 0, lz = 0, kl = 0;
  for (;;) {
    const int ISQC = hx + kl;
    if (ISQC <= ISQM) {
      lines.test(ISQC, ISQC < ITLIM ? IT20 : IT40);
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
        K = lines.count();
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
  AllLines lines(IC, nb);
  auto test = [&](int ISQC) { lines.test_strict(ISQC, ISQC < ITLIM ? IT20 : IT40); };

  for (int k = 0; k <= NKM; ++k) {
    const int ky = k * k * NY;
    for (int l = 0; l <= NLM; ++l) {
      const int base = ky + l * l * NZ;
      if ((k != 0 || l != 0) && base <= ISQM) test(base);
      int hx = 0;
      int hw = 0;
      for (int h = 1; h <= NHM; ++h) {
        hx = hx + 2 * h - 1;  // h^2 as a running sum, scaled below
        hw = hw + l * NW;     // h l NW as a running sum
        const int sq = hx * NX + base;
        const int plus = sq + hw;
        if (plus <= ISQM) test(plus);
        if (l != 0) {
          const int minus = sq - hw;
          if (minus <= ISQM) test(minus);
        }
      }
    }
  }
  K = lines.count();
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
