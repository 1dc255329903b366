#pragma once
// A picture of a measured profile and its answer as an SVG document: the
// counts, the background, the fitted profile and a marker on each peak
// found in the upper panel, the calculated positions of the answer's cell
// (the recheck's choice, else the accepted cell, else the best listed one)
// as ticks below it, and the counts minus the fit in a lower panel; the
// answer as the screen line gives it, with its M(20), in the title.

#include <string>

#include "refine/refinement_log.hpp"

namespace korva {

struct ProfileRun;

std::string profile_plot_svg(const RefinementLog& log, const ProfileRun& run);

}  // namespace korva
