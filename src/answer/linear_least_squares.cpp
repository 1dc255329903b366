/*
 * Accumulates the normal equations from the rows, inverts their matrix in place beside an identity
 * block, and takes both the solution and its covariance from that inverse. Every early return
 * leaves ok false with x and cov empty, so callers must test ok first.
 */
#include "answer/linear_least_squares.hpp"

#include <cmath>
#include <utility>

namespace korva {

LinearFit solve_least_squares(const std::vector<std::vector<double>>& rows,
                              const std::vector<double>& y) {
  LinearFit f;
  if (rows.empty()) return f;
  const std::size_t p = rows.front().size(), n = rows.size();
  // The residual variance divides by n - p, so at least one spare row is needed.
  if (n <= p || p == 0) return f;
  // The left half holds A^T A; the right half starts as the identity and ends as the inverse.
  std::vector<std::vector<double>> a(p, std::vector<double>(2 * p, 0.0));
  std::vector<double> b(p, 0.0);
  for (std::size_t r = 0; r < n; ++r) {
    for (std::size_t i = 0; i < p; ++i) {
      b[i] += rows[r][i] * y[r];
      for (std::size_t j = 0; j < p; ++j) a[i][j] += rows[r][i] * rows[r][j];
    }
  }
  for (std::size_t i = 0; i < p; ++i) a[i][p + i] = 1.0;
  double scale = 0;
  for (std::size_t i = 0; i < p; ++i) scale = std::max(scale, std::fabs(a[i][i]));
  for (std::size_t c = 0; c < p; ++c) {
    std::size_t piv = c;
    for (std::size_t r = c + 1; r < p; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[piv][c])) piv = r;
    // The pivot is judged relative to the largest diagonal entry, so the units of the data do not
    // matter; a NaN pivot also fails.
    if (!(std::fabs(a[piv][c]) > 1e-13 * scale)) return f;
    std::swap(a[piv], a[c]);
    const double d = a[c][c];
    for (double& v : a[c]) v /= d;
    // Clears the column above the pivot as well as below, so no back substitution follows.
    for (std::size_t r = 0; r < p; ++r) {
      if (r == c || a[r][c] == 0.0) continue;
      const double m = a[r][c];
      for (std::size_t k = 0; k < 2 * p; ++k) a[r][k] -= m * a[c][k];
    }
  }
  f.x.assign(p, 0.0);
  for (std::size_t i = 0; i < p; ++i)
    for (std::size_t j = 0; j < p; ++j) f.x[i] += a[i][p + j] * b[j];
  double ss = 0;
  for (std::size_t r = 0; r < n; ++r) {
    double e = y[r];
    for (std::size_t i = 0; i < p; ++i) e -= rows[r][i] * f.x[i];
    ss += e * e;
  }
  f.s2 = ss / static_cast<double>(n - p);
  f.cov.assign(p, std::vector<double>(p, 0.0));
  for (std::size_t i = 0; i < p; ++i)
    for (std::size_t j = 0; j < p; ++j) f.cov[i][j] = f.s2 * a[i][p + j];
  f.ok = true;
  return f;
}

}  // namespace korva
