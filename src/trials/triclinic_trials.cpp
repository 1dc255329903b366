#include "trials/triclinic_trials.hpp"

#include "report/print.hpp"

namespace korva {

// Only the stage bookkeeping is in place: the dominant-zone search and the
// line-combination search are not built yet, so both stages store nothing.
// The flags still move through the stages as the searches leave them, so the
// outcome review announces the end of each stage and the trials end.
void triclinic_test(RunState& s, const TrialLimits& lim) {
  (void)lim;
  if (s.LIN(8) == 2 && s.LIN(21) != 2 && s.LIN(21) != 3) {
    // Stage 1: the dominant-zone search.
    print_trial_heading(s, " ** TRICLINIC TEST ***************** MAX. VOLUME=");
    s.ISYM = 6;
    s.ID = 0;
    s.ISTP = 0;
    s.VREL = s.VOL;  // a volume here, not a reciprocal measure
    s.VSUM = 0.0f;
    s.IVOL = 0;
    // The dominant-zone search (SHORTY) is called here.
    s.LIN(16) = 0;
    s.LIN(8) = 2;
    s.LIN(21) = 2;
    return;
  }
  if (s.LIN(8) == 2 && s.LIN(21) == 2) {
    // Stage 2: start of the line-combination search.
    s.LIN(21) = 3;
    s.LIN(8) = 3;
    s.ISTP = 0;
    s.ID = 0;
    s.ISYM = 6;
    s.VREL = s.VOL;
    s.VSUM = 0.0f;
    s.IVOL = 0;
  }
  // The line-combination search starts (stage 2) or resumes (LIN(8) = 3)
  // here; with every assignment done it leaves LIN(16) = 0.
  s.LIN(16) = 0;
}

}  // namespace korva
