#pragma once
#include "reduce/cell_reduction.hpp"
#include "refine/refinement_log.hpp"
#include "state/run_state.hpp"

namespace korva {

// Refines, lists and judges the candidate in A11..A23 (ISYM, INR = 3); an
// accepted cell is refined again on the complete line list. Leaves its
// verdict in LIN(3): 1 go on with the next stored solution, 2 a solution was
// accepted (IQU = 1 as well; the complete line list then stays in T1).
void TREOD(RunState& s);

// Refines the form A11..A23 (ISYM) from its coefficients on the lines in T1
// and prints the cycles, the cell with its standard deviations and the
// indexed-line table to both listings, as an accepted cell is shown in the
// condensed listing; a monoclinic or triclinic cell is reduced as well. The
// cell is not judged and no verdict is set (used for the cell a recheck
// chose). A log attached to the state gets the cell as listed.
void list_chosen_cell(RunState& s);

// What a reduction found, as the log records it for an accepted cell.
ReductionRecord reduction_record(const ReductionOutcome& out);

}  // namespace korva
