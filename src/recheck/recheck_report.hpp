#pragma once
// The recheck section of the listings and the screen lines of a recheck.

#include <string>

#include "recheck/recheck_result.hpp"
#include "state/run_state.hpp"

namespace korva {

// What a run changed, e.g. "VOL=-|VOL|, MERIT=20" or "LINE  3 LEFT OUT".
std::string change_text(const CardChanges& c);

// Why run 0 was doubtful, e.g. "M(20) OF THE ACCEPTED CELL   25 < 30".
std::string doubt_text(const DoubtVerdict& v);

// Crystal-system name of ISYM.
const char* system_name(int ISYM);

// The recheck section, to both listings: one line per run, the candidate
// table, the choice with its reason, and the chosen cell refined and listed
// on the complete line list. The full listing then gets each run's own full
// listing under a heading line. `problem` is the state of the problem as
// given (run 0), whose listings receive the section.
void print_recheck_section(RunState& problem, const RecheckResult& r);

// The zero of a 2-theta list when the recheck had nothing to check: the
// estimate and the zero refined with the accepted cell, as a short section.
void print_zero_section(RunState& problem, const RecheckResult& r);

}  // namespace korva
