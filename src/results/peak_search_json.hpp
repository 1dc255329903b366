#pragma once
// The peak search of a profile in the JSON result file.

#include <nlohmann/json.hpp>

namespace korva {

struct ProfileRun;

// The JSON member peak_search: parameters, background model and peaks.
nlohmann::json peak_search_json(const ProfileRun& run);

}  // namespace korva
