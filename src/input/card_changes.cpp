/*
 * Rewrites keyword values in the caller's arrays after the cards have passed their range check.
 * Values computed from a volume factor or a CEM minimum are therefore held to the keyword's range
 * here.
 */
#include "input/card_changes.hpp"

#include <cmath>

#include "input/keyword_ranges.hpp"
#include "input/keyword_table.hpp"

namespace korva {

namespace {

// The value held to the keyword's range (for VOL its magnitude).
float within_range(int keyword, float v) {
  for (const RealRange& r : real_ranges()) {
    if (r.keyword != keyword) continue;
    // With a highest value of 100, -250 is held as 250, cut to 100 and returned as -100. A keyword
    // without a range entry passes unchanged.
    const float m = r.negative_allowed ? std::fabs(v) : v;
    const float held = m < r.lowest ? r.lowest : (m > r.highest ? r.highest : m);
    return r.negative_allowed && v < 0.0f ? -held : held;
  }
  return v;
}

}  // namespace

void apply_card_changes(const CardChanges& c, std::span<int> ints, std::span<float> reals) {
  const auto K = [&](int n) -> int& { return ints[static_cast<std::size_t>(n - 1)]; };
  const auto R = [&](int n) -> float& {
    return reals[static_cast<std::size_t>(n - FIRST_REAL_KEYWORD)];
  };
  // The minus sign is a switch: PWINL sets IVRA from it and then works with the magnitude.
  if (c.two_volume) R(KW_VOL) = -std::fabs(R(KW_VOL));
  if (c.double_tolerances) {
    R(KW_D1) = 2.0f * R(KW_D1);
    R(KW_D2) = 2.0f * R(KW_D2);
  }
  if (c.merit > 0) K(KW_MERIT) = c.merit;
  if (c.triclinic) K(KW_TRIC) = 1;
  if (c.volume_factor > 0) {
    R(KW_VOL) = within_range(KW_VOL, -static_cast<float>(c.volume_factor) * std::fabs(R(KW_VOL)));
  }
  if (c.cem_at_least > 0.0f && R(KW_CEM) < c.cem_at_least) {
    R(KW_CEM) = within_range(KW_CEM, c.cem_at_least);
  }
  K(KW_RECHECK) = 0;
}

}  // namespace korva
