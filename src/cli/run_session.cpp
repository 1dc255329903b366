/*
 * Runs the problems of one input with the session's streams attached to a fresh run state. A hook
 * around each problem does the recheck and prints the answer, reading the log kept for the run. A
 * fatal stop is caught here and written to both listings and the error stream; a run that gets
 * through counts as good only if both listings took what was written.
 */
#include "cli/run_session.hpp"

#include <istream>
#include <memory>
#include <optional>
#include <ostream>

#include "cli/screen_notices.hpp"
#include "common/files.hpp"
#include "driver/problem_loop.hpp"
#include "input/input_error.hpp"
#include "recheck/recheck_hook.hpp"
#include "refine/refinement_log.hpp"
#include "results/answer_space_groups.hpp"
#include "results/final_answer.hpp"
#include "results/problem_results.hpp"
#include "results/space_group_hints_json.hpp"
#include "state/run_state.hpp"

namespace korva {

namespace {

// The recheck around each problem, then the problem's answer on one screen
// line after its own screen lines, and the space-group hints of its cell.
class AnswerHook : public ProblemHook {
 public:
  AnswerHook(std::ostream& screen, const LineIntensities* intensity)
      : screen_(screen), intensity_(intensity) {}
  void before_problem(RunState& s) override { recheck_.before_problem(s); }
  void after_problem(RunState& s) override {
    // The recheck finishes first, because the answer below is read from the log and has to take
    // its outcome into account.
    recheck_.after_problem(s);
    if (s.refinement_log == nullptr) return;
    const std::vector<ProblemResults> results = results_by_problem(*s.refinement_log);
    if (results.empty()) return;
    // The log is kept over the whole session, so the last entry is the problem that has just
    // ended.
    const FinalAnswer answer = final_answer(results.back());
    screen_ << answer_line(answer) << '\n';
    if (answer.cell == nullptr) return;
    const LineIntensities none;
    screen_ << space_group_hints_line(answer_space_group_hints(
                   results.back(), answer, intensity_ != nullptr ? *intensity_ : none))
            << '\n';
  }

 private:
  std::ostream& screen_;
  const LineIntensities* intensity_;
  RecheckHook recheck_;
};

}  // namespace

int run_session(Session& session, std::string* stop_message) {
  auto state = std::make_unique<RunState>();
  RunState& s = *state;
  s.REV(15) = 0.0f;
  GET_USED_CPU_TIME(s.REV(15));
  s.REV(16) = 0.0f;
  s.IIN = UNIT_INPUT;
  s.IOUT = UNIT_FULL;
  s.LIN(12) = UNIT_CONDENSED;
  s.LIN(11) = UNIT_SCREEN;
  // The answer lines need the cells and the recheck of each problem: a log
  // of the session's own when the caller attached none.
  RefinementLog own_log;
  s.refinement_log = session.log != nullptr ? session.log : &own_log;
  s.work_pool = session.threads;

  s.io.attach_input(s.IIN, &session.input, session.input_name);
  s.io.attach_output(s.IOUT, &session.full);
  s.io.attach_output(UNIT_CONDENSED, &session.condensed);
  // The filter lives in this frame because s.io and the hook use it through the reference screen
  // while the problems run. With classic_notices set it stays empty and the session's screen is
  // used directly.
  std::optional<NoticeFilter> filtered;
  if (!session.classic_notices) filtered.emplace(session.screen);
  std::ostream& screen = filtered ? *filtered : session.screen;
  s.io.attach_output(UNIT_SCREEN, &screen);
  s.io.attach_output(UNIT_ERRORS, &session.errors);

  AnswerHook answers(screen, session.intensity);  // ends before the state it watches
  try {
    run_problems(s, &answers);
  } catch (const FatalStop& stop) {
    // The listings get the message alone; the advice goes only to the error stream and
    // stop_message.
    const std::string message = session.restate ? session.restate(stop.what()) : stop.what();
    const std::string line = " **ERROR** " + message;
    session.full << line << '\n';
    session.condensed << line << '\n';
    session.errors << "korva90: " << message << stop.advice() << '\n';
    if (stop_message != nullptr) *stop_message = message + stop.advice();
    return 1;
  }
  // Flushed before the test, since a full disk may show only when buffered text is written out.
  session.full.flush();
  session.condensed.flush();
  if (!session.full || !session.condensed) {
    const std::string named = session.listing_failure ? session.listing_failure() : "";
    session.errors << "korva90: " << (named.empty() ? "writing a listing failed (disk full?)" : named)
                   << '\n';
    if (stop_message != nullptr) *stop_message = named.empty() ? "writing a listing failed" : named;
    return 1;
  }
  return 0;
}

std::function<std::string()> listing_failure(const OutputFile& full, const std::string& full_name,
                                             const OutputFile& condensed,
                                             const std::string& condensed_name) {
  // All four are captured by reference, so the files and the names must outlive the returned
  // function. It looks at the files when it is called, not when it is made, and names the full
  // listing first if both failed.
  return [&full, &full_name, &condensed, &condensed_name]() -> std::string {
    if (const std::string why = full.failure(); !why.empty())
      return "cannot write the full listing \"" + full_name + "\": " + why;
    if (const std::string why = condensed.failure(); !why.empty())
      return "cannot write the condensed listing \"" + condensed_name + "\": " + why;
    return {};
  };
}

}  // namespace korva
