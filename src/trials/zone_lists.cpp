#include "trials/zone_lists.hpp"

namespace korva {

namespace {

// The three ranking keys of a zone, compared in turn, the larger ranking
// first.
struct RankKeys {
  float k1, k2, k3;
};

// +1 when a ranks before b, 0 when they rank equal, -1 when after.
int compare(const RankKeys& a, const RankKeys& b) {
  if (a.k1 != b.k1) return a.k1 > b.k1 ? 1 : -1;
  if (a.k2 != b.k2) return a.k2 > b.k2 ? 1 : -1;
  if (a.k3 != b.k3) return a.k3 > b.k3 ? 1 : -1;
  return 0;
}

// Keys of a listed row: SAVE ranks by the smaller cross term (column 3), SAVA
// by the larger key (column 4); both then by columns 1 and 2.
enum class ZoneRank { CrossTerm, MeshKey };

RankKeys row_keys(const ZoneRows& PAR, int i, ZoneRank rank) {
  const float first = rank == ZoneRank::CrossTerm ? -PAR(i, 3) : PAR(i, 4);
  return {first, PAR(i, 1), PAR(i, 2)};
}

void put_in_order(float& A1, float& A2) {
  if (A2 >= A1) {
    const float t = A1;
    A1 = A2;
    A2 = t;
  }
}

// Inserts the row (A1, A2, A3, value) at its rank, or reports a duplicate.
void offer(float A1, float A2, float A3, float value, ZoneRows& PAR, int& N, int& INOST,
           ZoneRank rank) {
  INOST = 1;
  if (N == 0) {
    for (int i = 1; i <= kZoneCapacity; ++i) {
      PAR(i, 1) = 0.0f;
      PAR(i, 2) = 0.0f;
      PAR(i, 3) = 1.0f;
      PAR(i, 4) = 0.0f;
    }
  }
  const RankKeys cand =
      rank == ZoneRank::CrossTerm ? RankKeys{-A3, A1, A2} : RankKeys{value, A1, A2};
  for (int i = 1; i <= kZoneCapacity; ++i) {
    const int c = compare(cand, row_keys(PAR, i, rank));
    if (c == 0) {
      INOST = 0;
      return;
    }
    if (c < 0) continue;
    for (int j = kZoneCapacity; j > i; --j)
      for (int col = 1; col <= 4; ++col) PAR(j, col) = PAR(j - 1, col);
    PAR(i, 1) = A1;
    PAR(i, 2) = A2;
    PAR(i, 3) = A3;
    PAR(i, 4) = value;
    if (N < kZoneCapacity) ++N;
    return;
  }
}

}  // namespace

void SAVE(float& A1, float& A2, float& A3, ZoneRows& PAR, int& N, int& INOST) {
  put_in_order(A1, A2);
  offer(A1, A2, A3, A1 * A2, PAR, N, INOST, ZoneRank::CrossTerm);
}

void SAVA(float& A1, float& A2, float& A3, ZoneRows& PAR, int& N, int& INOST) {
  const float R = 4.0f * A1 * A2 - A3 * A3;
  put_in_order(A1, A2);
  offer(A1, A2, A3, R, PAR, N, INOST, ZoneRank::MeshKey);
}

}  // namespace korva
