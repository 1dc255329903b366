#pragma once
// The results of a run as a JSON document for scripts: per problem the
// title, the parameters in force, the outcome, the accepted (or best) cell
// with its indexed-line table and figures, the reduction, and every cell
// refined in the order refined; with RECHECK=1 the recheck's runs, its
// candidates and the cell it chose; and the problem's answer as the screen
// line gives it, with the space-group hints of the answer. Every string is
// valid UTF-8.

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "refine/refinement_log.hpp"

namespace korva {

inline constexpr int kJsonFormatVersion = 4;

struct JsonSource {
  std::string interface;  // "classic" or "index"
  nlohmann::json input_file;  // the file's name (null for lines given as arrays)
  nlohmann::json peak_list;  // the index command's description of the peak list (or null)
  std::string error;         // the message of a run that stopped on an error
  nlohmann::json peak_search;  // the peak search of a measured profile (or null)
  // Where the problems' wavelength came from ("option", "anode", "file",
  // "assumed"); empty: from their cards ("file" for a WAVE, else "assumed").
  std::string wave_source;
  // The intensities the peak file gave, by line tag; empty: none given.
  std::map<std::string, float> intensity;
};

// A short pattern's log is taken as it is: the result files give it with
// its line tables at the user's wavelength (lines_at_user_wavelength).
nlohmann::json json_report(const RefinementLog& log, const JsonSource& source);

// The reduction object of an accepted cell.
nlohmann::json reduction_json(const ReductionRecord& r);

// A float as the JSON number that prints as its shortest decimal form.
double json_real(float value);

}  // namespace korva
