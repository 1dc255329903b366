#include "pattern/noise_estimate.hpp"

#include <algorithm>
#include <cmath>

namespace korva {

namespace {

// The most points whose scatter is measured; a longer scan is sampled at
// an even stride, which is plenty for one number.
constexpr std::size_t kSampled = 200000;
constexpr std::size_t kLag = 2;    // points between the counts differenced
constexpr std::size_t kLevel = 4;  // points on either side averaged for the level

}  // namespace

// The spread starts from the median absolute value (the root mean square
// when most values are 0, as in a scan of few counts) and is then the root
// mean square of the values within five spreads, twice: robust against the
// peaks, and without the bias a median has on the few values that small
// counts take.
double robust_spread(std::vector<double> z) {
  if (z.empty()) return 0.0;
  for (double& v : z) v = std::fabs(v);
  std::vector<double> sorted = z;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
  double s = 1.482602 * sorted[sorted.size() / 2];
  if (!(s > 0.0)) {
    double sum = 0.0;
    for (double v : z) sum += v * v;
    s = std::sqrt(sum / static_cast<double>(z.size()));
  }
  for (int pass = 0; pass < 2 && s > 0.0; ++pass) {
    double sum = 0.0;
    std::size_t kept = 0;
    for (double v : z) {
      if (v < 5.0 * s) {
        sum += v * v;
        ++kept;
      }
    }
    if (kept == 0) break;
    s = std::sqrt(sum / static_cast<double>(kept));
  }
  return s;
}

// Rule: the scale is the robust spread of the second differences two
// points apart, (y[i-2] - 2 y[i] + y[i+2]) / sqrt(6), each divided by the
// square root of the level (the mean count about i). For counts that
// scatter as counting statistics do, these differences have the level as
// variance, and a background straight over five points cancels; peaks are
// sharp enough to stand out as a minority of outliers. Two points apart
// rather than neighbours: a rebinned scan, or one from a strip detector,
// has neighbouring counts that scatter together, which the difference of
// neighbours hides (it finds a third to a half of the scatter that the
// files' own sigmas give), while counts two points apart scatter about
// independently.
NoiseEstimate estimate_noise(const std::vector<double>& y) {
  NoiseEstimate out;
  const std::size_t n = y.size();
  // The level is the mean of 9 points about each: in a scan of few counts
  // the counts of the differenced points alone are too uncertain a level.
  std::vector<double> sum(n + 1, 0.0);
  for (std::size_t i = 0; i < n; ++i) sum[i + 1] = sum[i] + y[i];
  std::vector<double> level(n, 0.0);
  double top = 0.0;
  for (std::size_t i = kLag; i + kLag < n; ++i) {
    const std::size_t a = i >= kLevel ? i - kLevel : 0, b = std::min(n, i + kLevel + 1);
    level[i] = std::max(0.0, (sum[b] - sum[a]) / static_cast<double>(b - a));
    top = std::max(top, level[i]);
  }
  if (top > 0.0) {
    const std::size_t stride = std::max<std::size_t>(1, n / kSampled);
    // Guard: a scan without noise (a calculated profile) would have no
    // scatter at all and every wiggle of it would be a peak; the strongest
    // point is taken as at most 1e7 counts.
    const double least = 1e-7 * top;
    double scale = 0.0;
    for (int pass = 0; pass < 2; ++pass) {
      // The first pass leaves out empty points; the second floors the level
      // at one count of the first pass's scale, as counting statistics give
      // an empty channel about that much scatter.
      std::vector<double> z;
      for (std::size_t i = kLag; i + kLag < n; i += stride) {
        const double floor = std::max(scale, least);
        if (pass == 0 && !(level[i] > 0.0)) continue;
        const double e = (y[i - kLag] - 2.0 * y[i] + y[i + kLag]) / std::sqrt(6.0);
        z.push_back(e / std::sqrt(std::max(level[i], floor)));
      }
      const double s = robust_spread(z);
      scale = std::max(s * s, least);
    }
    out.scale = scale;
  }
  out.variance.resize(n);
  for (std::size_t i = 0; i < n; ++i) out.variance[i] = out.scale * std::max(y[i], out.scale);
  return out;
}

}  // namespace korva
