/*
 * Turns a recipe into a pattern: spglib's operations spread random atoms into sites, each position
 * of the cell gets an intensity from them, and the positions split into peaks and absences. Peaks
 * are merged, cut and scattered into lines; absences and gaps yield places for an impurity. One
 * generator serves the atoms first and the scatter after, so an extra draw shifts the later ones.
 */
#include "synthetic_pattern.hpp"

#include <spglib.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "symmetry/reflection_positions.hpp"

namespace korva::testing {

namespace {

// A small deterministic generator: the same numbers on every machine.
struct SplitMix {
  std::uint64_t state;
  double next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    // The top 53 bits times 2^-53 give a double in [0, 1).
    return static_cast<double>(z >> 11) * 0x1.0p-53;
  }
};

double two_theta(double sin2) {
  return 2.0 * std::asin(std::sqrt(sin2)) * 180.0 / std::numbers::pi;
}

}  // namespace

Pattern synthetic_pattern(const PatternRecipe& r) {
  int rotations[192][3][3];
  double translations[192][3];
  const int n = spg_get_symmetry_from_database(rotations, translations, r.hall);
  SplitMix rng{r.seed};
  std::vector<std::array<double, 3>> sites;
  for (int a = 0; a < r.atoms; ++a) {
    const std::array<double, 3> x{rng.next(), rng.next(), rng.next()};
    for (int k = 0; k < n; ++k) {
      std::array<double, 3> y{};
      for (int i = 0; i < 3; ++i) {
        y[i] = translations[k][i];
        for (int j = 0; j < 3; ++j) y[i] += rotations[k][i][j] * x[j];
      }
      // Not reduced into the cell: with whole h, k, l a lattice shift leaves the phase factor
      // unchanged.
      sites.push_back(y);
    }
  }
  const double s_max = std::pow(std::sin(r.two_theta_max * std::numbers::pi / 360.0), 2);
  const ReflectionList refl = reflection_positions(r.cell, r.wave, s_max);
  struct Peak {
    double tth, intensity;
  };
  std::vector<Peak> peaks, absent;
  double strongest = 0.0;
  for (const ReflectionPosition& p : refl.positions) {
    double sum = 0.0;
    for (const Hkl& h : p.hkl) {
      std::complex<double> f = 0.0;
      for (const auto& y : sites) {
        f += std::polar(1.0, 2.0 * std::numbers::pi * (h[0] * y[0] + h[1] * y[1] + h[2] * y[2]));
      }
      sum += std::norm(f);
    }
    // Falling off with angle as thermal motion makes it.
    sum *= std::exp(-4.0 * p.sin2 / (r.wave * r.wave));
    const double t = two_theta(p.sin2);
    // Rounding keeps an extinct sum from being exactly zero, so the cut scales with the largest
    // possible |F|^2: 12 sites give 1.44e-7.
    if (sum > 1e-9 * static_cast<double>(sites.size() * sites.size())) {
      peaks.push_back({t, sum});
      strongest = std::max(strongest, sum);
    } else {
      absent.push_back({t, 0.0});
    }
  }
  Pattern out;
  // Merge what the resolution cannot separate, weighting the positions.
  std::vector<Peak> merged;
  for (const Peak& p : peaks) {
    // Measured from the running mean, so merging can chain: at 0.04, equal peaks at 20.00 and
    // 20.03 become 20.015, which then takes in 20.05. Needs ascending peaks.
    if (!merged.empty() && p.tth - merged.back().tth < r.resolution) {
      Peak& m = merged.back();
      m.tth = (m.tth * m.intensity + p.tth * p.intensity) / (m.intensity + p.intensity);
      m.intensity += p.intensity;
    } else {
      merged.push_back(p);
    }
  }
  for (const Peak& m : merged) {
    // strongest predates the merging, so a merged line can exceed 100.
    if (m.intensity < r.threshold * strongest) continue;
    const double error = (2.0 * rng.next() - 1.0) * r.scatter;
    out.lines.push_back({m.tth + error, 100.0 * m.intensity / strongest});
  }
  for (const Peak& a : absent) {
    const bool alone = std::none_of(peaks.begin(), peaks.end(), [&](const Peak& p) {
      return std::fabs(p.tth - a.tth) < 3.0 * r.resolution;
    });
    if (alone) out.lonely_absences.push_back(a.tth);
  }
  double widest = 0.0, last = 0.0;
  for (const ReflectionPosition& p : refl.positions) {
    const double t = two_theta(p.sin2);
    // The lower edge must itself reach 10 degrees, which also rules out the stretch before the
    // first reflection.
    if (last >= 10.0 && t - last > widest) {
      widest = t - last;
      out.gap = (t + last) / 2.0;
    }
    last = t;
  }
  // Added after the last draw, so a recipe rerun with only the impurity changed repeats its other
  // lines exactly.
  if (r.impurity > 0.0) out.lines.push_back({r.impurity, 8.0});
  std::sort(out.lines.begin(), out.lines.end(),
            [](const ObservedLine& a, const ObservedLine& b) { return a.two_theta < b.two_theta; });
  return out;
}

}  // namespace korva::testing
