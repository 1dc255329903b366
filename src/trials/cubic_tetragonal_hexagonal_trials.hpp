#pragma once
// Trials of the one- and two-parameter cells: cubic Q = X(h^2+k^2+l^2),
// tetragonal Q = X(h^2+k^2) + Y l^2, hexagonal Q = X(h^2+hk+k^2) + Y l^2.
// A cubic cell comes from one base line and one index triple, a tetragonal or
// hexagonal cell from a pair of base lines with a pair of triples. Admissible
// cells are scored with TETAL and those indexing at least IQ test lines are
// stored with LAGRA.

#include "state/run_state.hpp"
#include "trials/trial_common.hpp"

namespace korva {

// Solves for the trial parameters from the base-line values SKVA, SKVB and
// their triples. ISYM = 2 tetragonal, 4 hexagonal (two triples, X and Y);
// any other value uses the cubic form with the first triple only (Y is left
// untouched). ISOLV = 1 when X > XL (and, for two parameters, Y > YL),
// else 0; a singular pair of triples gives ISOLV = 0.
void EKVA(int IH1, int IK1, int IL1, int IH2, int IK2, int IL2, int ISYM, int& ISOLV, float SKVA,
          float SKVB, float& X, float& Y, float XL, float YL);

// The cubic test: base line 1, then base line 2, each with every triple
// h >= k >= l >= 0 within KHB, KKB, KLB, KSB.
void cubic_test(RunState& s, const TrialLimits& lim);

// The tetragonal (s.ISYM = 2) or hexagonal (s.ISYM = 4) test over the base-line
// pairs (1,2), (1,3), (2,3) with triples h >= k >= 0 within KHA, KKA, KLA, KSA.
void tetragonal_hexagonal_test(RunState& s, const TrialLimits& lim);

}  // namespace korva
