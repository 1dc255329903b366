#include "trials/monoclinic_trials.hpp"

#include "report/print.hpp"

namespace korva {

namespace {

// End of the monoclinic test: no general line sets remain (MG = 0). In the
// two-volume mode the driver is then asked for a second monoclinic pass with
// the full volume (IREM = 2).
void end_monoclinic_test(RunState& s) {
  s.MG = 0;
  if (s.IVRA == 1 && s.IREM == 1) s.IREM = 2;
}

// The (020)-search of pass 1 with its heading and end line. Not built yet: it
// tries no cell and stores nothing. Returns NFLGA: 1 when a stored cell
// indexed all or all but one test line (the call then ends so that it is
// refined first), else 0.
int search_020(RunState& s, const TrialLimits& lim) {
  (void)s;
  (void)lim;
  return 0;
}

// The dominant-zone search of pass 2 (TWODIM, with MONO positive). Not built
// yet: it stores nothing.
void dominant_zone_pass(RunState& s) { (void)s; }

// The general test of passes 3 and later; `start` is true on the first call
// (NU was 0), which prints its line-set and limit lines first. Returns true
// when the line sets are exhausted (NU back at 0). Not built yet: it tries no
// set and reports the sets exhausted at once.
bool general_test(RunState& s, const TrialLimits& lim, bool start) {
  (void)lim;
  (void)start;
  s.NU = 0;
  return true;
}

}  // namespace

void monoclinic_test(RunState& s, const TrialLimits& lim) {
  s.ID = 0;
  s.LIN(15) = s.LIN(15) + 1;

  if (s.LIN(15) == 1) {
    // Pass 1. A new sequence of passes has no general line set under way: a
    // set counter left by a test that an accepted cell cut short (in an
    // earlier problem) would otherwise resume that test in mid-list.
    s.NU = 0;
    if (s.MONO != 0) {
      print_trial_heading(s, " ** MONOCLINIC TEST **************** MAX. VOLUME=");
      to_listings(s, Line() << " MAX BETA ALLOWED=" << I(5, s.MONO) << " DEG.");
      s.VREL = s.VSK / (s.VOL * s.VOL);
      s.VSUM = 0.0f;
      s.IVOL = 0;
      if (s.MONO > 0 && search_020(s, lim) == 1) return;
    }
    s.LIN(15) = s.LIN(15) + 1;
  }

  if (s.LIN(15) == 2) {
    // Pass 2.
    if (s.MONO == 0) {
      end_monoclinic_test(s);
      return;
    }
    const bool negative = s.MONO < 0;
    if (negative) s.MONO = -s.MONO;
    if (s.LIN(9) != 0) {
      dominant_zone_pass(s);
      if (negative) s.MONO = -s.MONO;
      s.LIN(9) = 0;  // the dominant-zone search runs once per pass sequence
      return;
    }
    s.LIN(15) = s.LIN(15) + 1;  // straight on with the general test, MONO kept positive
  }

  // Passes 3 and later: the general test, one line set per call when MG != 0.
  if (s.MONO <= 0) {
    end_monoclinic_test(s);
    return;
  }
  bool start = false;
  if (s.NU <= 0) {
    s.NU = 1;
    start = true;
  }
  if (general_test(s, lim, start)) end_monoclinic_test(s);
}

}  // namespace korva
