#pragma once
// The refinement log sorted by problem: the cells of each problem, its
// accepted cell and, when none was accepted, the best one listed. Shared by
// the JSON report and the fit plot so that both show the same cell.

#include <string>
#include <vector>

#include "refine/refinement_log.hpp"

namespace korva {

struct ProblemResults {
  const RefinementLog* log = nullptr;     // the log these were sorted from
  const ProblemRecord* problem = nullptr;  // null for a log without problem records
  std::vector<const RefinedCell*> cells;   // in the order refined
  const RefinedCell* accepted = nullptr;
  // The accepted cell, else the listed cell with the highest M(20) among
  // those within the NIX limit of unindexed lines (all cells when none is;
  // fewer unindexed lines, then the earlier one, on a tie); null without
  // cells.
  const RefinedCell* best = nullptr;
  const RecheckRecord* recheck = nullptr;  // the recheck of the problem, if one ran
  const ShortPatternRecord* short_pattern = nullptr;  // a run as a short pattern
};

std::vector<ProblemResults> results_by_problem(const RefinementLog& log);

// Lower-case name of a crystal-system code 1..6.
const char* crystal_system_name(int ISYM);

// One sentence on why the problem ended as it did.
std::string outcome_reason(const ProblemResults& r);

}  // namespace korva
