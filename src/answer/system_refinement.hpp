#pragma once
// A cell refined in its lattice system against the observed lines: the form
// of sin^2 theta as the system's free parameters (one for cubic, two for
// tetragonal and hexagonal, ..., six for triclinic), linear least squares on
// sin^2 theta over the lines whose nearest calculated line (of the
// reflections the centring allows) lies within the window and has one set
// of coefficients, re-indexed until the indexing no longer changes.
// Optionally with a zero of the 2-theta scale: sin^2 theta_obs = form +
// Z sin(2 theta_obs) / 2 pi/180.

#include <array>

#include "answer/lattice_math.hpp"
#include "answer/lattice_system.hpp"
#include "answer/observed_lines.hpp"

namespace korva {

struct SystemFit {
  bool ok = false;     // refined; else the start form, without e.s.d.s
  Mat3 S{};            // the form of sin^2 theta
  Cell6 cell;          // its cell constants at the wavelength
  Cell6 esd;           // their e.s.d.s (0 for a constant fixed by the system)
  bool with_zero = false;
  double zero = 0.0, zero_esd = 0.0;  // degrees
  int lines_used = 0;
  int parameters = 0;  // of the form (the zero not counted)
};

// start: a form in the conventional setting (its deviations from the
// system's constraints are averaged out before the first cycle).
SystemFit refine_in_system(const ObservedLines& obs, LatticeSystem system, Centring c,
                           const Mat3& start, double wave, bool with_zero, double zero_start);

// The form nearest to S that meets the system's constraints.
Mat3 constrained_form(const Mat3& S, LatticeSystem system);

}  // namespace korva
