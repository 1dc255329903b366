#include "pattern/peak_search.hpp"

#include <algorithm>
#include <cmath>

#include "pattern/alpha2_strip.hpp"
#include "pattern/background.hpp"
#include "pattern/noise_estimate.hpp"
#include "pattern/peak_detection.hpp"
#include "pattern/peak_fit.hpp"

namespace korva {

namespace {

constexpr double kDeg = 3.14159265358979324 / 180.0;
constexpr std::size_t kFewestPoints = 20;
constexpr std::size_t kGroupPeaks = 10;  // the most peaks fitted together
constexpr double kDensestPoints = 40.0;  // points per peak width searched as they are
constexpr double kWeakestLine = 0.0025;   // of the strongest line's height
constexpr double kBroadLine = 1.8;        // peak widths
constexpr double kWeakBroadLine = 0.01;   // of the strongest line's height

struct Seed {
  double position;  // degrees
  double net;
  double significance;
};

// Needs at least two points in [a, b). The median keeps a few gaps in the scan from distorting the
// step; for an even number of steps it is the upper of the middle two.
double median_step(const std::vector<double>& x, std::size_t a, std::size_t b) {
  std::vector<double> s;
  for (std::size_t i = a + 1; i < b; ++i) s.push_back(x[i] - x[i - 1]);
  std::nth_element(s.begin(), s.begin() + static_cast<long>(s.size() / 2), s.end());
  return s[s.size() / 2];
}

}  // namespace

const char* alpha2_mode_name(Alpha2Mode mode) {
  switch (mode) {
    case Alpha2Mode::Fit:
      return "fit";
    case Alpha2Mode::Strip:
      return "strip";
    case Alpha2Mode::None:
      return "none";
  }
  // Reached only for a value that no case names.
  return "none";
}

namespace {

// The search on points already cut to the range (and binned when dense):
// x, y, the file's sigma (empty: none), the noise and the peak width in
// points. Fills the result's arrays per point of x.
void search_points(const std::vector<double>& x, const std::vector<double>& y,
                   const std::vector<double>& file_sigma, const NoiseEstimate& noise, double fwhm_points,
                   const SearchSettings& st, SearchResult& r) {
  const std::size_t m = x.size();
  r.background.assign(m, 0.0);
  r.fitted.assign(m, 0.0);
  // The significance follows the scatter of the data; the fit is weighted
  // by the file's sigma where it gives one.
  const std::vector<double>& var = noise.variance;
  std::vector<double> sd(m);
  for (std::size_t i = 0; i < m; ++i) {
    sd[i] = !file_sigma.empty() && file_sigma[i] > 0.0 ? file_sigma[i] : std::sqrt(var[i]);
  }
  r.step = median_step(x, 0, m);
  r.fwhm_points = fwhm_points;
  r.noise_scale = noise.scale;
  r.background_window = std::max(4, static_cast<int>(std::lround(3.0 * r.fwhm_points)));
  const std::vector<double> bg = snip_background(
      y, r.background_window, std::max(1, static_cast<int>(std::lround(0.5 * r.fwhm_points))), noise.scale);
  std::vector<double> net(m);
  for (std::size_t i = 0; i < m; ++i) net[i] = y[i] - bg[i];

  const bool doublets = st.wave2 > st.wave1 && st.alpha2 != Alpha2Mode::None;
  const double wave_ratio = doublets ? st.wave2 / st.wave1 : 1.0;
  if (doublets && st.alpha2 == Alpha2Mode::Strip) net = strip_alpha2(x, net, wave_ratio, st.alpha2_ratio);
  const bool fit_doublets = doublets && st.alpha2 == Alpha2Mode::Fit;

  r.smoothing_half_window = std::max(2, static_cast<int>(std::lround(0.7 * r.fwhm_points)));
  const int half = r.smoothing_half_window;
  const std::vector<double> sig = curvature_significance(net, var, half);
  const std::vector<CurvaturePeak> cands = curvature_candidates(net, sig, half, st.min_significance);
  r.candidates = static_cast<int>(cands.size());
  const double w0 = std::max(r.fwhm_points, 1.5) * r.step;

  std::vector<Seed> seeds;
  for (const CurvaturePeak& c : cands) seeds.push_back({x[c.index], c.net, c.significance});
  // Twin maxima of the curvature inside one peak: keep the stronger.
  std::vector<Seed> merged;
  for (const Seed& s : seeds) {
    if (!merged.empty() && s.position - merged.back().position < 0.5 * w0) {
      if (s.significance > merged.back().significance) merged.back() = s;
      continue;
    }
    merged.push_back(s);
  }
  seeds.swap(merged);
  if (fit_doublets) {
    // A weaker candidate where a stronger one's K-alpha-2 line falls is
    // that line, not a peak of its own.
    std::vector<bool> partner(seeds.size(), false);
    std::vector<std::size_t> order(seeds.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t p, std::size_t q) { return seeds[p].significance > seeds[q].significance; });
    for (std::size_t k : order) {
      if (partner[k]) continue;
      const double p2 = alpha2_position(seeds[k].position, wave_ratio);
      for (std::size_t j = 0; j < seeds.size(); ++j) {
        if (j == k || partner[j]) continue;
        if (std::fabs(seeds[j].position - p2) < std::max(0.5 * w0, 1.5 * r.step) && seeds[j].net < 0.8 * seeds[k].net) {
          partner[j] = true;
          ++r.alpha2_candidates;
        }
      }
    }
    std::vector<Seed> kept;
    for (std::size_t i = 0; i < seeds.size(); ++i) {
      if (!partner[i]) kept.push_back(seeds[i]);
    }
    seeds.swap(kept);
  }

