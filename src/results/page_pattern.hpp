#pragma once
// What the page of a run draws, as JSON beside its report: the points of a
// measured profile (counts, background, fit) and its peaks found, and per
// problem the answer's ticks over the scan and its observed lines, as the
// pictures draw them (the zero applied, the centring's absences marked).
// Long series are arrays, so that the page hands them to its plot at once.

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "refine/refinement_log.hpp"

namespace korva {

struct ProfileRun;

// `profile`: the run's profile, or null for a peak list; `intensity`: the
// lines' intensities by tag (empty: none given).
nlohmann::json page_pattern(const RefinementLog& log, const ProfileRun* profile,
                            const std::map<std::string, float>& intensity);

}  // namespace korva
