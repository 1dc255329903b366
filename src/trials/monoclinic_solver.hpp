#pragma once
// Building blocks of the general monoclinic test: the base-line sets SELE,
// the index-order filter IMP and the four-line solution MOC of
// X h^2 + Y k^2 + Z l^2 + U hl = sin^2 theta.

#include "state/fixed_array.hpp"
#include "state/run_state.hpp"

namespace korva {

// Next general base-line set (IS1..IS4 of the run state) for set number NU,
// then NU + 1; NU = 0 when the list is done. Sets 4..7 run only while
// NU <= MS and are announced on both listings. With ISC > 5 the first three
// sets start with line ISC.
void SELE(RunState& s);

// Index-order filter for the triples of a lower and a higher base line: 0
// when the lower triple cannot belong to the lower line (h1 >= 0, l1 >= l2,
// k1 >= k2 and h1 >= |h2|), else 1.
void IMP(int IH1, int IK1, int IL1, int IH2, int IK2, int IL2, int& IOK);

// Minors of MOC kept from call to call: the 2 x 2 minors of rows one and two
// and the 3 x 3 minors of rows one to three of the index matrix (h^2, k^2,
// l^2, hl), integer where only indices enter, real where the column of
// observed values enters.
struct MocMinors {
  int P2[4][4] = {};     // rows 1-2, columns (a, b), a < b
  float Q2[4] = {};      // rows 1-2, columns (s, a)
  int M3[4] = {};        // rows 1-3 with column j left out
  float N3[4][4] = {};   // rows 1-3, columns (s, a, b), a < b
};

// The minors of MOC: those of rows one and two (P2, Q2), then those of rows
// one to three (M3, N3) from P2 and Q2.
void moc_minors_12(int IH1, int IK1, int IL1, int IH2, int IK2, int IL2, float SQ1, float SQ2,
                   MocMinors& M);
void moc_minors_123(int IH3, int IK3, int IL3, float SQ3, MocMinors& M);

// The limits of MOC after U >= 0 and X, Y, Z >= XL, in their order: 1 when
// the form passes them all (VST2 set once the volume is formed), else 0.
int moc_limits(float X, float Y, float Z, float U, float XL, float UL, float VTEST, float DEN,
               int IZTAL, const FVec<float, 100>& VOL1, const FVec<float, 100>& VOL2,
               float& VST2);

// Solves the four base lines by Cramer's rule with an integer determinant
// expanded along row four; IO1..IO3 flag the rows whose triple changed since
// the last call (they are cleared). The limits are tested in a fixed order
// and the first failure gives ISOLV = 0: U >= 0, X, Y, Z >= XL,
// U^2/(XZ) <= UL, VST2 >= VTEST, X sin^2 beta and Z sin^2 beta >= XL, and
// the density screen when DEN > 1e-5.
void MOC(int IH1, int IK1, int IL1, int IH2, int IK2, int IL2, int IH3, int IK3, int IL3, int IH4,
         int IK4, int IL4, float SQ1, float SQ2, float SQ3, float SQ4, float& X, float& Y,
         float& Z, float& U, int& IO1, int& IO2, int& IO3, int& ISOLV, float XL, float UL,
         float VTEST, float DEN, int IZTAL, const FVec<float, 100>& VOL1,
         const FVec<float, 100>& VOL2, float& VST2, MocMinors& M);

}  // namespace korva
