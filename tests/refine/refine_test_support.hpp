#pragma once
// Double-precision references for the refinement tests: the quadratic form of
// a known cell and the cell of a form, by way of the metric tensors.

#include <cmath>

namespace korva::testing_refine {

struct Form {
  double A11, A22, A33, A13, A12, A23;
};
struct Cell {
  double a, b, c, al, be, ga;  // angles in radians
};

constexpr double kPiD = 3.14159265358979323846;
inline double rad(double deg) { return deg * kPiD / 180.0; }

inline void invert3(const double g[3][3], double r[3][3]) {
  const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                     g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                     g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
  r[0][0] = (g[1][1] * g[2][2] - g[1][2] * g[2][1]) / det;
  r[0][1] = (g[0][2] * g[2][1] - g[0][1] * g[2][2]) / det;
  r[0][2] = (g[0][1] * g[1][2] - g[0][2] * g[1][1]) / det;
  r[1][0] = (g[1][2] * g[2][0] - g[1][0] * g[2][2]) / det;
  r[1][1] = (g[0][0] * g[2][2] - g[0][2] * g[2][0]) / det;
  r[1][2] = (g[0][2] * g[1][0] - g[0][0] * g[1][2]) / det;
  r[2][0] = (g[1][0] * g[2][1] - g[1][1] * g[2][0]) / det;
  r[2][1] = (g[0][1] * g[2][0] - g[0][0] * g[2][1]) / det;
  r[2][2] = (g[0][0] * g[1][1] - g[0][1] * g[1][0]) / det;
}

// sin^2 theta form of a cell (cross coefficients without the factor 2 taken
// out, i.e. Q = A11 h^2 + ... + A12 hk + A13 hl + A23 kl).
inline Form form_of_cell(const Cell& c, double lambda) {
  const double g[3][3] = {
      {c.a * c.a, c.a * c.b * std::cos(c.ga), c.a * c.c * std::cos(c.be)},
      {c.a * c.b * std::cos(c.ga), c.b * c.b, c.b * c.c * std::cos(c.al)},
      {c.a * c.c * std::cos(c.be), c.b * c.c * std::cos(c.al), c.c * c.c}};
  double r[3][3];
  invert3(g, r);
  const double f = lambda * lambda / 4.0;
  return {f * r[0][0], f * r[1][1], f * r[2][2], f * 2.0 * r[0][2], f * 2.0 * r[0][1],
          f * 2.0 * r[1][2]};
}

inline Cell cell_of_form(const Form& q, double lambda) {
  const double f = 4.0 / (lambda * lambda);
  const double r[3][3] = {{f * q.A11, f * q.A12 / 2.0, f * q.A13 / 2.0},
                          {f * q.A12 / 2.0, f * q.A22, f * q.A23 / 2.0},
                          {f * q.A13 / 2.0, f * q.A23 / 2.0, f * q.A33}};
  double g[3][3];
  invert3(r, g);
  Cell c;
  c.a = std::sqrt(g[0][0]);
  c.b = std::sqrt(g[1][1]);
  c.c = std::sqrt(g[2][2]);
  c.al = std::acos(g[1][2] / (c.b * c.c));
  c.be = std::acos(g[0][2] / (c.a * c.c));
  c.ga = std::acos(g[0][1] / (c.a * c.b));
  return c;
}

}  // namespace korva::testing_refine
