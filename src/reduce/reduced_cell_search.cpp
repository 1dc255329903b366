#include "reduce/reduced_cell_search.hpp"

#include <cmath>

#include "report/line.hpp"

namespace korva {

void MCOND(const Metric& S, float TOL, int ITYPE, int& MC) {
  const float A = S(1, 1), B = S(1, 2);
  const float D = std::fabs(S(2, 1)), E = std::fabs(S(2, 2)), F = std::fabs(S(2, 3));
  MC = 0;
  if (D - B / 2.0f - TOL > 0.0f) return;
  if (E - A / 2.0f - TOL > 0.0f) return;
  if (F - A / 2.0f - TOL > 0.0f) return;
  if (ITYPE == 2 && D + E + F - TOL - (A + B) / 2.0f > 0.0f) return;
  MC = 1;
}

namespace {

constexpr int kDiagonal[3] = {1, 2, -2};
constexpr int kOffDiagonal[7] = {0, 1, -1, 2, -2, 3, -3};

// One pass over every matrix in the search order (M11, M22, M33 outermost,
// then M12, M13, M21, M23, M31, M32); true at the first accepted one. The
// exact integer determinant is tested first, on plain integers, and only a
// unimodular matrix is built and costs real arithmetic.
bool search_pass(const Metric& S, Metric& ST, float TOL, int& ITYPE) {
  IntMatrix M;
  for (int m11 : kDiagonal) {
    for (int m22 : kDiagonal) {
      for (int m33 : kDiagonal) {
        for (int m12 : kOffDiagonal) {
          for (int m13 : kOffDiagonal) {
            for (int m21 : kOffDiagonal) {
              for (int m23 : kOffDiagonal) {
                for (int m31 : kOffDiagonal) {
                  for (int m32 : kOffDiagonal) {
                    const int det = m11 * (m22 * m33 - m23 * m32) - m12 * (m21 * m33 - m23 * m31) +
                                    m13 * (m21 * m32 - m22 * m31);
                    if (det != 1 && det != -1) continue;
                    M(1, 1) = m11;
                    M(1, 2) = m12;
                    M(1, 3) = m13;
                    M(2, 1) = m21;
                    M(2, 2) = m22;
                    M(2, 3) = m23;
                    M(3, 1) = m31;
                    M(3, 2) = m32;
                    M(3, 3) = m33;
                    TCELL(S, ST, M);
                    TRANS(ST, ITYPE);
                    ORDNA(ST);
                    int MC = 0;
                    MCOND(ST, TOL, ITYPE, MC);
                    if (MC == 1) return true;
                  }
                }
              }
            }
          }
        }
      }
    }
  }
  return false;
}

// The squared length of axis i and the product of axes i and j of a metric.
float length2(const Metric& S, int i) { return S(1, i); }
float product(const Metric& S, int i, int j) { return S(2, 6 - i - j); }

// Shortens the axes of S by whole multiples of each other, axis i by
// round(p_ij / |a_j|^2) times axis j, while one gets shorter; every step is
// applied to the integer matrix and the metric recomputed from S, so no
// rounding builds up. The result spans the same lattice, with products at
// most half the shorter length: a basis the search reaches with small
// entries however skewed S was.
Metric shortened_axes(const Metric& S) {
  IntMatrix M;
  M(1, 1) = M(2, 2) = M(3, 3) = 1;
  Metric T = S;
  constexpr int kSteps = 200;  // each step shortens an axis; a lattice needs far fewer
  constexpr int kLargest = 1000000;
  for (int step = 0; step < kSteps; ++step) {
    bool changed = false;
    for (int i = 1; i <= 3 && !changed; ++i) {
      for (int j = 1; j <= 3 && !changed; ++j) {
        if (i == j) continue;
        const float p = product(T, i, j);
        const float len = length2(T, j);
        if (!(std::fabs(p) - len / 2.0f - TOL > 0.0f)) continue;
        const float k = std::nearbyint(p / len);
        if (!(std::fabs(k) < static_cast<float>(kLargest))) return S;
        const int n = static_cast<int>(k);
        for (int col = 1; col <= 3; ++col) {
          const int v = M(i, col) - n * M(j, col);
          if (v > kLargest || v < -kLargest) return S;
          M(i, col) = v;
        }
        TCELL(S, T, M);
        changed = true;
      }
    }
    if (!changed) return T;
  }
  return T;
}

}  // namespace

void NYCELL(RunState& s, Metric& S, Metric& ST, float TOL, int& ITYPE, int& MC, int LDAT) {
  MC = 0;
  // Guard: a metric without positive lengths and volume is no lattice; the
  // search would accept garbage (NaN passes every test) or never end.
  if (!is_proper_cell(S)) return;
  const Metric given = S;
  for (int restart = 0;; ++restart) {
    if (search_pass(S, ST, TOL, ITYPE)) {
      MC = 1;
      return;
    }
    if (restart == MAX_DIAGONAL_RESTARTS) {
      // Guard: a reduced cell always exists, but one skewed by more than the
      // restarts undo (c = c' + 7b, say) used to be left as given. The axes of
      // the cell as given are shortened by whole multiples of each other, and
      // the search runs once more on that basis.
      Metric T = shortened_axes(given);
      int type = 0;
      TRANS(T, type);
      if (is_proper_cell(T) && search_pass(T, ST, TOL, ITYPE)) {
        S = T;
        MC = 1;
      }
      return;
    }
    // Replace the cell by (a, b, a + b + c) of its ordered copy.
    Metric O = S;
    ORDNA(O);
    const float A = O(1, 1), B = O(1, 2), C = O(1, 3);
    const float D = O(2, 1), E = O(2, 2), F = O(2, 3);
    S = make_metric(A, B, A + B + C + 2.0f * (D + E + F), F + B + D, A + F + E, F);
    s.io.put(LDAT, free_form(" SPACE DIAGONAL TEST "));
  }
}

}  // namespace korva
