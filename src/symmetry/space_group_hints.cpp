/*
 * Ranks the extinction classes of one lattice by how well they agree with observed powder lines.
 * space_group_hints converts the lines to sin^2 theta, computes the cell's reflection positions
 * over their range and links the two by tolerance once. It then scores each class against those
 * shared links, drops classes with too many violations and sorts the rest. Each early return of an
 * empty list means there is nothing to compare.
 */
#include "symmetry/space_group_hints.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "symmetry/hkl_class.hpp"
#include "symmetry/reflection_positions.hpp"

namespace korva {

namespace {

// A negative intensity marks one that was not given or not finite.
struct Observed {
  double sin2 = 0.0, two_theta = 0.0, intensity = -1.0;
  int number = 0;  // 1-based in the request
};

double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const std::size_t m = v.size() / 2;
  return v.size() % 2 == 1 ? v[m] : (v[m - 1] + v[m]) / 2.0;
}

double two_theta_of(double sin2) {
  return 2.0 * std::asin(std::sqrt(std::min(sin2, 1.0))) * 180.0 / std::numbers::pi;
}

// The observed lines that can be placed at the wavelength, by position.
std::vector<Observed> observed_lines(const HintRequest& rq) {
  std::vector<Observed> out;
  for (std::size_t i = 0; i < rq.lines.size(); ++i) {
    const ObservedLine& l = rq.lines[i];
    // Written with negations so that a NaN angle is skipped too. Skipped lines still use up their
    // number, which stays the place in the request.
    if (!(l.two_theta > 0.0) || !(l.two_theta < 180.0)) continue;
    // Dividing by 360 rather than 180 takes half of 2-theta along with the change to radians.
    const double s = std::sin(l.two_theta * std::numbers::pi / 360.0);
    out.push_back({s * s, l.two_theta, std::isfinite(l.intensity) ? l.intensity : -1.0,
                   static_cast<int>(i) + 1});
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const Observed& a, const Observed& b) { return a.sin2 < b.sin2; });
  return out;
}

// The weight of an unobserved reflection at each position: 1 without
// intensities, else the median of the nearest lines' intensities over the
// median of all.
std::vector<double> position_weights(const std::vector<ReflectionPosition>& positions,
                                     const std::vector<Observed>& obs) {
  std::vector<double> w(positions.size(), 1.0);
  std::vector<double> all;
  for (const Observed& o : obs) {
    // A single line without intensity turns weighting off for all positions, since the medians
    // would mix real and missing values.
    if (o.intensity < 0.0) return w;
    all.push_back(o.intensity);
  }
  const double typical = median(all);
  if (!(typical > 0.0)) return w;
  for (std::size_t p = 0; p < positions.size(); ++p) {
    const double t = two_theta_of(positions[p].sin2);
    std::vector<std::pair<double, double>> by_distance;
    for (const Observed& o : obs) by_distance.push_back({std::fabs(o.two_theta - t), o.intensity});
    const std::size_t n = std::min(kWeightNeighbours, by_distance.size());
    // Pairs order by distance first, then by intensity, so of two equally distant lines the weaker
    // comes first.
    std::partial_sort(by_distance.begin(), by_distance.begin() + static_cast<std::ptrdiff_t>(n),
                      by_distance.end());
    std::vector<double> near;
    for (std::size_t k = 0; k < n; ++k) near.push_back(by_distance[k].second);
    // Neighbours of 10, 20, 30 and 40 have the median 25; against an overall median of 100 the
    // weight is 0.25. The bounds stop a few extreme lines from ruling the sum.
    w[p] = std::clamp(median(near) / typical, kWeightLow, kWeightHigh);
  }
  return w;
}

struct Scored {
  SpaceGroupHint hint;
  int symmetry = 0;
  int absences = 0;
  int first_number = 0;
};

}  // namespace

