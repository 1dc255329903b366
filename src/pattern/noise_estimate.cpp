#include "pattern/noise_estimate.hpp"

#include <algorithm>
#include <cmath>

namespace korva {

namespace {

// The most points whose scatter is measured; a longer scan is sampled at
// an even stride, which is plenty for one number.
constexpr std::size_t kSampled = 200000;
constexpr std::size_t kLag = 2;  // points between the counts differenced

}  // namespace

// The spread starts from the median absolute value and is refined by a root
// mean square clipped at three spreads: robust against the peaks, and not
// stuck at zero when most values are equal, as in a scan of few counts.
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
  // The root mean square of a normal deviate clipped at 3 is 0.98658 of it.
  for (int pass = 0; pass < 4 && s > 0.0; ++pass) {
    double sum = 0.0;
    std::size_t kept = 0;
    for (double v : z) {
      if (v < 3.0 * s) {
        sum += v * v;
        ++kept;
      }
    }
    if (kept == 0) break;
    s = std::sqrt(sum / static_cast<double>(kept)) / 0.98658;
  }
  return s;
}

// Rule: the scale is the robust spread of the second differences two
// points apart, (y[i-2] - 2 y[i] + y[i+2]) / sqrt(6), each divided by the
// square root of its level (y[i-2] + 4 y[i] + y[i+2]) / 6. For counts that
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
  std::vector<double> level(n, 0.0);
  double top = 0.0;
  for (std::size_t i = kLag; i + kLag < n; ++i) {
    level[i] = std::max(0.0, (y[i - kLag] + 4.0 * y[i] + y[i + kLag]) / 6.0);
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
