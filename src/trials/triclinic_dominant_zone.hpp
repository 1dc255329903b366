#pragma once
// The triclinic dominant-zone search: zones solved from the three lowest
// lines, ranked by their mesh, each completed to a general form from the
// first lines it cannot index; admissible cells that index at least IQ test
// lines go to the triclinic store STORE.

#include "state/fixed_array.hpp"
#include "state/run_state.hpp"
#include "trials/trial_common.hpp"
#include "trials/zone_lists.hpp"

namespace korva {

// One dominant-zone stage of the triclinic test with the limits of the
// trial call. Counts accepted cells in LIN(7).
void SHORTY(RunState& s, const TrialLimits& lim);

// Triclinic index triples covering each pair +-(h, k, l) once: l from its
// start up to ILM, then k = 0, 1, -1, 2, -2 .. (negative k only for l > 0),
// then h = 0, 1, -1, 2, -2 .. (h = 0 and negative h only for (k, l) !=
// (0, 0)), with h^2 + k^2 + l^2 <= ISUML. Start with ISLUT = 0: KIND = 0
// delivers (0, 0, 1) first (layer l = 1 onwards), KIND != 0 starts at the
// layer l = 0. ISLUT = 0 when exhausted.
void GTHKL(int IHM, int IKM, int ILM, int KIND, int ISUML, int& ISLUT, int& IH, int& IK, int& IL);

// Partial-form screen: the first line among IFIRST..ILAST that no triple of
// GTHKL(3, 3, 1, 1, 10) indexes, or 0. ITYPE 1 leaves A13 open (triples with
// h*l != 0 skipped, A23 k l counted), ITYPE 2 leaves A23 open (k*l != 0
// skipped, A13 h l counted). Tolerance D1 up to SSQTL, D2 above.
int ILOC(const FVec<float, 100>& T1, float A11, float A22, float A33, float A12, float A13,
         float A23, int IFIRST, int ILAST, float D1, float D2, float SSQTL, int ITYPE);

// The two stages of SHORTY.

// Zone stage: zones P1 h^2 + P2 l^2 + P3 hl solved from lines 1..3 for every
// assignment of small (h, l) pairs, a cross term up to D1 set to 0, offered
// to the ranked list. Reads T1(1..3).
void triclinic_zone_stage(RunState& s, ZoneList& zones);

// Completion stage of one listed zone taken as hk0 (A11 = A1, A22 = A2,
// A12 = A3): A33, A13, A23 from the first three lines above line 3 that it
// cannot index, given indices (h, k, 1). Returns false when it printed
// " INDEX RETURNED AS ZERO".
bool complete_triclinic_zone(RunState& s, const TrialLimits& lim, float A1, float A2, float A3);

// Evaluation of the form A11..A23 of the run state: cell constants within
// the volume limit VREL and the edge limit, density, line count, volume
// bookkeeping, report line and store.
void evaluate_triclinic_form(RunState& s, const TrialLimits& lim);

}  // namespace korva
