#pragma once
// Trials of the orthorhombic cell Q = X h^2 + Y k^2 + Z l^2, two searches in
// one call: the dominant-zone search (lines 1 and 2 in the hk0 zone, lines 3
// and 4 checked to lie there too, Z from the first line outside the zone) and
// the main search over fixed sets of three base lines. Admissible cells are
// scored with ORTAL and stored with LAGRA.

#include "state/run_state.hpp"
#include "trials/trial_common.hpp"

namespace korva {

// Next base-line set of the main search. The caller starts with NU = 1; each
// call sets IS1, IS2, IS3 and advances NU, or sets NU = 0 at the end of the
// list. ISC != 0 puts line ISC first in the first three sets.
void SEL(int& IS1, int& IS2, int& IS3, int& NU, int ISC);

// X and Y of the hk0 zone from two lines with index pairs (h1, k1), (h2, k2).
// ISOLV = 1 when the pairs are independent and X > XL and Y > XL, else 0.
void ORTSH(int IH1, int IK1, int IH2, int IK2, int& ISOLV, float SQ1, float SQ2, float& X,
           float& Y, float XL);

// The products ORT keeps from one call to the next: those that involve only
// line one, and those of lines one and two (among them the integer 2x2
// minors of the index matrix). The caller owns them, one per search.
struct OrtProducts {
  float S2A1 = 0.0f, S2B1 = 0.0f, S2C1 = 0.0f;  // SKVB times line one's h^2, k^2, l^2
  int M1 = 0, M2 = 0, M3 = 0;                   // minors of rows one and two
  float U = 0.0f, V = 0.0f, W = 0.0f;           // the same minors with the sin^2 theta column
};

// X, Y, Z from three lines and their triples by Cramer's rule, the integer
// determinant expanded along the third row. ISOLV = 1 when the determinant is
// nonzero and X, Y, Z (tested in that order) all exceed XL. IO1 = 1 (line
// one's triple changed) or IO2 = 1 (line two's) makes ORT recompute the
// products kept in P; ORT clears both flags.
void ORT(int IH1, int IK1, int IL1, int IH2, int IK2, int IL2, int IH3, int IK3, int IL3, int& ISOLV,
         float SKVA, float SKVB, float SKVC, float& X, float& Y, float& Z, int& IO1, int& IO2,
         float XL, OrtProducts& P);

// The orthorhombic test (s.ISYM = 3).
void orthorhombic_test(RunState& s, const TrialLimits& lim);

}  // namespace korva
