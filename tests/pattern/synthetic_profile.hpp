#pragma once
// Profiles made to order for the peak-search tests and benchmarks: known
// pseudo-Voigt peaks (optionally K-alpha doublets) on a curved background,
// with Poisson noise from a fixed seed.

#include <cmath>
#include <random>
#include <vector>

#include "pattern/peak_fit.hpp"
#include "pattern/profile.hpp"

namespace korva {

struct SynthPeak {
  double two_theta;
  double height;
};

struct SynthSpec {
  double start = 10.0, step = 0.01;
  int points = 3000;
  std::vector<SynthPeak> peaks;
  double fwhm = 0.08, eta = 0.4;
  double alpha2_ratio = 0.0;  // 0: single lines
  double wave_ratio = 1.5444260 / 1.5405981;
  // Background: b0 + b1 t + b2 t^2 with t the fraction of the scan, plus an
  // amorphous hump of height hump at the middle.
  double b0 = 200.0, b1 = -80.0, b2 = 60.0, hump = 0.0;
  bool noise = true;
  unsigned seed = 12345;
};

inline double synth_background(const SynthSpec& s, double x) {
  const double t = (x - s.start) / (s.step * s.points);
  const double u = (t - 0.5) / 0.15;
  return s.b0 + s.b1 * t + s.b2 * t * t + s.hump * std::exp(-u * u);
}

inline Profile make_profile(const SynthSpec& s) {
  Profile p;
  std::mt19937 rng(s.seed);
  for (int i = 0; i < s.points; ++i) {
    const double x = s.start + s.step * i;
    double mean = synth_background(s, x);
    for (const SynthPeak& k : s.peaks) {
      mean += k.height * pseudo_voigt(x, k.two_theta, s.fwhm, s.eta);
      if (s.alpha2_ratio > 0.0) {
        const double x2 = alpha2_position(k.two_theta, s.wave_ratio);
        mean += s.alpha2_ratio * k.height * pseudo_voigt(x, x2, s.fwhm, s.eta);
      }
    }
    double y = mean;
    if (s.noise) {
      std::poisson_distribution<long> draw(mean);
      y = static_cast<double>(draw(rng));
    }
    p.x.push_back(x);
    p.y.push_back(y);
  }
  return p;
}

}  // namespace korva
