#include "trials/trial_driver.hpp"

#include "trials/count_line_slots.hpp"
#include "trials/cubic_tetragonal_hexagonal_trials.hpp"
#include "trials/monoclinic_trials.hpp"
#include "trials/orthorhombic_trials.hpp"
#include "trials/trial_common.hpp"
#include "trials/triclinic_trials.hpp"

namespace korva {

// One trial call: sets the limits of this call from the volume range and the
// input edge limit, runs the group chosen by the triclinic stage LIN(8) or
// else by ISYM, and leaves the number of stored cells in MRA for the review.
void TREOB(RunState& s) {
  s.VOL = s.ICV == 2 ? s.CVOL2 : s.CVOL1;
  s.VTEST = s.VSK / (s.VOL * s.VOL);
  // The hexagonal test rescales XL; every call starts again from the input value.
  s.XL = s.REV(12);

  // The triclinic forms of this call all meet the same lines, bound and
  // tolerances: their counter keeps its tables here.
  CountTables count_tables;
  TrialLimits lim = trial_limits(s);
  lim.count_tables = &count_tables;

  if (s.LIN(8) == 2 || s.LIN(8) == 3) {
    triclinic_test(s, lim);
  } else {
    switch (s.ISYM) {
      case 2:
      case 4:
        tetragonal_hexagonal_test(s, lim);
        break;
      case 3:
        orthorhombic_test(s, lim);
        break;
      case 5:
        monoclinic_test(s, lim);
        break;
      default:
        cubic_test(s, lim);
        break;
    }
  }

  // Common exit of every group.
  s.IGOT = 0;
  s.MRA = s.ID;
}

}  // namespace korva
