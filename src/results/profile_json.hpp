#pragma once
// What a measured profile's file says besides its points, as JSON for
// scripts: the reader that took it, the wavelengths it names, and the
// columns and lines the reader used.

#include <nlohmann/json.hpp>

namespace korva {

struct Profile;

nlohmann::json profile_json(const Profile& profile);

}  // namespace korva
