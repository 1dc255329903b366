/*
 * Smooths the counts, compresses them with lls, clips them in passes of growing distance and
 * expands the result with lls_inverse. Each pass reads v and writes next, so a point clipped in a
 * pass does not affect its neighbours until the following one.
 */
#include "pattern/background.hpp"

#include <algorithm>
#include <cmath>

namespace korva {

namespace {

// Negative input counts as 0, and the added ones keep both logarithms defined: y = 0 gives ln(ln 2
// + 1), about 0.527.
double lls(double y) { return std::log(std::log(std::sqrt(std::max(y, 0.0) + 1.0) + 1.0) + 1.0); }

double lls_inverse(double v) {
  const double a = std::exp(std::exp(v) - 1.0) - 1.0;
  return a * a - 1.0;
}

}  // namespace

std::vector<double> snip_background(const std::vector<double>& y, int window, int smoothing, double scale) {
  const int n = static_cast<int>(y.size());
  std::vector<double> v(y.size()), next(y.size());
  // A running mean over 2 * smoothing + 1 points (fewer at the ends).
  double sum = 0.0;
  // The sum covers points lo to hi inclusive, empty at first. With n = 5 and smoothing = 1, i = 0
  // averages points 0 to 1, i = 1 points 0 to 2 and i = 4 points 3 to 4.
  int lo = 0, hi = -1;
  for (int i = 0; i < n; ++i) {
    while (hi < std::min(n - 1, i + smoothing)) sum += y[static_cast<std::size_t>(++hi)];
    while (lo < i - smoothing) sum -= y[static_cast<std::size_t>(lo++)];
    v[static_cast<std::size_t>(i)] = lls(sum / static_cast<double>(hi - lo + 1) / scale);
  }
  for (int p = 1; p <= window; ++p) {
    next = v;
    for (int i = p; i + p < n; ++i) {
      const double mean = 0.5 * (v[static_cast<std::size_t>(i - p)] + v[static_cast<std::size_t>(i + p)]);
      if (mean < next[static_cast<std::size_t>(i)]) next[static_cast<std::size_t>(i)] = mean;
    }
    // Near the ends the clipping window shrinks to what fits.
    for (int i = 1; i < std::min(p, n - 1); ++i) {
      // The distance to the nearer end: with n = 10 and p = 4, point 2 is compared with the mean
      // of points 0 and 4.
      const int q = std::min(i, n - 1 - i);
      if (q < 1) continue;
      const double mean = 0.5 * (v[static_cast<std::size_t>(i - q)] + v[static_cast<std::size_t>(i + q)]);
      if (mean < next[static_cast<std::size_t>(i)]) next[static_cast<std::size_t>(i)] = mean;
    }
    // Takes up where the main loop stops, at n - p. The first and last points are never clipped.
    for (int i = std::max(n - p, 1); i < n - 1; ++i) {
      const int q = std::min(i, n - 1 - i);
      if (q < 1) continue;
      const double mean = 0.5 * (v[static_cast<std::size_t>(i - q)] + v[static_cast<std::size_t>(i + q)]);
      if (mean < next[static_cast<std::size_t>(i)]) next[static_cast<std::size_t>(i)] = mean;
    }
    v.swap(next);
  }
  std::vector<double> bg(y.size());
  for (int i = 0; i < n; ++i)
    bg[static_cast<std::size_t>(i)] = scale * std::max(0.0, lls_inverse(v[static_cast<std::size_t>(i)]));
  return bg;
}

}  // namespace korva
