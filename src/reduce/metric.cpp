/*
 * Provides the arithmetic on metrics that the reduction chains together, with no state kept
 * between calls. A change of axes by TCELL can leave mixed signs and unordered lengths, so TRANS
 * and then ORDNA follow it; the sort moves products without changing their signs, which keeps
 * ITYPE valid. Lengths must be positive before TRANS or VOL, since both divide by them.
 */
#include "reduce/metric.hpp"

#include <cmath>

#include "state/float_math.hpp"

namespace korva {

Metric metric_of_cell(float a, float b, float c, float ALFA, float BETA, float GAMMA) {
  return make_metric(a * a, b * b, c * c, fcos(ALFA * RADIAN) * b * c, fcos(BETA * RADIAN) * a * c,
                     fcos(GAMMA * RADIAN) * a * b);
}

void TRANS(Metric& S, int& ITYPE) {
  const float a = fsqrt(S(1, 1));
  const float b = fsqrt(S(1, 2));
  const float c = fsqrt(S(1, 3));
  float& D = S(2, 1);
  float& E = S(2, 2);
  float& F = S(2, 3);
  const float cosines[3] = {D / (b * c), E / (a * c), F / (a * b)};
  float* products[3] = {&D, &E, &F};
  bool any_zero = false;
  for (int i = 0; i < 3; ++i) {
    // Either cutoff is enough: with b = c = 10, D = 0.005 passes the product limit but has cosine
    // 0.00005, so it is cleared.
    if (std::fabs(cosines[i]) <= 0.0001f || std::fabs(*products[i]) < 0.001f) {
      *products[i] = 0.0f;
      any_zero = true;
    }
  }
  if (any_zero) {
    // Reversing an axis flips its two products. With one product zero, the signs of the other two
    // can be chosen freely, so the lattice can be described without positive products.
    for (float* p : products) *p = -std::fabs(*p);
    ITYPE = 2;
    return;
  }
  const int s1 = D >= 0.0f ? 1 : -1;
  const int s2 = E >= 0.0f ? 1 : -1;
  const int s3 = F >= 0.0f ? 1 : -1;
  if (s1 == s2 && s2 == s3) {
    ITYPE = D > 0.0f ? 1 : 2;
  } else if (s1 * s2 * s3 == -1) {
    // Reversing axes keeps the product of the three signs, and that decides the type: D = 3, E =
    // 4, F = -2 becomes -3, -4, -2, while two negative products become all positive.
    for (float* p : products) *p = -std::fabs(*p);
    ITYPE = 2;
  } else {
    for (float* p : products) *p = std::fabs(*p);
    ITYPE = 1;
  }
}

namespace {

// The metric of the axes (old p1, old p2, old p3); a product follows the
// pair of axes it belongs to (D: b,c; E: a,c; F: a,b).
void permute_axes(Metric& S, int p1, int p2, int p3) {
  const float len[4] = {0.0f, S(1, 1), S(1, 2), S(1, 3)};
  // product[i][j] of old axes i and j
  auto product = [&S](int i, int j) {
    if (i + j == 5) return S(2, 1);  // b, c
    if (i + j == 4) return S(2, 2);  // a, c
    return S(2, 3);                  // a, b
  };
  // The index sum names the pair. All arguments are evaluated before S is assigned, so the lambda
  // still reads the old products.
  S = make_metric(len[p1], len[p2], len[p3], product(p2, p3), product(p1, p3), product(p1, p2));
}

}  // namespace

void ORDNA(Metric& S) {
  const float A = S(1, 1), B = S(1, 2), C = S(1, 3);
  if (A > B) {
    if (B > C) {
      permute_axes(S, 3, 2, 1);
    } else if (A > C) {
      permute_axes(S, 2, 3, 1);
    } else {
      permute_axes(S, 2, 1, 3);
    }
  } else if (B > C) {
    if (A > C) {
      permute_axes(S, 3, 1, 2);
    } else {
      permute_axes(S, 1, 3, 2);
    }
  }
}

void VOL(const Metric& S, float& V) {
  const float A = S(1, 1), B = S(1, 2), C = S(1, 3);
  const float D = S(2, 1), E = S(2, 2), F = S(2, 3);
  const float P = A * B * C;
  // D * D * A / P is cos^2(alpha), and Q / P is the product of the three cosines. A = B = C = 4
  // with D = E = F = 2 gives SS = 0.75 and V = sqrt(0.5 * 64), about 5.66.
  const float SS = (D * D * A + E * E * B + F * F * C) / P;
  const float Q = D * E * F;
  V = fsqrt((1.0f - SS + 2.0f * Q / P) * P);
}

void TCELL(const Metric& SP, Metric& ST, const IntMatrix& M) {
  // The letters are copied before ST is written, so SP and ST may be the same metric.
  const float A = SP(1, 1), B = SP(1, 2), C = SP(1, 3);
  const float D = SP(2, 1), E = SP(2, 2), F = SP(2, 3);
  auto m = [&M](int i, int j) { return static_cast<float>(M(i, j)); };
  // Squared length of new axis i.
  auto square = [&](int i) {
    return A * (m(i, 1) * m(i, 1)) + B * (m(i, 2) * m(i, 2)) + C * (m(i, 3) * m(i, 3)) +
           2.0f * (F * m(i, 1) * m(i, 2) + E * m(i, 1) * m(i, 3) + D * m(i, 2) * m(i, 3));
  };
  // Product of new axes i and j.
  auto product = [&](int i, int j) {
    return A * m(i, 1) * m(j, 1) + B * m(i, 2) * m(j, 2) + C * m(i, 3) * m(j, 3) +
           D * (m(i, 2) * m(j, 3) + m(i, 3) * m(j, 2)) +
           E * (m(i, 1) * m(j, 3) + m(i, 3) * m(j, 1)) +
           F * (m(i, 1) * m(j, 2) + m(i, 2) * m(j, 1));
  };
  ST = make_metric(square(1), square(2), square(3), product(2, 3), product(1, 3), product(1, 2));
}

bool is_proper_cell(const Metric& S) {
  for (int j = 1; j <= 3; ++j) {
    // The negated comparison also rejects NaN, and it comes before VOL divides by A * B * C.
    if (!(S(1, j) > 0.0f) || !std::isfinite(S(1, j)) || !std::isfinite(S(2, j))) return false;
  }
  float V = 0.0f;
  VOL(S, V);
  return V > 0.0f && std::isfinite(V);
}

}  // namespace korva
