#pragma once
// Small 3 x 3 linear algebra in double precision for the answer's lattice
// work: metrics, basis changes and the cell constants of a metric.
//
// A basis change is a matrix whose rows are the new axes in terms of the
// old ones (a' = M a). The direct metric then goes to M G M^T, the indices
// of a reflection to M h, and the form of sin^2 theta to M^-T S M^-1.

#include <array>

namespace korva {

using Mat3 = std::array<std::array<double, 3>, 3>;

Mat3 identity3();
Mat3 multiply(const Mat3& a, const Mat3& b);
Mat3 transpose(const Mat3& a);
double determinant(const Mat3& a);
// The inverse; a singular matrix gives the zero matrix.
Mat3 inverse(const Mat3& a);
// M G M^T.
Mat3 congruent(const Mat3& M, const Mat3& G);
// True when every entry is within 1e-6 of an integer.
bool is_integral(const Mat3& a);

// The form of sin^2 theta (sin^2 theta = h^T S h) as A11 h^2 + A22 k^2 +
// A33 l^2 + A12 hk + A13 hl + A23 kl, in that order, and back.
using Form6 = std::array<double, 6>;
Mat3 form_matrix(const Form6& f);
Form6 form_coefficients(const Mat3& S);

// Direct metric (A^2) of a form of sin^2 theta at the wavelength, and back.
Mat3 direct_metric(const Mat3& S, double wave);
Mat3 sin2_form(const Mat3& G, double wave);

// a, b, c (A), alpha, beta, gamma (degrees) and the volume (A^3).
struct Cell6 {
  double a = 0, b = 0, c = 0, alpha = 0, beta = 0, gamma = 0, volume = 0;
};
Cell6 cell_of_metric(const Mat3& G);
Mat3 metric_of_cell(const Cell6& c);

}  // namespace korva
