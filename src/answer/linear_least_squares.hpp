#pragma once
// Linear least squares with the covariance of the solution: the normal
// equations solved by Gauss-Jordan elimination with partial pivoting.

#include <vector>

namespace korva {

struct LinearFit {
  bool ok = false;
  std::vector<double> x;                 // the solution
  std::vector<std::vector<double>> cov;  // its covariance, s^2 (A^T A)^-1
  double s2 = 0.0;                       // residual variance, sum r^2 / (n - p)
};

// rows: the design rows (each of p entries), y: the observations. Needs at
// least p + 1 rows and a regular system.
LinearFit solve_least_squares(const std::vector<std::vector<double>>& rows,
                              const std::vector<double>& y);

}  // namespace korva
