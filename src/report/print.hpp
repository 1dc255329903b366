#pragma once
// Routing of report lines to the units held in the run state.

#include "report/line.hpp"
#include "state/run_state.hpp"

namespace korva {

// Full listing, then condensed listing (the usual route of a report line).
inline void to_listings(RunState& s, const Line& line) {
  s.io.put(s.IOUT, line);
  s.io.put(s.LIN(12), line);
}

// Screen only.
inline void to_screen(RunState& s, const Line& line) { s.io.put(s.LIN(11), line); }

// Full listing only.
inline void to_full(RunState& s, const Line& line) { s.io.put(s.IOUT, line); }

// Condensed listing only.
inline void to_condensed(RunState& s, const Line& line) { s.io.put(s.LIN(12), line); }

}  // namespace korva
