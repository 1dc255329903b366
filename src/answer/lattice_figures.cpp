/*
 * Pairs each observed line with its nearest calculated position in sin^2 theta and condenses the
 * deviations into M and F. The per-line records that lattice_figures fills are what
 * indices_span_space later reads, while same_lines compares two forms directly, without observed
 * lines. The searches and early exits rely on positions in ascending sin^2 theta.
 */
#include "answer/lattice_figures.hpp"

#include <algorithm>
#include <cmath>

namespace korva {

namespace {

// Counts positions at or below x: upper_bound stops at the first one greater, so a position equal
// to x is included.
std::size_t count_up_to(const std::vector<LinePosition>& p, double x) {
  return static_cast<std::size_t>(
      std::upper_bound(p.begin(), p.end(), x,
                       [](double v, const LinePosition& a) { return v < a.sin2; }) -
      p.begin());
}

}  // namespace

LatticeFigures lattice_figures(const ObservedLines& obs, const Mat3& S, Centring c) {
  LatticeFigures f;
  const std::size_t n = obs.size();
  if (n == 0) return f;
  // The margin past the last observed line lets that line match a position slightly above it; the
  // counts for M and F are cut back to the observed limit below.
  const std::vector<LinePosition> p = line_positions(S, c, obs.highest() + obs.D2 * 2);
  const std::size_t nm = std::min<std::size_t>(20, n);
  double eps = 0, del = 0;
  int eps_n = 0, del_n = 0;
  for (std::size_t j = 0; j < n; ++j) {
    IndexedLine l;
    l.observed = static_cast<int>(j) + 1;
    l.sin2_obs = obs.sin2[j];
    if (!p.empty()) {
      const LinePosition& q = p[nearest_position(p, obs.sin2[j])];
      const double d = obs.sin2[j] - q.sin2;
      if (std::fabs(d) <= obs.window(j)) {
        l.indexed = true;
        l.hkl = q.hkl.front();
        l.sin2_calc = q.sin2;
        l.two_theta_calc = two_theta_of_sin2(q.sin2);
        if (j < nm) {
          eps += std::fabs(d);
          ++eps_n;
        }
        del += std::fabs(obs.two_theta[j] - l.two_theta_calc);
        ++del_n;
      }
    }
    if (!l.indexed) {
      ++f.unindexed;
      if (j < 20) ++f.unindexed_20;
    }
    f.lines.push_back(l);
  }
  f.M_lines = static_cast<int>(nm);
  f.F_lines = static_cast<int>(n);
  const std::size_t ncalc_m = count_up_to(p, obs.sin2[nm - 1]);
  const std::size_t ncalc_f = count_up_to(p, obs.sin2[n - 1]);
  f.F_calculated = static_cast<int>(ncalc_f);
  if (eps_n > 0 && ncalc_m > 0) {
    const double e = eps / eps_n;
    const double m = e > 0 ? obs.sin2[nm - 1] / (2 * e * static_cast<double>(ncalc_m)) : kFigureCap;
    f.M = static_cast<int>(std::min(m, kFigureCap) + 0.5);
    if (f.M > static_cast<int>(kFigureCap)) f.M = static_cast<int>(kFigureCap);
  }
  if (del_n > 0 && ncalc_f > 0) {
    f.F_delta = del / del_n;
    f.F = f.F_delta > 0 ? std::min(static_cast<double>(n) / (static_cast<double>(ncalc_f) * f.F_delta),
                                   kFigureCap)
                        : kFigureCap;
  }
  return f;
}

bool indices_span_space(const LatticeFigures& f) {
  using V = std::array<long, 3>;
  auto cross = [](const V& a, const V& b) {
    return V{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  };
  std::vector<V> basis;
  for (const IndexedLine& l : f.lines) {
    if (!l.indexed) continue;
    const V v{l.hkl[0], l.hkl[1], l.hkl[2]};
    if (basis.empty()) {
      basis.push_back(v);
    } else if (basis.size() == 1) {
      // A parallel triple, such as 2 0 0 after 1 0 0, has a zero cross product and adds no
      // direction. The arithmetic is on integers, so the test is exact.
      if (cross(basis[0], v) != V{0, 0, 0}) basis.push_back(v);
    } else {
      const V n = cross(basis[0], basis[1]);
      if (n[0] * v[0] + n[1] * v[1] + n[2] * v[2] != 0) return true;
    }
  }
  return false;
}

bool same_lines(const Mat3& S1, Centring c1, const Mat3& S2, Centring c2, double highest,
                double tol) {
  const std::vector<LinePosition> p1 = line_positions(S1, c1, highest + tol);
  const std::vector<LinePosition> p2 = line_positions(S2, c2, highest + tol);
  auto covered = [&](const std::vector<LinePosition>& a, const std::vector<LinePosition>& b) {
    for (const LinePosition& x : a) {
      if (x.sin2 > highest) break;
      if (b.empty() || std::fabs(b[nearest_position(b, x.sin2)].sin2 - x.sin2) > tol) return false;
    }
    return true;
  };
  // Both directions are needed: a larger cell covers all the lines of a smaller one while
  // calculating extra lines of its own.
  return covered(p1, p2) && covered(p2, p1);
}

}  // namespace korva
