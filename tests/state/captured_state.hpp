#pragma once
// A run state whose channels are set up as the program sets them, with the
// full listing, the condensed listing and the screen captured in memory.

#include <memory>
#include <sstream>

#include "state/run_state.hpp"

namespace korva::test_support {

struct CapturedState {
  std::unique_ptr<RunState> owner = std::make_unique<RunState>();
  RunState& s = *owner;
  std::ostringstream full, condensed, screen;

  CapturedState() {
    s.IIN = UNIT_INPUT;
    s.IOUT = UNIT_FULL;
    s.LIN(11) = UNIT_SCREEN;
    s.LIN(12) = UNIT_CONDENSED;
    s.io.attach_output(UNIT_FULL, &full);
    s.io.attach_output(UNIT_CONDENSED, &condensed);
    s.io.attach_output(UNIT_SCREEN, &screen);
  }
  CapturedState(const CapturedState&) = delete;
  CapturedState& operator=(const CapturedState&) = delete;

  // Forgets what was printed so far.
  void clear_output() {
    full.str("");
    condensed.str("");
    screen.str("");
  }
};

}  // namespace korva::test_support
