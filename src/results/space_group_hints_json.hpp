#pragma once
// The space-group hints of an answer as the JSON report and the screen
// give them.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "symmetry/space_group_hints.hpp"

namespace korva {

// Hints the JSON report lists (best first) and the screen line names.
inline constexpr std::size_t kJsonHints = 10;
inline constexpr std::size_t kScreenHints = 5;

// [{"symbol", "space_groups": [{"number", "symbol"}], "violations",
//   "violating_lines", "unobserved_allowed", "unobserved_weighted",
//   "evidence": [{"hkl_class", "absent_unobserved", "absent_near_observed",
//   "examples"}]}, ...]
nlohmann::json space_group_hints_json(const std::vector<SpaceGroupHint>& hints);

// " SPACE GROUP HINTS: P 1 21/c 1 (14); P 1 c 1 (7, 13); ...", or
// " SPACE GROUP HINTS: NONE" when every class has too many violations.
std::string space_group_hints_line(const std::vector<SpaceGroupHint>& hints);

}  // namespace korva
