#pragma once
// Profiles written as "start step end" on the first line (a title may
// follow on the same line) and then the counts, any number per line, one
// per step from start to end.

#include <optional>
#include <string>
#include <vector>

#include "pattern/profile.hpp"

namespace korva {

// The profile, or nothing when the lines are not laid out so.
std::optional<Profile> read_start_step_text(const std::vector<std::string>& lines,
                                            const std::string& name);

}  // namespace korva
