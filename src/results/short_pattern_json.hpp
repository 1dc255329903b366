#pragma once
// The JSON of a run as a short pattern: what the run did (the working
// wavelength, the lines it put below the limit) and the indexed-line tables
// turned back to the user's wavelength, whose 2-theta scale the lines were
// measured on; the listings keep the working wavelength's.

#include <nlohmann/json.hpp>

#include "refine/refinement_log.hpp"

namespace korva {

// The "short_pattern" member of the document.
nlohmann::json short_pattern_json(const ShortPatternRecord& sp);

// Rewrites sin^2 theta and 2-theta of every line table of one problem's
// object ("lines" of its cells) at the user's wavelength; a calculated line
// beyond its reach (sin^2 theta >= 1) is left out.
void lines_at_user_wavelength(nlohmann::json& problem, const ShortPatternRecord& sp);

}  // namespace korva