  if (st.wave_beta > 0.0 && st.wave_beta < st.wave1) {
    // Guard: the filtered K-beta line of a strong peak shows as a weak peak
    // of its own at lower angle; one where a peak at least 20 times
    // stronger puts its K-beta line is left out.
    std::vector<Seed> kept;
    for (const Seed& s : seeds) {
      bool beta = false;
      for (const Seed& parent : seeds) {
        if (parent.position <= s.position || parent.net < 20.0 * s.net) continue;
        const double pb = alpha2_position(parent.position, st.wave_beta / st.wave1);
        if (std::fabs(pb - s.position) < std::max(0.75 * w0, 2.0 * r.step)) beta = true;
      }
      if (beta) {
        ++r.beta_candidates;
      } else {
        kept.push_back(s);
      }
    }
    seeds.swap(kept);
  }

  // Groups of seeds whose fitting windows overlap.
  const auto low_end = [&](const Seed& s) { return s.position - 2.5 * w0; };
  const auto high_end = [&](const Seed& s) {
    double h = s.position + 2.5 * w0;
    if (fit_doublets) {
      const double p2 = alpha2_position(s.position, wave_ratio);
      if (p2 > 0.0) h = p2 + 2.5 * w0;
    }
    return h;
  };
  std::vector<std::vector<Seed>> groups;
  for (const Seed& s : seeds) {
    if (!groups.empty() && groups.back().size() < kGroupPeaks && low_end(s) < high_end(groups.back().back())) {
      groups.back().push_back(s);
    } else {
      groups.push_back({s});
    }
  }

