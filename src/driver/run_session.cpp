/*
 * Runs the problems of one input on a fresh RunState whose numbered units are tied to the caller's
 * streams. A FatalStop or a listing that could not be written becomes a message and the return
 * value 1, while other exceptions pass through. The path comparison used for refusing overwrites
 * also lives here.
 */
#include "driver/run_session.hpp"

#include <filesystem>
#include <istream>
#include <memory>
#include <ostream>
#include <system_error>

#include "driver/problem_loop.hpp"
#include "input/input_error.hpp"
#include "state/run_state.hpp"

namespace korva {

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
  s.refinement_log = session.log;

  s.io.attach_input(s.IIN, &session.input, session.input_name);
  s.io.attach_output(s.IOUT, &session.full);
  s.io.attach_output(UNIT_CONDENSED, &session.condensed);
  s.io.attach_output(UNIT_SCREEN, &session.screen);
  s.io.attach_output(UNIT_ERRORS, &session.errors);

  try {
    run_problems(s);
  } catch (const FatalStop& stop) {
    // The restate hook is optional; without it the text of the stop is used unchanged.
    const std::string message = session.restate ? session.restate(stop.what()) : stop.what();
    const std::string line = " **ERROR** " + message;
    session.full << line << '\n';
    session.condensed << line << '\n';
    session.errors << "korva90: " << message << '\n';
    if (stop_message != nullptr) *stop_message = message;
    return 1;
  }
  // Flushing brings out errors still held back by buffering, such as a full disk, before the
  // stream states are tested.
  session.full.flush();
  session.condensed.flush();
  if (!session.full || !session.condensed) {
    session.errors << "korva90: writing a listing failed (disk full?)\n";
    if (stop_message != nullptr) *stop_message = "writing a listing failed";
    return 1;
  }
  return 0;
}

bool same_path(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec)) {
    return std::filesystem::equivalent(a, b, ec);
  }
  // At least one path does not exist yet, so the names are compared after normalizing:
  // "out/../a.txt" and "a.txt" come out equal.
  const auto pa = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ec), ec);
  const auto pb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, ec), ec);
  return pa == pb;
}

}  // namespace korva
