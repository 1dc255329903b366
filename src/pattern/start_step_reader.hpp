#pragma once
// Profiles written as "start step end" on the first line (a title may
// follow on the same line) and then the counts, any number per line, one
// per step from start to end.

#include <optional>
#include <string>
#include <string_view>

#include "pattern/profile.hpp"

namespace korva {

// The profile, or nothing when the text is not laid out so. `cut`: the
// text is the beginning of a longer file, so the counts may end early.
// Throws ProfileError naming the line of a negative count.
std::optional<Profile> read_start_step_text(std::string_view text, const std::string& name,
                                            bool cut = false);

}  // namespace korva
