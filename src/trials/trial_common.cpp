/*
 * Derives the limits of a trial call from the run state, screens cells by density, adapts the
 * triclinic volume limit and lays out report text. The running sum VSUM and count IVOL live in the
 * run state, so a partly filled group of cells carries over to the next call.
 */
#include "trials/trial_common.hpp"

#include <cmath>

#include "report/print.hpp"

namespace korva {

TrialLimits trial_limits(const RunState& s) {
  TrialLimits lim;
  // Adding 0.5 before the cast rounds a nonnegative product to the nearest integer.
  lim.ITLIM = static_cast<int>(s.SSQTL * 100000.0f + 0.5f);
  // Without test lines there is nothing to bound; the slot T1(0) does not exist.
  lim.SSQM = s.IB >= 1 ? s.T1(s.IB) + s.D1 + s.D2 : 0.0f;
  lim.IZTAL = s.LIN(14);
  return lim;
}

DensityFit density_screen(const FVec<float, 100>& VOL1, const FVec<float, 100>& VOL2, float R,
                          int IZTAL) {
  const int nz = IZTAL < VOL1.size() ? IZTAL : VOL1.size();
  for (int iz = 1; iz <= nz; ++iz) {
    // The first Z whose VOL1 is reached decides alone; larger Z are not tried after a Fail.
    if (R >= VOL1(iz)) return R <= VOL2(iz) ? DensityFit::Pass : DensityFit::Fail;
  }
  return DensityFit::NoCount;
}

DensityFit density_screen(const RunState& s, float R, int IZTAL) {
  return density_screen(s.VOL1, s.VOL2, R, IZTAL);
}

void adapt_triclinic_volume_limit(RunState& s, float volume) {
  s.VSUM = s.VSUM + volume;
  s.IVOL = s.IVOL + 1;
  if (s.IVOL < 25) return;
  // An old limit of 1000 and a mean of 800 give 900.
  s.VREL = (s.VSUM / static_cast<float>(s.IVOL) + s.VREL) / 2.0f;
  const Line limit = Line() << " NEW TRICLINIC VOLUME LIMIT=" << F(7, 0, s.VREL) << " A**3";
  to_screen(s, limit);
  to_full(s, limit);
  s.VSUM = 0.0f;
  s.IVOL = 0;
}

float trial_angle_degrees(float angle) {
  const float d = angle / 0.0174533f;
  // For example, -80 becomes 100, and exactly 0 becomes 180.
  return d <= 0.0f ? d + 180.0f : d;
}

void print_trial_heading(RunState& s, const char* title) {
  const Line line = Line() << title << F(6, 0, s.VOL);
  to_full(s, line);
  to_condensed(s, line);
  to_screen(s, line);
}

Line& base_line_limits(Line& line, const char* label, int MAXH, int MAXK, int MAXL, int MAXS) {
  return line << label << I(5, MAXH) << I(5, MAXK) << I(5, MAXL) << " MAX H+K+L=" << I(5, MAXS);
}

}  // namespace korva
