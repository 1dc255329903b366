#include "recheck/recheck_choice.hpp"

#include <cmath>

namespace korva {

namespace {

// a ranks above b: higher M, then the smaller volume; an exact tie keeps the
// earlier candidate. Guard: M is compared as rounded for the listing, so a
// tie is a tie the user can see in the candidate table.
bool ranks_above(const CellFigures& a, const CellFigures& b) {
  if (a.M_rounded != b.M_rounded) return a.M_rounded > b.M_rounded;
  return a.volume < b.volume;
}

}  // namespace

// Guard: "within 2 % of n" is read as |big - n small| <= 0.02 n small, a
// relative tolerance of 2 % on the multiple.
int volume_divisor(float big, float small) {
  if (!(small > 0.0f)) return 0;
  for (int n = 2; n <= kLargestDivisor; ++n) {
    const float multiple = static_cast<float>(n) * small;
    if (std::fabs(big - multiple) <= kDivisorTolerance * multiple) return n;
  }
  return 0;
}

Choice choose(std::span<const CellFigures> pool) {
  Choice c;
  const int n = static_cast<int>(pool.size());
  if (n == 0) return c;
  c.all_over_u = true;
  for (const CellFigures& f : pool) {
    if (f.U <= kMaxUnindexedCandidate) c.all_over_u = false;
  }
  const auto eligible = [&](int i) {
    return c.all_over_u || pool[static_cast<std::size_t>(i)].U <= kMaxUnindexedCandidate;
  };
  const auto at = [&](int i) -> const CellFigures& { return pool[static_cast<std::size_t>(i)]; };

  int best = -1;
  for (int i = 0; i < n; ++i) {
    if (eligible(i) && (best < 0 || ranks_above(at(i), at(best)))) best = i;
  }
  for (int i = 0; i < n; ++i) {
    if (i != best && eligible(i) && at(i).M_rounded == at(best).M_rounded &&
        at(i).volume > at(best).volume) {
      c.volume_tie = true;
    }
  }
  c.highest = best;
  c.chosen = best;

  int smaller = -1;
  int divisor = 0;
  for (int j = 0; j < n; ++j) {
    if (j == best || at(j).U > at(best).U) continue;
    const int d = volume_divisor(at(best).volume, at(j).volume);
    if (d == 0) continue;
    if (smaller < 0 || ranks_above(at(j), at(smaller))) {
      smaller = j;
      divisor = d;
    }
  }
  if (smaller >= 0) {
    c.chosen = smaller;
    c.divisor = divisor;
  }
  return c;
}

}  // namespace korva
