#pragma once
// Miller-index enumerators of the trial phase. Each call replaces the
// caller's current triple (pair for GMHL) by the next one and sets ISLUT = 1,
// or sets ISLUT = 0 and resets the triple to zeros when the enumeration is
// exhausted. Start from (0, 0, 0); that triple is never delivered. GEHKL,
// GHKLA and GMHL keep no state of their own, so enumerations nest freely.
//
// The calculated sin^2 theta of (h, k, l) is everywhere
//   Q = A11 h^2 + A22 k^2 + A33 l^2 + A12 hk + A13 hl + A23 kl
// with full cross coefficients (no factor 2).

namespace korva {

// General triples, h fastest, then k, then l; the sum bound MAXS cuts the h
// and k ranges, (0, 0, l) is delivered up to MAXL without a sum test. With
// MORMO = 2 every triple with h > 0 and l > 0 is followed by its mirror
// (-h, k, l) (monoclinic form); any other MORMO delivers h >= 0 only.
void GEHKL(int MAXH, int MAXK, int MAXL, int MAXS, int MORMO, int& ISLUT, int& IH, int& IK,
           int& IL);

// Ordered triples: MSEL = 0 gives h >= k >= l >= 0 (each new k or l starts on
// the diagonal); MSEL != 0 gives h >= k >= 0 with l free in 0..MAXL, each new
// l starting at (0, 0, l) without a sum test.
void GHKLA(int MAXH, int MAXK, int MAXL, int MAXS, int MSEL, int& ISLUT, int& IH, int& IK,
           int& IL);

// Pairs (h, l) of a two-dimensional zone, h fastest; both steps test the sum
// h + l <= MAXS. MORMO = 2 adds the mirror (-h, l) after each pair with
// h > 0 and l > 0.
void GMHL(int MAXH, int MAXL, int MAXS, int MORMO, int& ISLUT, int& IH, int& IL);

// The half-space walk HKL as nested loops, for the counters that only need
// the Q not above a limit. It covers each pair +-(h, k, l) once: l = 0..HLM
// outermost, then k = 0, 1, -1, 2, -2 .. (negative k only for l > 0), then
// h = 0, 1, -1, 2, -2 .. (h = 0 and negative h only for (k, l) != (0, 0)),
// the Q of each triple from six running partial terms. visit(SSQT) is
// called, in that order and with the value a step-by-step walk delivers bit
// for bit (the same products, the six partial terms summed
// in the same order), for every triple whose Q is not above QMAX; visit
// returns false to end the walk early. Requires X1, X2, X3 > 0: then the sum
// of the diagonal terms is positive, and the sign of a zero cross term, which
// a step-by-step walk leaves to its history, cannot change a sum. A row is computed in full
// first and only then filtered, which keeps the loops free of branches that
// depend on the values.
template <class Visit>
void walk_half_space(float HHM, float HKM, float HLM, float X1, float X2, float X3, float X4,
                     float X5, float X6, float QMAX, Visit&& visit) {
  // The Q of a row wait here until the row is done (or the buffer is full).
  constexpr int NBUF = 64;
  float Q[NBUF];
  int keep[NBUF];
  int n = 0;
  auto flush = [&]() {
    int m = 0;
    for (int j = 0; j < n; ++j) {
      keep[m] = j;
      m = m + (Q[j] > QMAX ? 0 : 1);
    }
    n = 0;
    for (int j = 0; j < m; ++j) {
      if (!visit(Q[keep[j]])) return false;
    }
    return true;
  };
  // One row of fixed (k, l): h = 0, 1, -1, 2, -2 .. up to HHM; the row
  // (0, 0) has h = 1, 2 .. only.
  auto row = [&](float HK, float HL, float H2, float H3, float H6, bool axial) {
    if (!axial) Q[n++] = 0.0f + H2 + H3 + 0.0f + 0.0f + H6;
    float HH = 0.0f;
    while (HH < HHM) {
      if (n + 2 > NBUF && !flush()) return false;
      HH = HH + 1.0f;
      const float H1 = X1 * HH * HH;
      const float H4 = X4 * HH * HK;
      const float H5 = X5 * HH * HL;
      const float P = H1 + H2 + H3;
      Q[n++] = P + H4 + H5 + H6;
      if (!axial) Q[n++] = P + -H4 + -H5 + H6;
    }
    return flush();
  };
  float HL = 0.0f;
  float H3 = 0.0f;
  for (;;) {
    if (!row(0.0f, HL, 0.0f, H3, 0.0f, HL == 0.0f)) return;
    float HK = 0.0f;
    while (HK < HKM) {
      HK = HK + 1.0f;
      const float H2 = X2 * HK * HK;
      const float H6 = X6 * HK * HL;
      if (!row(HK, HL, H2, H3, H6, false)) return;
      if (HL > 0.0f && !row(-HK, HL, H2, H3, -H6, false)) return;
    }
    if (!(HL < HLM)) return;
    HL = HL + 1.0f;
    H3 = X3 * HL * HL;
  }
}

}  // namespace korva
