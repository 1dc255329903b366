#pragma once
// Least-squares fit of a group of overlapping peaks: pseudo-Voigt profiles
// with one width and one Lorentzian fraction for the group, each peak
// optionally with its K-alpha-2 partner at the fixed ratio of wavelengths
// and intensities, over a straight line that takes up what the background
// estimate left, weighted by the counts' standard deviations.

#include <vector>

namespace korva {

// The pseudo-Voigt of unit height: eta * Lorentzian + (1 - eta) * Gaussian,
// both with full width `fwhm` at half maximum, centred at x0.
double pseudo_voigt(double x, double x0, double fwhm, double eta);

// The area of a pseudo-Voigt of height h.
double pseudo_voigt_area(double h, double fwhm, double eta);

// The K-alpha-2 position (degrees 2-theta) of a K-alpha-1 line at tth, for
// the wavelength ratio lambda2 / lambda1; negative when it lies beyond 180.
double alpha2_position(double tth, double wave_ratio);

struct GroupFit {
  // Input: the window (2-theta, net counts, sigma) and the starting peaks.
  std::vector<double> x, y, sigma;
  std::vector<double> start_position, start_height;
  double start_fwhm = 0.1;
  double alpha2_ratio = 0.0;  // K-alpha-2 / K-alpha-1 intensity; 0: no doublets
  double wave_ratio = 1.0;    // lambda2 / lambda1

  // Output.
  bool converged = false;
  std::vector<double> position, sigma_position, height, sigma_height;
  double fwhm = 0.0, eta = 0.5;
  double line0 = 0.0, line1 = 0.0, centre = 0.0;  // line0 + line1 * (x - centre)
  double chi2_per_point = 0.0;
};

// Fits the group with GSL's trust-region least squares; leaves converged
// false when the fit fails.
void fit_group(GroupFit& g);

// The fitted net model (line and peaks) at x.
double group_model(const GroupFit& g, double x);

}  // namespace korva
