#pragma once
// The peaks found in a profile as a table for the screen (--peaks-only).

#include <string>

namespace korva {

struct ProfileRun;

std::string peak_table_text(const ProfileRun& run);

}  // namespace korva
