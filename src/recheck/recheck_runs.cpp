#include "recheck/recheck_runs.hpp"

#include <exception>
#include <memory>
#include <sstream>

#include "driver/problem_loop.hpp"
#include "input/input_error.hpp"
#include "state/channels.hpp"
#include "state/run_state.hpp"

namespace korva {

namespace {

struct StageOneRun {
  bool two_volume;
  bool double_tolerances;
};

// Rules as data: the changes of stage one, in run order.
constexpr StageOneRun kStageOne[] = {
    {true, false},  // the two-volume mode, ending with the triclinic trials
    {false, true},  // tolerances doubled
};

}  // namespace

std::vector<RecheckRun> recheck_plan(int observed_lines) {
  std::vector<RecheckRun> runs;
  for (const StageOneRun& r : kStageOne) {
    RecheckRun run;
    run.number = static_cast<int>(runs.size()) + 1;
    run.stage = 1;
    run.change.two_volume = r.two_volume;
    run.change.double_tolerances = r.double_tolerances;
    run.change.merit = kRecheckMerit;
    runs.push_back(run);
  }
  // Guard: a problem with fewer than eight lines gets one run per line.
  for (int k = 1; k <= kLeftOutLines && k <= observed_lines; ++k) {
    RecheckRun run;
    run.number = static_cast<int>(runs.size()) + 1;
    run.stage = 2;
    run.change.omit_line = k;
    runs.push_back(run);
  }
  return runs;
}

void execute_run(const std::string& problem_text, const std::string& input_name, RecheckRun& run,
                 std::stop_token stop, int lines_before) {
  auto state = std::make_unique<RunState>();
  RunState& s = *state;
  std::istringstream input(problem_text);
  std::ostringstream full;
  s.REV(15) = 0.0f;
  GET_USED_CPU_TIME(s.REV(15));
  s.REV(16) = 0.0f;
  s.IIN = UNIT_INPUT;
  s.IOUT = UNIT_FULL;
  s.LIN(12) = UNIT_CONDENSED;  // nothing attached: the condensed listing is not kept
  s.LIN(11) = UNIT_SCREEN;     // nor the screen
  s.io.attach_input(s.IIN, &input, input_name, lines_before);
  s.io.attach_output(s.IOUT, &full);
  s.card_changes = &run.change;
  s.refinement_log = &run.log;
  try {
    run.finished = run_problem(s, stop);
  } catch (const FatalStop& e) {
    run.error = e.what();
  } catch (const std::exception& e) {
    // Guard: whatever ends one run early ends only that run; a thread of the
    // pool never lets an exception out.
    run.error = e.what();
  }
  run.full_listing = full.str();
  run.accepted = -1;
  for (std::size_t i = 0; i < run.log.cells.size(); ++i) {
    if (run.log.cells[i].accepted) run.accepted = static_cast<int>(i);
  }
}

}  // namespace korva
