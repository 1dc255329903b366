#include "recheck/recheck_stages.hpp"

#include "recheck/recheck_runs.hpp"

namespace korva {

namespace {
constexpr int kTriclinic = 6;  // ISYM of a triclinic cell
}  // namespace

const RefinedCell* accepted_candidate(const RecheckRun& run) {
  if (run.accepted < 0 || static_cast<std::size_t>(run.accepted) >= run.log.cells.size()) {
    return nullptr;
  }
  const RefinedCell& c = run.log.cells[static_cast<std::size_t>(run.accepted)];
  return c.refined && c.M20 >= kRecheckMerit ? &c : nullptr;
}

bool stage_three_due(bool tric_card, bool doubtful, int observed_lines,
                     std::span<const Candidate> pool) {
  if (tric_card || !doubtful || observed_lines < kStageThreeLines) return false;
  for (const Candidate& c : pool) {
    if (c.cell.ISYM != kTriclinic) return false;
  }
  return true;
}

bool stage_four_due(std::span<const Candidate> pool) { return pool.empty(); }

std::vector<RecheckRun> stage_three_plan(int first) {
  std::vector<RecheckRun> runs;
  for (int k = 1; k <= kStageThreeRuns; ++k) {
    RecheckRun run;
    run.number = first + k - 1;
    run.stage = 3;
    run.change.triclinic = true;
    run.change.omit_line = k;
    runs.push_back(run);
  }
  return runs;
}

RecheckRun stage_four_run(int number) {
  RecheckRun run;
  run.number = number;
  run.stage = 4;
  run.change.volume_factor = kStageFourVolumeFactor;
  run.change.cem_at_least = kStageFourCem;
  run.change.merit = kRecheckMerit;
  return run;
}

CardChanges stage_five_change() {
  CardChanges c;
  c.vol_at_least = kStageFiveVolume;
  c.cem_at_least = kStageFiveCem;
  return c;
}

CardChanges stage_six_change(int card_mono) {
  CardChanges c;
  for (int i = 0; i < 3; ++i) c.ms_at_least[i] = kStageSixSums[i];
  if (card_mono == 0) c.mono_if_none = kStageSixMono;
  return c;
}

bool stage_five_due(const StageAnswer& answer) { return !answer.any || answer.doubtful; }

bool stage_five_replaces(const StageAnswer& first, const StageAnswer& five) {
  if (!five.any) return false;
  return !first.any || (!five.doubtful && five.M20 > first.M20);
}

bool stage_six_due(const StageAnswer& answer) {
  return !answer.any || (answer.ISYM == kTriclinic && answer.from_stage_three);
}

bool stage_six_replaces(const StageAnswer& six) {
  return six.any && six.ISYM < kTriclinic && !six.doubtful;
}

CardChanges with_base(CardChanges c, const CardChanges& base) {
  c.vol_at_least = base.vol_at_least;
  for (int i = 0; i < 3; ++i) c.ms_at_least[i] = base.ms_at_least[i];
  c.mono_if_none = base.mono_if_none;
  if (base.cem_at_least > c.cem_at_least) c.cem_at_least = base.cem_at_least;
  return c;
}

}  // namespace korva
