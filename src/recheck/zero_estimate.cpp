/*
 * Turns a bare list of observed angles into a few candidate zeros. Pairs of lines are tested for
 * the shift that makes their sines stand 1:2 or 1:3, and the shifts found then vote for one
 * another. estimate_zero takes the best-supported shift, marks the values near it as used and
 * repeats, so later peaks come from what is left. The stronger shifts are rounded into trial
 * zeros; with no peak at all a fixed grid stands in.
 */
#include "recheck/zero_estimate.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korva {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kBisection = 1e-12;

// sin((tj - Z)/2) - n sin((ti - Z)/2): decreasing in Z for n >= 2 at the
// angles of a powder pattern.
double ratio_gap(double ti, double tj, int n, double Z) {
  return std::sin((tj - Z) / 2.0 * kDegree) - n * std::sin((ti - Z) / 2.0 * kDegree);
}

double rounded(double z, double step) { return std::round(z / step) * step; }

const double kGrid[] = {0.06, -0.06, 0.12, -0.12, 0.18, -0.18};

}  // namespace

std::vector<ZeroPairValue> zero_pair_values(std::span<const double> two_theta) {
  const int lines = static_cast<int>(std::min<std::size_t>(two_theta.size(), kZeroEstimateLines));
  std::vector<ZeroPairValue> values;
  for (int n = 2; n <= 3; ++n) {
    for (int i = 0; i < lines; ++i) {
      for (int j = i + 1; j < lines; ++j) {
        const double ti = two_theta[static_cast<std::size_t>(i)];
        const double tj = two_theta[static_cast<std::size_t>(j)];
        double lo = -kZeroSearchRange;
        double hi = kZeroSearchRange;
        const double g_lo = ratio_gap(ti, tj, n, lo);
        const double g_hi = ratio_gap(ti, tj, n, hi);
        if (!(std::isfinite(g_lo) && std::isfinite(g_hi))) continue;
        // Equal signs at both ends mean the decreasing function has no crossing in the range.
        // Lines at 20.1 and 40.744 degrees with n = 2 do cross, at about Z = 0.1, since
        // sin(20.322) = 2 sin(10).
        if (g_lo != 0.0 && g_hi != 0.0 && (g_lo > 0.0) == (g_hi > 0.0)) continue;  // no root
        if (g_lo == 0.0) hi = lo;
        if (g_hi == 0.0) lo = hi;
        while (hi - lo > kBisection) {
          const double mid = 0.5 * (lo + hi);
          if ((ratio_gap(ti, tj, n, mid) > 0.0) == (g_lo > 0.0)) {
            lo = mid;
          } else {
            hi = mid;
          }
        }
        values.push_back({0.5 * (lo + hi), i, j, n});
      }
    }
  }
  return values;
}

ZeroEstimate estimate_zero(std::span<const double> two_theta) {
  ZeroEstimate e;
  e.pairs = zero_pair_values(two_theta);
  const std::size_t m = e.pairs.size();
  std::vector<char> used(m, 0);
  // The voters of z_k: unused values within the window, in list order, each
  // line voting once.
  const auto voters = [&](std::size_t k) {
    std::vector<std::size_t> kept;
    std::vector<int> lines;
    for (std::size_t q = 0; q < m; ++q) {
      // The window is centred on value k, but lines are claimed in list order, so an earlier value
      // can shut k itself out of its own vote.
      if (used[q] != 0 || std::fabs(e.pairs[q].Z - e.pairs[k].Z) > kZeroVoteWindow) continue;
      const ZeroPairValue& p = e.pairs[q];
      if (std::find(lines.begin(), lines.end(), p.i) != lines.end() ||
          std::find(lines.begin(), lines.end(), p.j) != lines.end()) {
        continue;
      }
      lines.push_back(p.i);
      lines.push_back(p.j);
      kept.push_back(q);
    }
    return kept;
  };
  for (int peak = 0; peak < kZeroPeaks; ++peak) {
    std::size_t best = m;
    std::vector<std::size_t> best_voters;
    for (std::size_t k = 0; k < m; ++k) {
      if (used[k] != 0) continue;
      std::vector<std::size_t> v = voters(k);
      const bool better =
          best == m || v.size() > best_voters.size() ||
          (v.size() == best_voters.size() && std::fabs(e.pairs[k].Z) < std::fabs(e.pairs[best].Z));
      if (better) {
        best = k;
        best_voters = std::move(v);
      }
    }
    // The best candidate has the most votes, so once it has fewer than two no other value can form
    // a peak.
    if (best == m || best_voters.size() < 2) break;
    double sum = 0.0;
    for (std::size_t q : best_voters) sum += e.pairs[q].Z;
    const double Z = rounded(sum / static_cast<double>(best_voters.size()), 0.0001);
    e.peaks.push_back({Z, static_cast<int>(best_voters.size())});
    for (std::size_t q = 0; q < m; ++q) {
      // The voters' mean lies within about 0.02 of the best value, so the wider 0.04 also uses up
      // that value and the next round cannot pick it again.
      if (std::fabs(e.pairs[q].Z - Z) <= kZeroPeakWindow) used[q] = 1;
    }
  }
  if (e.peaks.empty()) {
    // Peaks that all lie below 0.03 do not lead here: they leave the trial list empty with grid
    // false.
    e.grid = true;
    e.trial_zeros.assign(std::begin(kGrid), std::end(kGrid));
    return e;
  }
  // Guard: a first peak below 0.03 does not stop a later one from being a
  // trial zero; the list looks unshifted only when no peak reaches 0.03.
  for (const ZeroPeak& p : e.peaks) {
    if (e.trial_zeros.size() == 2) break;
    if (std::fabs(p.Z) >= kUnshiftedZero) e.trial_zeros.push_back(rounded(p.Z, 0.001));
  }
  return e;
}

}  // namespace korva