  for (std::size_t i = 0; i < m; ++i) {
    r.background[i] = bg[i];
    r.fitted[i] = bg[i];
  }
  for (std::vector<Seed>& group : groups) {
    for (int attempt = 0; attempt < 2 && !group.empty(); ++attempt) {
      GroupFit g;
      const double lo = low_end(group.front()), hi = high_end(group.back());
      const std::size_t ia = static_cast<std::size_t>(std::lower_bound(x.begin(), x.end(), lo) - x.begin());
      const std::size_t ib = static_cast<std::size_t>(std::upper_bound(x.begin(), x.end(), hi) - x.begin());
      for (std::size_t i = ia; i < ib; ++i) {
        g.x.push_back(x[i]);
        g.y.push_back(net[i]);
        g.sigma.push_back(sd[i]);
      }
      for (const Seed& s : group) {
        g.start_position.push_back(s.position);
        g.start_height.push_back(s.net);  // positive: a candidate stands above the background
      }
      g.start_fwhm = w0;
      g.alpha2_ratio = fit_doublets ? st.alpha2_ratio : 0.0;
      g.wave_ratio = wave_ratio;
      fit_group(g);
      // A fit that ran away keeps the candidates as found.
      const bool sane = g.converged && g.fwhm > 0.25 * w0 && g.fwhm < 6.0 * w0;
      std::vector<Seed> bad;
      std::vector<FoundPeak> found;
      for (std::size_t k = 0; k < group.size(); ++k) {
        FoundPeak p;
        p.significance = group[k].significance;
        if (sane) {
          const bool moved = std::fabs(g.position[k] - group[k].position) > std::max(w0, 2.0 * r.step);
          // A line fitted beyond the points searched was not measured.
          const bool outside = g.position[k] < x.front() || g.position[k] > x.back();
          if (!(g.height[k] > 0.0) || moved || outside) {
            bad.push_back(group[k]);
            continue;
          }
          p.two_theta = g.position[k];
          p.sigma_two_theta = g.sigma_position[k];
          p.height = g.height[k];
          p.fwhm = g.fwhm;
          p.area = pseudo_voigt_area(g.height[k], g.fwhm, g.eta);
        } else {
          p.two_theta = group[k].position;
          p.sigma_two_theta = r.step;
          p.height = group[k].net;
          p.fwhm = w0;
          p.area = pseudo_voigt_area(p.height, p.fwhm, 0.5);
        }
        found.push_back(p);
      }
      if (!bad.empty() && attempt == 0) {
        r.rejected += static_cast<int>(bad.size());
        std::vector<Seed> rest;
        for (const Seed& s : group) {
          if (std::none_of(bad.begin(), bad.end(), [&](const Seed& q) { return q.position == s.position; }))
            rest.push_back(s);
        }
        group.swap(rest);
        continue;
      }
      r.rejected += static_cast<int>(bad.size());
      if (sane) {
        for (std::size_t i = ia; i < ib; ++i) {
          r.fitted[i] = bg[i] + group_model(g, x[i]);
        }
      }
      r.peaks.insert(r.peaks.end(), found.begin(), found.end());
      break;
    }
  }
  std::sort(r.peaks.begin(), r.peaks.end(), [](const FoundPeak& p, const FoundPeak& q) { return p.two_theta < q.two_theta; });
  // Two candidates that the fits drew onto one line are one peak.
  std::vector<FoundPeak> unique;
  for (const FoundPeak& p : r.peaks) {
    if (!unique.empty() && p.two_theta - unique.back().two_theta < 0.25 * std::min(p.fwhm, unique.back().fwhm)) {
      FoundPeak& q = unique.back();
      if (p.height > q.height) {
        const double s = std::max(p.significance, q.significance);
        q = p;
        q.significance = s;
      } else {
        q.significance = std::max(p.significance, q.significance);
      }
      continue;
    }
    unique.push_back(p);
  }
  r.peaks.clear();
  double strongest = 0.0;
  for (const FoundPeak& p : unique) strongest = std::max(strongest, p.height);
  for (FoundPeak& p : unique) {
    const double s = std::sin(0.5 * p.two_theta * kDeg);
    // Guard: data far less noisy than counting statistics (an average over
    // the pixels of an area detector) make every wiggle significant. A
    // bump below 1/400 of the strongest line is then more often the edge of
    // the beam stop, a step between detector modules or a ring of the
    // holder than a line of the sample; one more than 1.8 peak widths wide
    // and below 1/100 of the strongest is a wave of the background that the
    // clipping did not follow. Both are left out: the trials take the first
    // lines as they come.
    if (p.height < kWeakestLine * strongest || (p.fwhm > kBroadLine * w0 && p.height < kWeakBroadLine * strongest)) {
      ++r.rejected;
      continue;
    }
    if (!(p.two_theta > 0.0 && p.two_theta < 180.0) || !(s > 0.0)) {
      ++r.rejected;
      continue;
    }
    p.d = st.wave1 / (2.0 * s);
    r.peaks.push_back(p);
  }
}

// The means of blocks of k points from `first` up to `last` (a last short
// block dropped); the sigma of a mean is that of the sum over k.
void bin_points(const Profile& p, std::size_t first, std::size_t last, std::size_t k, std::vector<double>& x,
                std::vector<double>& y, std::vector<double>& sigma) {
  for (std::size_t i = first; i + k <= last; i += k) {
    double sx = 0.0, sy = 0.0, sv = 0.0;
    for (std::size_t j = i; j < i + k; ++j) {
      sx += p.x[j];
      sy += p.y[j];
      if (!p.sigma.empty()) sv += p.sigma[j] * p.sigma[j];
    }
    const double kk = static_cast<double>(k);
    x.push_back(sx / kk);
    y.push_back(sy / kk);
    if (!p.sigma.empty()) sigma.push_back(std::sqrt(sv) / kk);
  }
}

// The value of v (given at the ascending positions xs) at x, linear between
// them and constant beyond the ends.
double interpolated(const std::vector<double>& xs, const std::vector<double>& v, double x) {
  const std::size_t j = static_cast<std::size_t>(std::upper_bound(xs.begin(), xs.end(), x) - xs.begin());
  if (j == 0) return v.front();
  if (j == xs.size()) return v.back();
  const double t = (x - xs[j - 1]) / (xs[j] - xs[j - 1]);
  return v[j - 1] + t * (v[j] - v[j - 1]);
}

}  // namespace

