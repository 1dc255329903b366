#include "pattern/peak_detection.hpp"

#include <algorithm>
#include <cmath>

#include "pattern/background.hpp"
#include "pattern/noise_estimate.hpp"

namespace korva {

namespace {

// The means of consecutive blocks of k points (a last short block dropped).
std::vector<double> block_means(const std::vector<double>& y, std::size_t k) {
  std::vector<double> out;
  out.reserve(y.size() / k);
  for (std::size_t i = 0; i + k <= y.size(); i += k) {
    double sum = 0.0;
    for (std::size_t j = i; j < i + k; ++j) sum += y[j];
    out.push_back(sum / static_cast<double>(k));
  }
  return out;
}

}  // namespace

std::optional<double> estimated_fwhm_points(const std::vector<double>& y, const std::vector<double>& bg,
                                            const std::vector<double>& var) {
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
    if (s[m] < 0.02 * strongest || s[m] < 10.0 * std::sqrt(var[m])) break;
    const double half = 0.5 * s[m];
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
  if (widths.empty()) return std::nullopt;
  std::sort(widths.begin(), widths.end());
  const double w = widths[widths.size() / 2];
  return std::clamp(w, 2.0, static_cast<double>(n) / 10.0);
}

double scan_fwhm_points(const std::vector<double>& y) {
  // Rule: the coarse background clips with a window of at most 60 points
  // and a fortieth of the scan; it clears a peak up to a third of that
  // wide. A scan sampled so densely that its peaks are wider (or that no
  // clear peak stands out of a background which followed them) is measured
  // again on the means of 4, 16, 64 ... points, so that the window follows
  // the point density, as long as the means leave a scan of 500 points.
  constexpr std::size_t kFewestMeans = 500;
  std::optional<double> first;
  for (std::size_t k = 1; k == 1 || y.size() / k >= kFewestMeans; k *= 4) {
    const std::vector<double> means = k == 1 ? y : block_means(y, k);
    const int window = std::min(std::max(10, static_cast<int>(means.size() / 40)), 60);
    const NoiseEstimate noise = estimate_noise(means);
    const std::vector<double> rough = snip_background(means, window, 2, noise.scale);
    const std::optional<double> w = estimated_fwhm_points(means, rough, noise.variance);
    if (!w) continue;
    if (3.0 * *w <= window) return *w * static_cast<double>(k);
    if (!first) first = *w * static_cast<double>(k);
  }
  // No clear peak at all: a width of 5 points, a guess that keeps the
  // windows small.
  return first.value_or(5.0);
}

std::vector<double> curvature_significance(const std::vector<double>& net, const std::vector<double>& var,
                                           int half) {
  const int n = static_cast<int>(net.size());
  std::vector<double> sig(net.size(), 0.0);
  if (n < 2 * half + 3 || half < 1) return sig;
  // Quadratic Savitzky-Golay weights of the second-order coefficient:
  // c_j = (j^2 - m2) / sum (j^2 - m2)^2 with m2 the mean of j^2.
  const double m2 = static_cast<double>(half) * (half + 1) / 3.0;
  std::vector<double> c(static_cast<std::size_t>(2 * half + 1));
  double norm = 0.0;
  for (int j = -half; j <= half; ++j) {
    const double t = static_cast<double>(j) * j - m2;
    c[static_cast<std::size_t>(j + half)] = t;
    norm += t * t;
  }
  for (double& v : c) v /= norm;
  for (int i = half; i + half < n; ++i) {
    double a2 = 0.0, v2 = 0.0;
    for (int j = -half; j <= half; ++j) {
      const double w = c[static_cast<std::size_t>(j + half)];
      a2 += w * net[static_cast<std::size_t>(i + j)];
      v2 += w * w * var[static_cast<std::size_t>(i + j)];
    }
    sig[static_cast<std::size_t>(i)] = v2 > 0.0 ? -a2 / std::sqrt(v2) : 0.0;
  }
  return sig;
}

std::vector<CurvaturePeak> curvature_candidates(const std::vector<double>& net, const std::vector<double>& sig,
                                                int half, double min_significance) {
  const int n = static_cast<int>(net.size());
  std::vector<CurvaturePeak> out;
  if (n < 2 * half + 3 || half < 1) return out;
  for (int i = half + 1; i + half + 1 < n; ++i) {
    const double s = sig[static_cast<std::size_t>(i)];
    if (s < min_significance) continue;
    if (!(s >= sig[static_cast<std::size_t>(i - 1)] && s > sig[static_cast<std::size_t>(i + 1)])) continue;
    if (!(net[static_cast<std::size_t>(i)] > 0.0)) continue;
    out.push_back({static_cast<std::size_t>(i), s, net[static_cast<std::size_t>(i)]});
  }
  return out;
}

}  // namespace korva
