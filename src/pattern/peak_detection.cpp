/*
 * Finds where peaks may lie in a row of counts and how wide they are, with both answers in points
 * rather than degrees. estimated_fwhm_points smooths the counts over a given background and takes
 * the median half-height width of the clearest maxima. curvature_candidates slides a quadratic fit
 * along the net counts and keeps the points whose curvature stands out from its own noise. Neither
 * keeps any state between calls; the width from the first can set the window of the second.
 */
#include "pattern/peak_detection.hpp"

#include <algorithm>
#include <cmath>

namespace korva {

double estimated_fwhm_points(const std::vector<double>& y, const std::vector<double>& bg) {
  const std::size_t n = y.size();
  if (n < 7) return 3.0;
  std::vector<double> s(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t a = i == 0 ? 0 : i - 1, b = std::min(n - 1, i + 1);
    s[i] = (y[a] + y[i] + y[b]) / 3.0 - bg[i];
  }
  // Local maxima over +-3 points, strongest first.
  std::vector<std::size_t> maxima;
  for (std::size_t i = 3; i + 3 < n; ++i) {
    bool top = s[i] > 0.0;
    // A flat top yields one maximum, its first point: an equal value to the left disqualifies a
    // point, an equal value to the right does not.
    for (std::size_t j = i - 3; j <= i + 3 && top; ++j) top = j == i || s[j] < s[i] || (s[j] == s[i] && j > i);
    if (top) maxima.push_back(i);
  }
  std::sort(maxima.begin(), maxima.end(), [&](std::size_t a, std::size_t b) { return s[a] > s[b]; });
  std::vector<double> widths;
  const double strongest = maxima.empty() ? 0.0 : s[maxima.front()];
  for (std::size_t m : maxima) {
    if (widths.size() >= 15) break;
    // Only clear peaks measure the width: far above the noise of the
    // counts and not far below the strongest.
    if (s[m] < 0.02 * strongest || s[m] < 10.0 * std::sqrt(std::max(y[m], 1.0))) break;
    const double half = 0.5 * s[m];
    // s[m] lies above half, so when both crossings exist l and r end on either side of m and the
    // divisors below are positive. With half = 50, s[l] = 20 and s[l + 1] = 60 the left crossing
    // is l + 0.75.
    std::size_t l = m, r = m;
    while (l > 0 && s[l] > half) --l;
    while (r + 1 < n && s[r] > half) ++r;
    if (s[l] > half || s[r] > half) continue;
    // Linear interpolation of the half-height crossings.
    const double lx = static_cast<double>(l) + (half - s[l]) / (s[l + 1] - s[l]);
    const double rx = static_cast<double>(r) - (half - s[r]) / (s[r - 1] - s[r]);
    // The 3-point mean broadens a narrow peak by about one point.
    widths.push_back(std::max(1.5, rx - lx - 0.5));
  }
  if (widths.empty()) return 5.0;
  std::sort(widths.begin(), widths.end());
  const double w = widths[widths.size() / 2];
  return std::clamp(w, 2.0, static_cast<double>(n) / 10.0);
}

std::vector<CurvaturePeak> curvature_candidates(const std::vector<double>& net,
                                            const std::vector<double>& var, int half,
                                            double min_significance) {
  const int n = static_cast<int>(net.size());
  std::vector<CurvaturePeak> out;
  if (n < 2 * half + 3 || half < 1) return out;
  // Quadratic Savitzky-Golay weights of the second-order coefficient:
  // c_j = (j^2 - m2) / sum (j^2 - m2)^2 with m2 the mean of j^2.
  const double m2 = static_cast<double>(half) * (half + 1) / 3.0;
  std::vector<double> c(static_cast<std::size_t>(2 * half + 1));
  double norm = 0.0;
  for (int j = -half; j <= half; ++j) {
    // For half = 2, m2 is 2, the terms are 2, -1, -2, -1, 2 and norm is 14. The weights sum to
    // zero and are symmetric, so a constant or a straight slope in net adds nothing to a2.
    const double t = static_cast<double>(j) * j - m2;
    c[static_cast<std::size_t>(j + half)] = t;
    norm += t * t;
  }
  for (double& v : c) v /= norm;
  std::vector<double> sig(static_cast<std::size_t>(n), 0.0);
  for (int i = half; i + half < n; ++i) {
    double a2 = 0.0, v2 = 0.0;
    for (int j = -half; j <= half; ++j) {
      const double w = c[static_cast<std::size_t>(j + half)];
      a2 += w * net[static_cast<std::size_t>(i + j)];
      v2 += w * w * var[static_cast<std::size_t>(i + j)];
    }
    sig[static_cast<std::size_t>(i)] = v2 > 0.0 ? -a2 / std::sqrt(v2) : 0.0;
  }
  // Starts and ends one point further in than the loop above, so both neighbours compared have a
  // computed significance.
  for (int i = half + 1; i + half + 1 < n; ++i) {
    const double s = sig[static_cast<std::size_t>(i)];
    if (s < min_significance) continue;
    // With >= on the left and > on the right, two equal neighbouring maxima give one candidate,
    // the later point.
    if (!(s >= sig[static_cast<std::size_t>(i - 1)] && s > sig[static_cast<std::size_t>(i + 1)])) continue;
    if (!(net[static_cast<std::size_t>(i)] > 0.0)) continue;
    out.push_back({static_cast<std::size_t>(i), s, net[static_cast<std::size_t>(i)]});
  }
  return out;
}

}  // namespace korva
