#pragma once
// Indexed-line listing and figures of merit of a refined (or unrefined) form.

#include "refine/listing_record.hpp"
#include "state/channels.hpp"
#include "state/fixed_array.hpp"

namespace korva {

// Largest figure of merit M or F reported. A block whose mean discrepancy is
// zero (an exact fit), or so small that the figure would not fit an int, gets
// this value instead of a division by zero or an overflow.
inline constexpr int kMeritCap = 99999;

// Sorts the calculated lines T2(1..N2) (with their triples) into ascending
// order, merges them with the observed lines T1(1..N1) into the indexed-line
// table, prints the table, the line counts and the figures M(20), M(30), M(N)
// and F(20), F(30), F(N), and returns:
//   M20     the figure for the acceptance test (20-line figure, or the
//           all-lines figure when the 20-line figure is 0),
//   NOIND   the number of unindexed observed lines up to observed line 20
//           (or up to the last line when there are fewer than 20),
//   IPRINTB 1 when the result deserves a full listing (never while ISTAY = 1).
// Printing: full listing (IOUT) when IPRINT = 1, condensed listing (NUIT)
// when ISTAY = 1; nothing is printed with both 0. NT20 and NT30 are unused.
// A caller that wants the table and the figures as data hands in `record`;
// it is overwritten, and nothing printed depends on it.
void P56W(Channels& io, FVec<float, 100>& T1, FVec<float, 270>& T2, FVec<int, 270>& IHT,
          FVec<int, 270>& IKT, FVec<int, 270>& ILT, int& N1, int& N2, int& IOUT, float& D1,
          float& SSQTL, float& D2, float& WAVE, FVec<Text4, 100>& TAGUT, int& N20, int& N30,
          int& NFI, int& NT20, int& NT30, float& SQ20, float& SQ30, float& SQFI, int& M20,
          int& NOIND, int& NUIT, int& ISTAY, int& IPRINT, int& IPRINTB,
          ListingRecord* record = nullptr);

}  // namespace korva
