#include "trials/count_line_slots.hpp"

#include <bit>
#include <cmath>

namespace korva {

bool make_line_slots(const FVec<float, 100>& T1, int IST, float SSQV, float DIT20, float DIT40,
                     LineSlots& t) {
  if (IST < 1 || IST > 30) return false;
  if (!(SSQV >= 1.0e-30f && SSQV <= 1.0e30f)) return false;
  if (!(std::fabs(DIT20) <= 1.0e30f && std::fabs(DIT40) <= 1.0e30f)) return false;
  if (!(T1(1) >= -1.0e30f && T1(IST) <= 1.0e30f)) return false;
  for (int i = 1; i < IST; ++i) {
    if (!(T1(i + 1) >= T1(i))) return false;
  }
  float tol = DIT20 > DIT40 ? DIT20 : DIT40;
  if (tol < 0.0f) tol = 0.0f;  // a negative tolerance matches nothing
  // About one slot per tolerance, within bounds that keep the table small.
  const float per_tol = tol > 0.0f ? SSQV / tol : static_cast<float>(LineSlots::NMAX);
  int N = per_tol < static_cast<float>(LineSlots::NMAX) ? static_cast<int>(per_tol)
                                                         : LineSlots::NMAX;
  if (N < 16) N = 16;
  t.N = N;
  t.scale = static_cast<float>(N) / SSQV;
  t.top = static_cast<float>(N - 1);
  for (int s = 0; s <= N; ++s) t.mask[s] = 0u;
  // A Q that line i accepts lies within tol (1 + 2^-23) of T1(i), as the
  // rounded difference does not exceed tol; the window adds a millionth of
  // |T1(i)| + tol, far more than that and than the rounding of its own
  // bounds to float, and one slot on each side.
  // The rounding of these float sums is some 2^-24 of |T1(i)|, far inside
  // the millionth.
  for (int i = 1; i <= IST; ++i) {
    const float T = T1(i);
    const float wide = tol + 1.0e-6f * (std::fabs(T) + tol) + 1.0e-30f;
    int lo = slot_of(t, T - wide) - 1;
    int hi = slot_of(t, T + wide) + 1;
    if (lo < 0) lo = 0;
    if (hi > N - 1) hi = N - 1;
    const std::uint32_t bit = 1u << (i - 1);
    for (int s = lo; s <= hi; ++s) t.mask[s] |= bit;
  }
  return true;
}

bool LineSlotCache::same_inputs(const FVec<float, 100>& T1, int IST, float SSQV, float DIT20,
                                float DIT40) const {
  if (!filled_ || IST != IST_) return false;
  if (std::bit_cast<std::uint32_t>(SSQV) != SSQV_ ||
      std::bit_cast<std::uint32_t>(DIT20) != DIT20_ ||
      std::bit_cast<std::uint32_t>(DIT40) != DIT40_)
    return false;
  for (int i = 1; i <= IST; ++i) {
    if (std::bit_cast<std::uint32_t>(T1(i)) != lines_[i - 1]) return false;
  }
  return true;
}

const LineSlots* LineSlotCache::get(const FVec<float, 100>& T1, int IST, float SSQV, float DIT20,
                                    float DIT40) {
  if (!same_inputs(T1, IST, SSQV, DIT20, DIT40)) {
    // Lines beyond 30 are never kept: make_line_slots refuses such an IST,
    // and the key then holds only the first 30 with IST itself.
    filled_ = false;
    usable_ = make_line_slots(T1, IST, SSQV, DIT20, DIT40, table_);
    ++builds_;
    IST_ = IST;
    SSQV_ = std::bit_cast<std::uint32_t>(SSQV);
    DIT20_ = std::bit_cast<std::uint32_t>(DIT20);
    DIT40_ = std::bit_cast<std::uint32_t>(DIT40);
    const int kept = IST < 0 ? 0 : (IST > 30 ? 30 : IST);
    for (int i = 1; i <= kept; ++i) lines_[i - 1] = std::bit_cast<std::uint32_t>(T1(i));
    filled_ = IST <= 30;  // a refused IST beyond 30 is simply built again next time
  }
  return usable_ ? &table_ : nullptr;
}

}  // namespace korva
