#include "symmetry/reflection_positions.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korva {

namespace {

// The inverse of the direct metric: Q(h) = h G* h^T = 1/d^2. False when the
// cell closes no volume.
bool reciprocal_metric(const std::array<double, 6>& cell, double (&gs)[3][3]) {
  const double deg = std::numbers::pi / 180.0;
  const double a = cell[0], b = cell[1], c = cell[2];
  if (!(a > 0.0) || !(b > 0.0) || !(c > 0.0) || !std::isfinite(a + b + c)) return false;
  const double ca = std::cos(cell[3] * deg), cb = std::cos(cell[4] * deg), cg = std::cos(cell[5] * deg);
  const double g[3][3] = {{a * a, a * b * cg, a * c * cb}, {a * b * cg, b * b, b * c * ca},
                          {a * c * cb, b * c * ca, c * c}};
  const double cof[3][3] = {
      {g[1][1] * g[2][2] - g[1][2] * g[2][1], g[0][2] * g[2][1] - g[0][1] * g[2][2],
       g[0][1] * g[1][2] - g[0][2] * g[1][1]},
      {g[1][2] * g[2][0] - g[1][0] * g[2][2], g[0][0] * g[2][2] - g[0][2] * g[2][0],
       g[0][2] * g[1][0] - g[0][0] * g[1][2]},
      {g[1][0] * g[2][1] - g[1][1] * g[2][0], g[0][1] * g[2][0] - g[0][0] * g[2][1],
       g[0][0] * g[1][1] - g[0][1] * g[1][0]}};
  const double det = g[0][0] * cof[0][0] + g[0][1] * cof[1][0] + g[0][2] * cof[2][0];
  // Guard: a volume below a millionth of the edges' product is no cell.
  if (!(det > 1e-12 * a * a * b * b * c * c) || !std::isfinite(det)) return false;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) gs[i][j] = cof[i][j] / det;
  }
  return true;
}

}  // namespace

ReflectionList reflection_positions(const std::array<double, 6>& cell, double wave, double sin2_max) {
  ReflectionList out;
  double gs[3][3];
  if (!(wave > 0.0) || !(sin2_max > 0.0) || !reciprocal_metric(cell, gs)) return out;
  sin2_max = std::min(sin2_max, 1.0);
  // |h_i| <= a_i / d_min, with 1/d^2 = 4 sin^2 theta / lambda^2.
  const auto reach = [&](double s2) {
    const double q = 4.0 * s2 / (wave * wave);
    return std::array<double, 3>{cell[0] * std::sqrt(q), cell[1] * std::sqrt(q), cell[2] * std::sqrt(q)};
  };
  std::array<double, 3> r = reach(sin2_max);
  const double box = (2.0 * r[0] + 1.0) * (2.0 * r[1] + 1.0) * (2.0 * r[2] + 1.0);
  if (box > kMaxBoxTriples) {
    // Guard: a huge cell at a long reach would enumerate without end; the
    // reach shrinks until the box fits.
    sin2_max *= std::pow(kMaxBoxTriples / box, 2.0 / 3.0);
    r = reach(sin2_max);
  }
  out.sin2_max = sin2_max;
  const int hm = static_cast<int>(r[0]), km = static_cast<int>(r[1]), lm = static_cast<int>(r[2]);
  const double scale = wave * wave / 4.0;
  struct Triple {
    double sin2;
    Hkl hkl;
  };
  std::vector<Triple> triples;
  for (int h = 0; h <= hm; ++h) {
    for (int k = h == 0 ? 0 : -km; k <= km; ++k) {
      for (int l = (h == 0 && k == 0) ? 1 : -lm; l <= lm; ++l) {
        const double x[3] = {static_cast<double>(h), static_cast<double>(k), static_cast<double>(l)};
        double q = 0.0;
        for (int i = 0; i < 3; ++i) {
          for (int j = 0; j < 3; ++j) q += x[i] * gs[i][j] * x[j];
        }
        const double s2 = scale * q;
        if (s2 > 0.0 && s2 <= sin2_max) triples.push_back({s2, {h, k, l}});
      }
    }
  }
  std::sort(triples.begin(), triples.end(), [](const Triple& a, const Triple& b) {
    return a.sin2 != b.sin2 ? a.sin2 < b.sin2 : a.hkl < b.hkl;
  });
  // Triples equal by symmetry differ only in the last bits of their sum.
  for (const Triple& t : triples) {
    if (out.positions.empty() || t.sin2 - out.positions.back().sin2 > 1e-9 * t.sin2) {
      out.positions.push_back({t.sin2, {}});
    }
    out.positions.back().hkl.push_back(t.hkl);
  }
  return out;
}

}  // namespace korva
