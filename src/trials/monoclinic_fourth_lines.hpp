#pragma once
// The innermost loop of the general monoclinic test as one pass over a list:
// with the triples of base lines one to three fixed, MOC is solved for every
// triple of line four at once. The list of line-four triples is built once
// per line set (GEHKL order), laid out in contiguous arrays, and the pass has
// no branches that depend on the values, so the compiler can vectorise it.
//
// Every value that decides anything is the one MOC computes, bit for bit: the
// same integer determinant, the same products summed in the same order, the
// same quotients. Only the limits after U, X, Y, Z >= XL (which need the
// volume limit of the moment) are left to the caller, through moc_limits.

#include "trials/monoclinic_solver.hpp"

namespace korva {

// The line-four triples of one line set, in GEHKL order.
struct MocFourthLines {
  static constexpr int kCapacity = 128;  // (2*3+1)*4*4 = 112 at the largest index limits
  int n = 0;
  int h[kCapacity] = {}, k[kCapacity] = {}, l[kCapacity] = {};
  int abs_h[kCapacity] = {};
  int r[4][kCapacity] = {};     // h^2, k^2, l^2, hl
  float fr[4][kCapacity] = {};  // the same as reals
};

// Lists the triples of GEHKL(MAXH, MAXK, MAXL, MAXS, mirrors); false when
// they do not fit (the caller then keeps to GEHKL and MOC).
bool list_fourth_lines(int MAXH, int MAXK, int MAXL, int MAXS, MocFourthLines& L);

// What the pass found for each triple of line four, in list order.
struct MocFourthResult {
  // Survivors: U >= 0 and X, Y, Z >= XL (the rest of MOC's limits to test).
  int n_pass = 0;
  int pass[MocFourthLines::kCapacity] = {};
  float X[MocFourthLines::kCapacity] = {}, Y[MocFourthLines::kCapacity] = {},
        Z[MocFourthLines::kCapacity] = {}, U[MocFourthLines::kCapacity] = {};
  // The last triple of the list for which MOC would have formed X, Y and Z
  // (-1: none); a caller that keeps X, Y, Z in the run state takes them from
  // there after the list.
  int last_X = -1, last_Y = -1, last_Z = -1;
};

// A lower base line for the index-order filter IMP against line four; a
// triple with h < 0 filters nothing (IMP admits every higher triple then).
struct ImpLower {
  int h = -1, k = 0, l = 0;
};

// Solves rows one to three given by the minors M (current for those rows)
// with every triple of L as row four, sin^2 theta SQ4 of line four. Triples
// that one of the lower lines `lower` rejects by IMP, or whose determinant is
// zero, are skipped as the general test skips them (MOC forms nothing).
void solve_fourth_lines(const MocMinors& M, float SQ4, float XL, const ImpLower lower[3],
                        const MocFourthLines& L, MocFourthResult& R);

}  // namespace korva
