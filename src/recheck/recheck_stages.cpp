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
  // The result points into run.log.cells and lasts only while that vector is unchanged.
  const RefinedCell& c = run.log.cells[static_cast<std::size_t>(run.accepted)];
  return c.refined && c.M20 >= kRecheckMerit ? &c : nullptr;
}

std::vector<int> failed_on_complete_list(const std::vector<RefinedCell>& cells) {
  std::vector<int> out;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const RefinedCell& c = cells[i];
    // Guard: a cell is judged on the complete list only after it passed on
    // the working list, so such a cell that was not accepted failed there,
    // unless it was tried next in a higher symmetry (the next cell is on the
    // complete list too); after a failure the trials go on on the working list.
    const bool next_on_complete = i + 1 < cells.size() && cells[i + 1].complete_list;
    if (c.complete_list && !c.accepted && !next_on_complete && c.refined && c.M20 >= kRecheckMerit) {
      out.push_back(static_cast<int>(i));
    }
  }
  return out;
}

bool stage_three_due(bool tric_card, bool doubtful, int observed_lines,
                     std::span<const Candidate> pool) {
  if (tric_card || !doubtful || observed_lines < kStageThreeLines) return false;
  // An empty pool passes this test as well.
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
    // With `first` 11 the runs are numbered 11 to 18.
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
