/*
 * Supplies the 3x3 algebra and the conversions between cell constants, the direct metric and the
 * form of sin^2 theta. Axes are rows throughout, so a change of basis multiplies from the left. A
 * cell passes through metric_of_cell and sin2_form to become a form, and returns through
 * direct_metric and cell_of_metric.
 */
#include "answer/lattice_math.hpp"

#include <cmath>
#include <numbers>

namespace korva {

Mat3 identity3() { return Mat3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }

Mat3 multiply(const Mat3& a, const Mat3& b) {
  Mat3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
  return r;
}

Mat3 transpose(const Mat3& a) {
  Mat3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = a[j][i];
  return r;
}

double determinant(const Mat3& a) {
  return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
         a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
         a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

// A singular or non-finite matrix yields all zeros, not an error. The cyclic indices give each
// cofactor its sign, and taking rows from j and columns from i transposes them.
Mat3 inverse(const Mat3& a) {
  const double d = determinant(a);
  Mat3 r{};
  if (d == 0.0 || !std::isfinite(d)) return r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      r[i][j] = (a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1]) / d;
    }
  }
  return r;
}

// The metric for axes M times the old ones: doubling only the first axis turns G[0][0] = 100 into
// 400.
Mat3 congruent(const Mat3& M, const Mat3& G) { return multiply(multiply(M, G), transpose(M)); }

bool is_integral(const Mat3& a) {
  for (const auto& row : a)
    for (double v : row)
      if (std::fabs(v - std::round(v)) > 1e-6) return false;
  return true;
}

// Mixed coefficients are halved because the symmetric product counts each twice; form_coefficients
// doubles them back.
Mat3 form_matrix(const Form6& f) {
  return Mat3{{{f[0], f[3] / 2, f[4] / 2}, {f[3] / 2, f[1], f[5] / 2}, {f[4] / 2, f[5] / 2, f[2]}}};
}

Form6 form_coefficients(const Mat3& S) {
  return {S[0][0], S[1][1], S[2][2], 2 * S[0][1], 2 * S[0][2], 2 * S[1][2]};
}

// sin^2 theta = lambda^2 / 4 * h^T G* h with G* the inverse of G.
Mat3 direct_metric(const Mat3& S, double wave) {
  // For wave 1 and a cubic edge of 10, S has 0.0025 on its diagonal; the inverse gives 400, and
  // the factor 1/4 restores 100.
  Mat3 G = inverse(S);
  for (auto& row : G)
    for (double& v : row) v *= wave * wave / 4;
  return G;
}

Mat3 sin2_form(const Mat3& G, double wave) {
  Mat3 S = inverse(G);
  for (auto& row : S)
    for (double& v : row) v *= wave * wave / 4;
  return S;
}

Cell6 cell_of_metric(const Mat3& G) {
  constexpr double deg = 180.0 / std::numbers::pi;
  Cell6 c;
  c.a = std::sqrt(G[0][0]);
  c.b = std::sqrt(G[1][1]);
  c.c = std::sqrt(G[2][2]);
  // The edges must be set first, since they normalise the off-diagonal terms: -50 with two edges
  // of 10 gives -0.5, hence 120 degrees.
  c.alpha = std::acos(G[1][2] / (c.b * c.c)) * deg;
  c.beta = std::acos(G[0][2] / (c.a * c.c)) * deg;
  c.gamma = std::acos(G[0][1] / (c.a * c.b)) * deg;
  const double d = determinant(G);
  c.volume = d > 0 ? std::sqrt(d) : 0.0;
  return c;
}

Mat3 metric_of_cell(const Cell6& c) {
  constexpr double rad = std::numbers::pi / 180.0;
  const double ab = c.a * c.b * std::cos(c.gamma * rad), ac = c.a * c.c * std::cos(c.beta * rad),
               bc = c.b * c.c * std::cos(c.alpha * rad);
  return Mat3{{{c.a * c.a, ab, ac}, {ab, c.b * c.b, bc}, {ac, bc, c.c * c.c}}};
}

}  // namespace korva
