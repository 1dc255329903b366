/*
 * Lists the calculated positions of a form of sin^2 theta and finds the one nearest to an observed
 * value. line_positions bounds the indices with the inverse form, collects the allowed
 * reflections, sorts them and merges equal positions. nearest_position depends on the ascending
 * order this leaves.
 */
#include "answer/line_positions.hpp"

#include <algorithm>
#include <cmath>

namespace korva {

namespace {

struct Reflection {
  double s;
  std::array<int, 3> hkl;
};

// Sylvester's criterion: all leading minors must be positive. A NaN fails the comparisons too.
bool positive_definite(const Mat3& S) {
  const double m1 = S[0][0], m2 = S[0][0] * S[1][1] - S[0][1] * S[1][0];
  return m1 > 0 && m2 > 0 && determinant(S) > 0;
}

}  // namespace

std::vector<LinePosition> line_positions(const Mat3& S, Centring c, double limit) {
  std::vector<LinePosition> out;
  if (!positive_definite(S) || !(limit > 0)) return out;
  // h_i^2 <= limit (S^-1)_ii bounds each index.
  const Mat3 inv = inverse(S);
  int top[3];
  for (int i = 0; i < 3; ++i) {
    const double t = std::sqrt(std::max(limit * inv[i][i], 0.0));
    // Written as a negation so that a NaN is also turned away before the cast to int.
    if (!(t < 400)) return out;
    // The spare 1 covers rounding: limit 0.25 with an inverse entry of 100 gives t = 5 and a top
    // index of 6.
    top[i] = static_cast<int>(t) + 1;
  }
  std::vector<Reflection> r;
  for (int h = 0; h <= top[0] && r.size() < kMaxReflections; ++h)
    for (int k = -top[1]; k <= top[1]; ++k)
      for (int l = -top[2]; l <= top[2]; ++l) {
        // Drops 000 and one of each Friedel pair: 0 1 -2 stays, 0 -1 2 goes.
        if (h == 0 && (k < 0 || (k == 0 && l <= 0))) continue;
        if (!allows(c, h, k, l)) continue;
        const double s = S[0][0] * h * h + S[1][1] * k * k + S[2][2] * l * l +
                         2 * (S[0][1] * h * k + S[0][2] * h * l + S[1][2] * k * l);
        if (s > 0 && s <= limit) r.push_back({s, {h, k, l}});
      }
  std::sort(r.begin(), r.end(), [](const Reflection& a, const Reflection& b) { return a.s < b.s; });
  for (const Reflection& x : r) {
    // Compares with the first and smallest member of the group, so a chain of close values cannot
    // drift beyond the tolerance.
    if (!out.empty() && x.s - out.back().sin2 <= 1e-9 * x.s) {
      out.back().hkl.push_back(x.hkl);
    } else {
      out.push_back({x.s, {x.hkl}});
    }
  }
  // Each position names its triples in the order a crystallographer reads
  // them: those with fewer negative indices first, then the larger h, k, l
  // (a cubic 321, not 2 1 -3).
  const auto key = [](const std::array<int, 3>& t) {
    // The count is negated because the sort is descending: fewer negative indices then give the
    // larger key.
    const int negative = (t[0] < 0) + (t[1] < 0) + (t[2] < 0);
    return std::array<int, 4>{-negative, t[0], t[1], t[2]};
  };
  for (LinePosition& p : out) {
    std::sort(p.hkl.begin(), p.hkl.end(),
              [&](const std::array<int, 3>& a, const std::array<int, 3>& b) { return key(a) > key(b); });
  }
  return out;
}

std::size_t nearest_position(const std::vector<LinePosition>& p, double x) {
  auto it = std::lower_bound(p.begin(), p.end(), x,
                             [](const LinePosition& a, double v) { return a.sin2 < v; });
  // Beyond the last position the last one is nearest; on an empty list this would wrap around,
  // hence the precondition.
  if (it == p.end()) return p.size() - 1;
  if (it == p.begin()) return 0;
  const auto before = it - 1;
  // A tie goes to the lower position.
  return x - before->sin2 <= it->sin2 - x ? static_cast<std::size_t>(before - p.begin())
                                          : static_cast<std::size_t>(it - p.begin());
}

}  // namespace korva
