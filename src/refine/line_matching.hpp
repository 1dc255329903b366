#pragma once
// Matching calculated positions to observed lines and recording the indexed
// lines of a pass.

#include "refine/indexed_lines.hpp"

namespace korva {

// Equivalence of two triples under a symmetry (the quantities the symmetry's
// form cannot tell apart are compared as exact integers). 1 or 0.
int equivalent_triples(int ISYM, int IH1, int IK1, int IL1, int IH2, int IK2, int IL2);

// First observed line T1(1..N) within tolerance of SSQT (D1 below SSQTL, D2
// from it on): IA = 1 and SSQTO = its sin^2 theta; else IA = 0.
void PW51(float SSQT, const FVec<float, 100>& T1, int N, float SSQTL, float D1, float D2,
          float& SSQTO, int& IA);

// Records the triple at position SSQTO: a new entry N2+1 (SSQTO is then
// negated; the caller raises N2), or marks an existing entry at exactly that
// position as not single indexed when the triple is not equivalent.
void PW53(float& SSQTO, LineReals& T2, int N2, LineInts& IHT, LineInts& IKT, LineInts& ILT,
          LineInts& IQE, int IH, int IK, int IL, int ISYM);

// INNE = 1 when entries 1..N2 already hold exactly the position SSQT with a
// triple equivalent to (IH, IK, IL); else 0.
void PW80(float SSQT, const LineReals& T2, int N2, const LineInts& IHT, const LineInts& IKT,
          const LineInts& ILT, int IH, int IK, int IL, int ISYM, int& INNE);

}  // namespace korva
