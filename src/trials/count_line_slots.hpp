#pragma once
// The line-slot table of the general counter COUNT and the cache that keeps
// it between calls. Every form a triclinic search counts meets the same test
// lines, bound and tolerances, so the table is built once for them and built
// again only when one of its inputs changes.

#include <cstdint>

#include "state/fixed_array.hpp"

namespace korva {

// Which test lines a Q of COUNT can match, for its fast stage: Q is cut into
// N slots of [0, SSQV] (a Q below 0 falls in the first, one above SSQV takes
// slot N, which holds no line), and the bits of slot s name every line whose
// window can reach a Q that falls in s. The windows are widened far beyond
// any rounding, so a Q is matched exactly against a superset of the lines it
// can index; most Q fall in an empty slot and cost one look-up.
struct LineSlots {
  static constexpr int NMAX = 512;
  std::uint32_t mask[NMAX + 1];
  float scale = 0.0f;  // slots per unit of Q
  float top = 0.0f;    // N - 1
  int N = 0;
};

// Slot of a Q not above SSQV. It never decreases as Q grows (float products
// and truncation are monotonic), which the windows rely on.
inline int slot_of(const LineSlots& t, float Q) {
  float x = Q * t.scale;
  x = x > 0.0f ? x : 0.0f;
  x = x < t.top ? x : t.top;
  return static_cast<int>(x);
}

// Fills the slots for lines 1..IST and returns true, or returns false where
// the fast stage cannot be used: lines not ascending (COUNT's scan stops at
// the first line above Q, so out of order it may miss a line that lies
// within the window) or not finite, a tolerance that is not a finite number,
// SSQV not a positive finite value. For ascending lines the scan flags
// exactly the lines with |Q - T1(i)| <= tolerance: every line after the one
// that stops it lies at least as far above Q, float subtraction being
// monotonic.
bool make_line_slots(const FVec<float, 100>& T1, int IST, float SSQV, float DIT20, float DIT40,
                     LineSlots& t);

// One table together with the inputs it was built from, compared bit for bit
// (so that -0 and +0, or two NaNs of different bits, count as different and
// the table is built afresh rather than wrongly reused).
class LineSlotCache {
 public:
  // The table for these inputs, built now unless the last call had the same
  // ones; null where make_line_slots refuses them.
  const LineSlots* get(const FVec<float, 100>& T1, int IST, float SSQV, float DIT20, float DIT40);
  // Number of builds so far, for the tests.
  int builds() const { return builds_; }

 private:
  bool same_inputs(const FVec<float, 100>& T1, int IST, float SSQV, float DIT20,
                   float DIT40) const;
  bool filled_ = false;  // inputs below hold those of the last build
  bool usable_ = false;  // make_line_slots accepted them
  int IST_ = 0;
  std::uint32_t lines_[30] = {};
  std::uint32_t SSQV_ = 0, DIT20_ = 0, DIT40_ = 0;
  int builds_ = 0;
  LineSlots table_;
};

// The tables of COUNT's two stages, owned by a caller that counts many forms.
struct CountTables {
  LineSlotCache stage[2];
};

}  // namespace korva
