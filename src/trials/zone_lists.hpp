#pragma once
// Ranked lists of the two-dimensional zones that the dominant-zone searches
// solve from the lowest lines. A list has 25 rows of four reals: the larger
// diagonal zone coefficient, the smaller one, the cross term and a ranking
// value; rows 1..N are occupied in rank order. The searches own their list
// and empty it (N = 0) at the start of every call; the first offer to an
// empty list marks all rows free, a free row being (0, 0, 1.0, 0).

#include "state/fixed_array.hpp"

namespace korva {

inline constexpr int kZoneCapacity = 25;

using ZoneRows = FMat<float, kZoneCapacity, 4>;

// The zone list of one search call.
struct ZoneList {
  ZoneRows A;
  int IANTAL = 0;  // occupied rows
};

// Monoclinic zone list: smaller cross term A3 first, then larger A1, then
// larger A2; column 4 holds A1*A2. A1 and A2 are exchanged in the caller's
// variables when A2 >= A1. INOST = 0 when the zone equals a listed one (the
// list unchanged), else 1. A zone that ranks after all 25 rows, or whose
// cross term exceeds 1.0, is dropped.
void SAVE(float& A1, float& A2, float& A3, ZoneRows& PAR, int& N, int& INOST);

// Triclinic zone list: larger key R = 4*A1*A2 - A3^2 first, then larger A1,
// then larger A2; column 4 holds R. A zone with the key, A1 and A2 of a listed
// one is a duplicate whatever the sign of its cross term. A negative key ranks
// after the free rows, so such a zone is never listed.
void SAVA(float& A1, float& A2, float& A3, ZoneRows& PAR, int& N, int& INOST);

}  // namespace korva
