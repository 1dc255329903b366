#include "trials/monoclinic_fourth_lines.hpp"

#include "trials/index_generators.hpp"
#include "trials/trial_common.hpp"

namespace korva {

namespace {

// MOC's expansion along row four, as a table. Numerator j takes column t of
// row four (t != j) with the minor N3[a][b] of the two columns a < b left over
// and the sign (-1)^(t+1+p), p = position of the observed column among the
// remaining three; the term t = j is the minor M3[j] times SQ4 with the
// sign (-1)^(j+1). The determinant takes column t with (-1)^(t+1) M3[t].
struct Expansion {
  int a[4][4] = {}, b[4][4] = {}, sign[4][4] = {};
};
constexpr int sign_of(int n) { return n % 2 == 0 ? 1 : -1; }
constexpr Expansion make_expansion() {
  Expansion e;
  for (int j = 0; j < 4; ++j) {
    for (int t = 0; t < 4; ++t) {
      if (t == j) {
        e.sign[j][t] = sign_of(t + 1);
        continue;
      }
      int a = -1, b = -1;
      for (int x = 0; x < 4; ++x) {
        if (x == t || x == j) continue;
        if (a < 0) a = x; else b = x;
      }
      const int p = j - (t < j ? 1 : 0);
      e.a[j][t] = a;
      e.b[j][t] = b;
      e.sign[j][t] = sign_of(t + 1 + p);
    }
  }
  return e;
}
constexpr Expansion kExpansion = make_expansion();

}  // namespace

bool list_fourth_lines(int MAXH, int MAXK, int MAXL, int MAXS, MocFourthLines& L) {
  L.n = 0;
  int h = 0, k = 0, l = 0;
  for (;;) {
    int ISLUT = 0;
    GEHKL(MAXH, MAXK, MAXL, MAXS, kMirrors, ISLUT, h, k, l);
    if (ISLUT == 0) return true;
    if (L.n == MocFourthLines::kCapacity) return false;
    const int i = L.n++;
    L.h[i] = h;
    L.k[i] = k;
    L.l[i] = l;
    L.abs_h[i] = h < 0 ? -h : h;
    const int r[4] = {h * h, k * k, l * l, h * l};
    for (int t = 0; t < 4; ++t) {
      L.r[t][i] = r[t];
      L.fr[t][i] = static_cast<float>(r[t]);
    }
  }
}

void solve_fourth_lines(const MocMinors& M, float SQ4, float XL, const ImpLower lower[3],
                        const MocFourthLines& L, MocFourthResult& R) {
  // The coefficients of row four. MOC forms a term t != j as
  // float(s * r) * N3 with s = +-1; here it is float(r) * (s * N3). The two
  // are equal: converting an integer and rounding a product are both
  // symmetric in sign, so float(-r) * N = -(float(r) * N) = float(r) * -N.
  // The one exception is r = 0, where the zero's sign can differ; it cannot
  // reach a numerator, because every sum starts as 0.0f + term, which is
  // never -0, and a partial sum that is not -0 gives the same result with
  // +0 and -0 added (round to nearest gives -0 only for -0 + -0).
  float C[4][4] = {};
  float K[4] = {};
  int CD[4] = {};
  for (int j = 0; j < 4; ++j) {
    for (int t = 0; t < 4; ++t) {
      if (t == j) {
        K[j] = static_cast<float>(kExpansion.sign[j][j] * M.M3[j]) * SQ4;
      } else {
        const float n = M.N3[kExpansion.a[j][t]][kExpansion.b[j][t]];
        C[j][t] = kExpansion.sign[j][t] < 0 ? -n : n;
      }
    }
    CD[j] = sign_of(j + 1) * M.M3[j];
  }
  const float K0 = K[0], K1 = K[1], K2 = K[2], K3 = K[3];
  const float C01 = C[0][1], C02 = C[0][2], C03 = C[0][3];
  const float C10 = C[1][0], C12 = C[1][2], C13 = C[1][3];
  const float C20 = C[2][0], C21 = C[2][1], C23 = C[2][3];
  const float C30 = C[3][0], C31 = C[3][1], C32 = C[3][2];
  const int D0 = CD[0], D1 = CD[1], D2 = CD[2], D3 = CD[3];
  const int h1 = lower[0].h, k1 = lower[0].k, l1 = lower[0].l;
  const int h2 = lower[1].h, k2 = lower[1].k, l2 = lower[1].l;
  const int h3 = lower[2].h, k3 = lower[2].k, l3 = lower[2].l;

  // How far MOC gets with each triple: 0 nothing formed (IMP or D = 0),
  // 1 U formed, 2 also X, 3 also Y, 4 also Z, 5 all four pass.
  int level[MocFourthLines::kCapacity];
  const int n = L.n;
  for (int i = 0; i < n; ++i) {
    const int h = L.abs_h[i], k = L.k[i], l = L.l[i];
    // IMP: the lower triple (h', k', l') rejects when h' >= 0, l' >= l,
    // k' >= k and h' >= |h|.
    const bool rej1 = (h1 >= 0) & (l1 >= l) & (k1 >= k) & (h1 >= h);
    const bool rej2 = (h2 >= 0) & (l2 >= l) & (k2 >= k) & (h2 >= h);
    const bool rej3 = (h3 >= 0) & (l3 >= l) & (k3 >= k) & (h3 >= h);
    const int D = L.r[0][i] * D0 + L.r[1][i] * D1 + L.r[2][i] * D2 + L.r[3][i] * D3;
    const float f0 = L.fr[0][i], f1 = L.fr[1][i], f2 = L.fr[2][i], f3 = L.fr[3][i];
    const float N0 = 0.0f + K0 + f1 * C01 + f2 * C02 + f3 * C03;
    const float N1 = 0.0f + f0 * C10 + K1 + f2 * C12 + f3 * C13;
    const float N2 = 0.0f + f0 * C20 + f1 * C21 + K2 + f3 * C23;
    const float N3 = 0.0f + f0 * C30 + f1 * C31 + f2 * C32 + K3;
    // A zero determinant forms nothing; divide by 1 there to keep the pass
    // free of infinities.
    const float DD = static_cast<float>(D + (D == 0 ? 1 : 0));
    const float U = N3 / DD;
    const float X = N0 / DD;
    const float Y = N1 / DD;
    const float Z = N2 / DD;
    R.U[i] = U;
    R.X[i] = X;
    R.Y[i] = Y;
    R.Z[i] = Z;
    const int formed = (!(rej1 | rej2 | rej3) & (D != 0)) ? 1 : 0;
    const int pu = formed & (U < 0.0f ? 0 : 1);
    const int px = pu & (X < XL ? 0 : 1);
    const int py = px & (Y < XL ? 0 : 1);
    const int pz = py & (Z < XL ? 0 : 1);
    level[i] = formed + pu + px + py + pz;
  }
  int m = 0;
  int last_X = -1, last_Y = -1, last_Z = -1;
  for (int i = 0; i < n; ++i) {
    R.pass[m] = i;
    m = m + (level[i] == 5 ? 1 : 0);
    last_X = level[i] >= 2 ? i : last_X;
    last_Y = level[i] >= 3 ? i : last_Y;
    last_Z = level[i] >= 4 ? i : last_Z;
  }
  R.n_pass = m;
  R.last_X = last_X;
  R.last_Y = last_Y;
  R.last_Z = last_Z;
}

}  // namespace korva
