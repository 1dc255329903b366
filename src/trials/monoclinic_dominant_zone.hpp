#pragma once
// The monoclinic dominant-zone search: trial cells for patterns whose
// low-angle lines all lie in one zone. Zones are solved from the three lowest
// lines and checked on lines 4 to 6, then completed to monoclinic forms from
// the first lines the zone cannot index; forms that index at least IQ test
// lines go to the monoclinic store LAGRM.

#include "state/run_state.hpp"
#include "trials/trial_common.hpp"
#include "trials/zone_lists.hpp"

namespace korva {

// One dominant-zone pass with the limits of the trial call (MONO positive
// for the duration of the call, store emptied by the caller). Counts
// accepted forms in LIN(6).
void TWODIM(RunState& s, const TrialLimits& lim);

// The two stages of TWODIM.

// Zone stage: zones P1 h^2 + P2 l^2 + P3 hl solved from lines 1..3 for every
// assignment of small (h, l) pairs, with P3 = 0 for a cross term up to D2 and
// a cross term below -D2 rejected, that also index lines 4..6; offered to the
// ranked list. Reads T1(1..6).
void monoclinic_zone_stage(RunState& s, ZoneList& zones);

// How a listed zone was completed.
enum class ZoneCompletion {
  None,         // too few unindexed lines above line 6: " INDEX RETURNED AS ZERO."
  Rectangular,  // twice: as hk0 with the third axis on l, as 0kl with it on h
  Oblique,      // as h0l with b* perpendicular, from the first unindexed line
};

// Completion stage of one listed zone (A1 >= A2, cross term A3): each
// accepted form is counted in LIN(6) and offered to LAGRM.
ZoneCompletion complete_monoclinic_zone(RunState& s, const TrialLimits& lim, float A1, float A2,
                                        float A3);

}  // namespace korva
