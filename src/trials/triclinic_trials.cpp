#include "trials/triclinic_trials.hpp"

#include "report/print.hpp"
#include "trials/triclinic_dominant_zone.hpp"
#include "trials/triclinic_line_combinations.hpp"

namespace korva {

namespace {

// Both stages start with an empty store and the volume limit at VOL (a
// volume here, not a reciprocal measure).
void start_stage(RunState& s) {
  s.ISYM = 6;
  s.ID = 0;
  s.ISTP = 0;  // the assignment enumerator starts afresh
  s.VREL = s.VOL;
  s.VSUM = 0.0f;
  s.IVOL = 0;
}

}  // namespace

void triclinic_test(RunState& s, const TrialLimits& lim) {
  if (s.LIN(8) == 2 && s.LIN(21) != 2 && s.LIN(21) != 3) {
    // Stage 1: the dominant-zone search.
    print_trial_heading(s, " ** TRICLINIC TEST ***************** MAX. VOLUME=");
    start_stage(s);
    SHORTY(s, lim);
    s.LIN(16) = 0;
    s.LIN(8) = 2;
    s.LIN(21) = 2;  // the line-combination search comes next
    return;
  }
  if (s.LIN(8) == 2 && s.LIN(21) == 2) {
    // Stage 2: start of the line-combination search, from a cleared system.
    s.LIN(21) = 3;
    s.LIN(8) = 3;
    start_stage(s);
    for (int j = 1; j <= 5; ++j) {
      for (int i = 1; i <= 5; ++i) {
        s.AA(i, j) = 0.0f;
        s.AAA(i, j) = 0.0f;
      }
      s.BB(j) = 0.0f;
      s.BBB(j) = 0.0f;
    }
    line_combination_search(s, lim, true);
    return;
  }
  // LIN(8) = 3: resume after an interruption with the next line combination.
  line_combination_search(s, lim, false);
}

}  // namespace korva
