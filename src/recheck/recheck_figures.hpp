#pragma once
// Figures of a candidate cell recomputed on the problem's complete line list
// with the user's tolerances, whatever run the cell came from.

#include <memory>
#include <vector>

#include "recheck/recheck_result.hpp"
#include "state/run_state.hpp"

namespace korva {

// A copy of the problem's run state with the complete line list (before the
// screening) in T1 and the cell's form in A11..A23, ISYM. Only the full and
// condensed listings stay attached.
std::unique_ptr<RunState> reference_state(const RunState& problem, const RefinedCell& cell);

// The same with the complete list replaced by `list` (sin^2 theta of the
// same lines as corrected by a trial zero), when it is not empty.
std::unique_ptr<RunState> reference_state(const RunState& problem, const RefinedCell& cell,
                                          const std::vector<float>& list);

// U, eps, N20, M over the first 20 observed lines (all lines when there are
// fewer), the volume, and the M(20) and first unindexed line of the cell's
// indexed-line table on the complete list.
CellFigures figures_on_complete_list(const RunState& problem, const RefinedCell& cell);

}  // namespace korva
