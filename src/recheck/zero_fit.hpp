#pragma once
// The zero refined with the answer's cell after a recheck.

#include <vector>

#include "recheck/recheck_result.hpp"
#include "state/run_state.hpp"

namespace korva {

// For a 2-theta (theta) list with ZEROFIT=1: the recheck's chosen cell, else
// run 0's accepted cell (`cells`) when run 0 was not doubtful; nothing
// without a cell. Makes the estimate when the recheck did not need it.
void fit_zero(const RunState& s, const std::vector<RefinedCell>& cells, RecheckResult& r);

}  // namespace korva
