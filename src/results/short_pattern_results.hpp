#pragma once
// The results of a run as a short pattern for the result files: what the
// run did (the working wavelength, the lines it put below the limit), and
// its line tables turned back to the user's wavelength, the 2-theta scale
// the lines were measured on. The listings keep the working wavelength's.

#include <nlohmann/json.hpp>

#include "refine/refinement_log.hpp"

namespace korva {

// The "short_pattern" member of the JSON document.
nlohmann::json short_pattern_json(const ShortPatternRecord& sp);

// The log with sin^2 theta and 2-theta of every indexed-line table (the
// cells, the recheck's runs, candidates and chosen cell) at the user's
// wavelength; a calculated line beyond its reach (sin^2 theta >= 1) is left
// out. d, the cells and the figures stay as listed.
RefinementLog lines_at_user_wavelength(const RefinementLog& log);

}  // namespace korva
