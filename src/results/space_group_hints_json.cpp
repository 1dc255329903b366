/*
 * Turns a list of space-group hints into a JSON array for the report and into one line of text for
 * the screen. Both walk the list from the front and stop at their own limit, so the caller must
 * pass the hints already ranked; nothing in the output tells that later ones were cut.
 */
#include "results/space_group_hints_json.hpp"

#include <cmath>

namespace korva {

using nlohmann::json;

json space_group_hints_json(const std::vector<SpaceGroupHint>& hints) {
  json out = json::array();
  for (std::size_t i = 0; i < hints.size() && i < kJsonHints; ++i) {
    const SpaceGroupHint& h = hints[i];
    json groups = json::array();
    // Pairs that start with a string become a JSON object, while the three bare integers of an
    // example below become an array such as [0, 0, 1].
    for (const GroupInSetting& g : h.groups) groups.push_back({{"number", g.number}, {"symbol", g.symbol}});
    json evidence = json::array();
    for (const HintEvidence& e : h.evidence) {
      json examples = json::array();
      for (const Hkl& x : e.examples) examples.push_back({x[0], x[1], x[2]});
      evidence.push_back({{"hkl_class", e.hkl_class},
                          {"absent_unobserved", e.absent_unobserved},
                          {"absent_near_observed", e.absent_near_observed},
                          {"examples", examples}});
    }
    // The weighted count is rounded to three decimals: 2.34567 is written as 2.346.
    out.push_back({{"symbol", h.symbol},
                   {"space_groups", groups},
                   {"violations", h.violations},
                   {"violating_lines", h.violating_lines},
                   {"unobserved_allowed", h.unobserved_allowed},
                   {"unobserved_weighted", std::round(h.unobserved_weighted * 1000.0) / 1000.0},
                   {"evidence", evidence}});
  }
  return out;
}

std::string space_group_hints_line(const std::vector<SpaceGroupHint>& hints) {
  std::string t = " SPACE GROUP HINTS: ";
  // The JSON form of an empty list is an empty array instead.
  if (hints.empty()) return t + "NONE";
  for (std::size_t i = 0; i < hints.size() && i < kScreenHints; ++i) {
    if (i > 0) t += "; ";
    t += hints[i].symbol + " (";
    for (std::size_t k = 0; k < hints[i].groups.size(); ++k) {
      t += (k > 0 ? ", " : "") + std::to_string(hints[i].groups[k].number);
    }
    t += ")";
  }
  return t;
}

}  // namespace korva
