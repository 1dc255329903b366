#pragma once
// The later stages of a recheck and what enters its pool. Every stage adds
// a run's accepted cell (refined, M(20) of 20 or more), and a cell that
// passed on the working line list but failed on the complete list, when it
// has M(20) of 20 or more there; other cells a run refined are never
// candidates.
//   stage 3: eight triclinic runs (TRIC=1, the user's MERIT), each with one of
//            the observed lines 1..8 left out; when the user's card has no
//            TRIC=1, the choice after stage 2 is still doubtful (or there is
//            none), the complete list has at least 20 lines and the pool holds
//            no candidate of a system other than triclinic;
//   stage 4: one run in a larger volume (VOL = -4|VOL|, CEM at least 40,
//            MERIT=20, each within its keyword range), when the pool is still
//            empty after the stages before;
//   stage 5: the recheck again (its first run, then stages 1, 2 and 4; no
//            triclinic stage) on the same list with |VOL| at least 10000 (its sign kept) and CEM at
//            least 40, when the answer after stage 4 is none or doubtful; its
//            answer replaces the first when the first is none, or when it is
//            not doubtful and its M(20) is higher;
//   stage 6: the recheck again with MS1, MS2, MS3 at least 4, 5, 5 and
//            MONO=130 where the card has MONO=0, when the answer after stage 5
//            is none or a triclinic cell from a stage-3 run; its answer
//            replaces the first when it is of a higher system than triclinic
//            and not doubtful.

#include <span>
#include <vector>

#include "recheck/recheck_result.hpp"

namespace korva {

inline constexpr int kStageThreeLines = 20;     // observed lines stage 3 needs
inline constexpr int kStageThreeRuns = 8;       // lines 1..8 left out in turn
inline constexpr int kStageFourVolumeFactor = 4;
inline constexpr float kStageFourCem = 40.0f;
inline constexpr float kStageFiveVolume = 10000.0f;
inline constexpr float kStageFiveCem = 40.0f;
inline constexpr int kStageSixSums[3] = {4, 5, 5};  // MS1, MS2, MS3 at least
inline constexpr int kStageSixMono = 130;

// The run's accepted cell when it is a candidate, else null.
const RefinedCell* accepted_candidate(const RecheckRun& run);

// The cells of a run's log that passed on the working list and then failed
// on the complete list, refined there with M(20) of 20 or more: candidates
// judged on their complete-list figures. Positions in `cells`.
std::vector<int> failed_on_complete_list(const std::vector<RefinedCell>& cells);

bool stage_three_due(bool tric_card, bool doubtful, int observed_lines,
                     std::span<const Candidate> pool);
bool stage_four_due(std::span<const Candidate> pool);

// The change every run of stage 5 makes, and that of stage 6 on a card with
// the given MONO (MONO=130 only where it is 0).
CardChanges stage_five_change();
CardChanges stage_six_change(int card_mono);

// A candidate the answer may be replaced by or replace: its system, its
// doubt and M(20) on the complete list, and the stage of its run.
struct StageAnswer {
  bool any = false;  // false: no answer
  int ISYM = 0;
  bool doubtful = false;
  int M20 = 0;
  bool from_stage_three = false;
};
bool stage_five_due(const StageAnswer& answer);
bool stage_five_replaces(const StageAnswer& first, const StageAnswer& five);
bool stage_six_due(const StageAnswer& answer);
bool stage_six_replaces(const StageAnswer& six);

// A stage's run with the change of the recheck it runs in (stage 5 or 6)
// added; a larger CEM of the two stays.
CardChanges with_base(CardChanges c, const CardChanges& base);

// The runs of stage 3 and stage 4, numbered from `first`.
std::vector<RecheckRun> stage_three_plan(int first);
RecheckRun stage_four_run(int number);

}  // namespace korva