SearchResult search_peaks(const Profile& profile, const SearchSettings& st, const std::string& name) {
  SearchResult r;
  const std::size_t n = profile.x.size();
  std::size_t a = 0, b = n;
  if (st.range_min) a = static_cast<std::size_t>(std::lower_bound(profile.x.begin(), profile.x.end(), *st.range_min) - profile.x.begin());
  if (st.range_max) b = static_cast<std::size_t>(std::upper_bound(profile.x.begin(), profile.x.end(), *st.range_max) - profile.x.begin());
  if (b < a + kFewestPoints) {
    throw ProfileError(name + ": the range leaves " + std::to_string(b > a ? b - a : 0) +
                       " points of the profile, too few to search");
  }
  const auto begin = [&](const std::vector<double>& v) { return v.begin() + static_cast<long>(a); };
  const auto end = [&](const std::vector<double>& v) { return v.begin() + static_cast<long>(b); };
  std::vector<double> x(begin(profile.x), end(profile.x));
  std::vector<double> y(begin(profile.y), end(profile.y));
  std::vector<double> sigma;
  if (!profile.sigma.empty()) sigma.assign(begin(profile.sigma), end(profile.sigma));
  const double fwhm_points = scan_fwhm_points(y);
  const double step = median_step(x, 0, x.size());

  // Rule: a scan of more than 40 points per peak width is searched on the
  // means of blocks of points, about 20 to a width: the means lose nothing
  // of a peak's position, and the windows stay short.
  std::size_t k = 1;
  if (fwhm_points > kDensestPoints) k = static_cast<std::size_t>(fwhm_points / (0.5 * kDensestPoints));
  if (k > 1) {
    std::vector<double> bx, by, bs;
    bin_points(profile, a, b, k, bx, by, bs);
    search_points(bx, by, bs, estimate_noise(by), fwhm_points / static_cast<double>(k), st, r);
    std::vector<double> background(n, 0.0), fitted(n, 0.0);
    for (std::size_t i = a; i < b; ++i) {
      background[i] = interpolated(bx, r.background, profile.x[i]);
      fitted[i] = interpolated(bx, r.fitted, profile.x[i]);
    }
    r.background.swap(background);
    r.fitted.swap(fitted);
    // The widths and windows in the points of the scan itself.
    const double kk = static_cast<double>(k);
    r.fwhm_points = fwhm_points;
    r.background_window = static_cast<int>(std::lround(r.background_window * kk));
    r.smoothing_half_window = static_cast<int>(std::lround(r.smoothing_half_window * kk));
  } else {
    search_points(x, y, sigma, estimate_noise(y), fwhm_points, st, r);
    std::vector<double> background(n, 0.0), fitted(n, 0.0);
    std::copy(r.background.begin(), r.background.end(), background.begin() + static_cast<long>(a));
    std::copy(r.fitted.begin(), r.fitted.end(), fitted.begin() + static_cast<long>(a));
    r.background.swap(background);
    r.fitted.swap(fitted);
  }
  r.first = a;
  r.last = b;
  r.step = step;
  return r;
}

}  // namespace korva
