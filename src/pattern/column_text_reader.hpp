#pragma once
// Profiles written as columns of text: `x y` or `x y sigma` per line,
// separated by blanks, tabs, commas or semicolons, after any number of
// title, comment or header lines. The data are the longest run of numeric
// lines; a second block after it (a peak table) is left aside.

#include <optional>
#include <string>
#include <vector>

#include "pattern/profile.hpp"

namespace korva {

// The profile in the lines, or nothing when they hold no run of numeric
// lines with two columns or more. Throws ProfileError for a run that is
// there but broken.
std::optional<Profile> read_column_text(const std::vector<std::string>& lines,
                                        const std::string& name);

}  // namespace korva
