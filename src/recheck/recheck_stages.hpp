#pragma once
// The later stages of a recheck and what enters its pool. Every stage adds
// only a run's accepted cell (refined, M(20) of 20 or more): cells a run
// refined but did not accept are never candidates.
//   stage 3: eight triclinic runs (TRIC=1, the user's MERIT), each with one of
//            the observed lines 1..8 left out; when the user's card has no
//            TRIC=1, the choice after stage 2 is still doubtful (or there is
//            none), the complete list has at least 20 lines and the pool holds
//            no candidate of a system other than triclinic;
//   stage 4: one run in a larger volume (VOL = -4|VOL|, CEM at least 40,
//            MERIT=20, each within its keyword range), when the pool is still
//            empty after the stages before.

#include <span>
#include <vector>

#include "recheck/recheck_result.hpp"

namespace korva {

inline constexpr int kStageThreeLines = 20;     // observed lines stage 3 needs
inline constexpr int kStageThreeRuns = 8;       // lines 1..8 left out in turn
inline constexpr int kStageFourVolumeFactor = 4;
inline constexpr float kStageFourCem = 40.0f;

// The run's accepted cell when it is a candidate, else null.
const RefinedCell* accepted_candidate(const RecheckRun& run);

bool stage_three_due(bool tric_card, bool doubtful, int observed_lines,
                     std::span<const Candidate> pool);
bool stage_four_due(std::span<const Candidate> pool);

// The runs of stage 3 and stage 4, numbered from `first`.
std::vector<RecheckRun> stage_three_plan(int first);
RecheckRun stage_four_run(int number);

}  // namespace korva
