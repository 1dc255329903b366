#pragma once
// What every trial section shares: the limits the trial driver derives at the
// start of a call, the mirror modes of the index generators, the density
// screen, and the heading and base-line report lines that all sections print
// in the same layout.

#include "report/line.hpp"
#include "state/run_state.hpp"

namespace korva {

struct CountTables;

// Scratch values of one trial call, set by TREOB before it dispatches.
struct TrialLimits {
  int ITLIM = 0;      // scaled SSQTL: the integer counters switch to IT40 from here on
  float SSQM = 0.0f;  // largest Q the general counter COUNT looks at
  int IZTAL = 0;      // number of formula-unit counts Z with density bounds (LIN(14))
  // COUNT's line-slot tables, kept by TREOB for the forms of its call; null
  // where a caller keeps none (each count then builds its own).
  CountTables* count_tables = nullptr;
};

// The limits of one trial call from the run state: SSQTL scaled, the test
// lines' Q bound T1(IB) + D1 + D2 (0 without test lines) and LIN(14).
TrialLimits trial_limits(const RunState& s);

// MORMO of the index generators GEHKL and GMHL: with mirrors every triple (or
// pair) with h > 0 and l > 0 is followed by its mirror, h with its sign
// turned; without, h >= 0 only.
inline constexpr int kMirrors = 2;
inline constexpr int kNoMirrors = 1;

// Outcome of the density screen for one cell.
enum class DensityFit {
  Pass,     // the first Z with R >= VOL1(Z) also has R <= VOL2(Z)
  Fail,     // the first such Z has R > VOL2(Z)
  NoCount,  // no Z in 1..IZTAL has R >= VOL1(Z); each section decides what that means
};

// Screens a cell of reciprocal-volume measure R against the density bounds
// VOL1, VOL2 for Z = 1..IZTAL (IZTAL is held to the capacity of the bounds).
DensityFit density_screen(const RunState& s, float R, int IZTAL);
DensityFit density_screen(const FVec<float, 100>& VOL1, const FVec<float, 100>& VOL2, float R,
                          int IZTAL);

// True when line number n names one of the observed lines 1..N1. Base-line
// sets that name a missing line (a short list, or a SELECT beyond the list)
// are skipped rather than read from unset slots.
inline bool line_present(const RunState& s, int n) { return n >= 1 && n <= s.N1; }

// Two-volume mode of the triclinic searches: the volume limit VREL (a
// volume here) moves halfway toward the mean volume of every 25 accepted
// cells, with its line on the screen and the full listing.
void adapt_triclinic_volume_limit(RunState& s, float volume);

// A triclinic angle of PW83 (radians; an obtuse one comes as the angle minus
// pi) in degrees, as the trial lines print it.
float trial_angle_degrees(float angle);

// A trial heading such as " ** CUBIC TEST ***... MAX. VOLUME=" followed by
// VOL as F6.0, to the full listing, the condensed listing and the screen.
void print_trial_heading(RunState& s, const char* title);

// Appends one base-line limit line: the label (e.g. " BASE LINE ONE.(HKL)-MAX="),
// the h, k, l limits as 3I5, " MAX H+K+L=" and the sum limit as I5.
Line& base_line_limits(Line& line, const char* label, int MAXH, int MAXK, int MAXL, int MAXS);

}  // namespace korva