std::vector<SpaceGroupHint> space_group_hints(const HintRequest& rq, const ExtinctionTable& table) {
  const std::optional<LatticeFamily> family = lattice_family(rq.lattice, rq.cell);
  if (!family) return {};
  const auto found = table.classes.find(*family);
  if (found == table.classes.end() || found->second.empty()) return {};
  std::vector<Observed> obs = observed_lines(rq);
  if (obs.empty()) return {};
  const SinTolerance& tol = rq.tolerance;
  const double widest = std::max(tol.D1, tol.D2);
  // The lines are sorted, so the last has the largest sin^2 theta; the wider tolerance is added so
  // that reflections just above it are still computed.
  const double reach = obs.back().sin2 + widest;
  const ReflectionList refl = reflection_positions(rq.cell, rq.wave, reach);
  if (refl.positions.empty()) return {};
  // Lines beyond a reach cut short say nothing here.
  if (refl.sin2_max < reach) {
    while (!obs.empty() && obs.back().sin2 + widest > refl.sin2_max) obs.pop_back();
  }
  if (obs.empty()) return {};

  // The positions inside the observed range, and the lines near each.
  std::vector<ReflectionPosition> positions;
  std::vector<std::vector<std::size_t>> near;  // observed indices within tolerance
  for (const ReflectionPosition& p : refl.positions) {
    const double t = tol.at(p.sin2);
    // The tolerance is chosen by the calculated position, not by the observed line, and the same
    // value serves the range test and the matching below.
    if (p.sin2 < obs.front().sin2 - t || p.sin2 > obs.back().sin2 + t) continue;
    std::vector<std::size_t> lines;
    for (std::size_t o = 0; o < obs.size(); ++o) {
      if (std::fabs(obs[o].sin2 - p.sin2) <= t) lines.push_back(o);
    }
    positions.push_back(p);
    near.push_back(std::move(lines));
  }
  // The same links seen from the lines: for each line, the positions within tolerance of it. They
  // do not depend on the class, so they are built once.
  std::vector<std::vector<std::size_t>> near_line(obs.size());
  for (std::size_t p = 0; p < positions.size(); ++p) {
    for (std::size_t o : near[p]) near_line[o].push_back(p);
  }
  // Indexed like positions, which must not be reordered or filtered after this.
  const std::vector<double> weight = position_weights(positions, obs);

  std::vector<Scored> scored;
  for (const ExtinctionClass& c : found->second) {
    Scored s;
    s.symmetry = c.symmetry;
    s.absences = c.absences;
    s.first_number = c.groups.front().number;
    SpaceGroupHint& h = s.hint;
    h.symbol = c.symbol;
    h.groups = c.groups;
    // True at a position once at least one of its triples survives the class; other triples there
    // may still be absent and count as evidence.
    std::vector<bool> allowed(positions.size(), false);
    std::map<std::string, HintEvidence> evidence;
    std::vector<std::string> order;  // hkl classes in the order first met
    for (std::size_t p = 0; p < positions.size(); ++p) {
      std::vector<std::string> here;  // hkl classes counted at this position
      for (const Hkl& t : positions[p].hkl) {
        if (!reflection_absent(c.extinctions, t)) {
          allowed[p] = true;
          continue;
        }
        // Absences from centring alone belong to the lattice and would say nothing about this
        // class.
        if (lattice_absent(c.extinctions, t)) continue;
        const std::string label = hkl_class(t, family->family);
        // Several triples of one kind at a position count once, so the evidence counts positions
        // rather than triples.
        if (std::find(here.begin(), here.end(), label) != here.end()) continue;
        here.push_back(label);
        auto [e, fresh] = evidence.try_emplace(label);
        if (fresh) {
          e->second.hkl_class = label;
          order.push_back(label);
        }
        if (near[p].empty()) {
          ++e->second.absent_unobserved;
          if (e->second.examples.size() < kEvidenceExamples) e->second.examples.push_back(t);
        } else {
          ++e->second.absent_near_observed;
        }
      }
      // Decided only after all triples of the position are seen, since a later one may be the one
      // allowed.
      if (allowed[p] && near[p].empty()) {
        ++h.unobserved_allowed;
        h.unobserved_weighted += weight[p];
      }
    }
    for (std::size_t o = 0; o < obs.size(); ++o) {
      // A line with no position near it is unindexed and cannot violate a class.
      if (near_line[o].empty()) continue;
      const bool any = std::any_of(near_line[o].begin(), near_line[o].end(),
                                   [&](std::size_t p) { return allowed[p]; });
      if (!any) h.violating_lines.push_back(obs[o].number);
    }
    // Numbers were gathered by rising sin^2 theta; sorting puts them back in request order.
    std::sort(h.violating_lines.begin(), h.violating_lines.end());
    h.violations = static_cast<int>(h.violating_lines.size());
    if (h.violations > kMaxHintViolations) continue;
    for (const std::string& label : order) h.evidence.push_back(evidence[label]);
    // Stable, so classes with equal counts stay in the order first met, from low angle to high.
    std::stable_sort(h.evidence.begin(), h.evidence.end(), [](const HintEvidence& a, const HintEvidence& b) {
      return a.absent_unobserved > b.absent_unobserved;
    });
    scored.push_back(std::move(s));
  }
  // Weighted sums equal up to rounding count as a tie.
  std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
    if (a.hint.violations != b.hint.violations) return a.hint.violations < b.hint.violations;
    const double wa = a.hint.unobserved_weighted, wb = b.hint.unobserved_weighted;
    // The margin is relative for sums above 1 and absolute below: at 50 the sums must differ by
    // more than 5e-8 to decide, otherwise symmetry does.
    if (std::fabs(wa - wb) > 1e-9 * std::max({1.0, wa, wb})) return wa < wb;
    if (a.symmetry != b.symmetry) return a.symmetry > b.symmetry;
    if (a.absences != b.absences) return a.absences > b.absences;
    return a.first_number < b.first_number;
  });
  std::vector<SpaceGroupHint> out;
  // Only the hints leave; symmetry, absences and first number served the ordering alone.
  for (Scored& s : scored) out.push_back(std::move(s.hint));
  return out;
}

}  // namespace korva
