/*
 * Rewrites keyword values in the caller's two arrays, integers and reals, once the cards have
 * filled them. Each change works on what the earlier ones left, so the order of the statements is
 * part of the result.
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
    const float m = r.negative_allowed ? std::fabs(v) : v;
    // The sign is set aside while clamping: with a highest of 4000, -5000 is held as 4000 and
    // returned as -4000.
    const float held = m < r.lowest ? r.lowest : (m > r.highest ? r.highest : m);
    return r.negative_allowed && v < 0.0f ? -held : held;
  }
  return v;
}

int within_range(int keyword, int v) {
  for (const IntegerRange& r : integer_ranges()) {
    if (r.keyword == keyword) return v < r.lowest ? r.lowest : (v > r.highest ? r.highest : v);
  }
  return v;
}

}  // namespace

void apply_card_changes(const CardChanges& c, std::span<int> ints, std::span<float> reals) {
  const auto K = [&](int n) -> int& { return ints[static_cast<std::size_t>(n - 1)]; };
  const auto R = [&](int n) -> float& {
    // The real keywords are numbered on from the integer ones, so their offset is taken off to
    // index from 0.
    return reals[static_cast<std::size_t>(n - FIRST_REAL_KEYWORD)];
  };
  if (c.vol_at_least > 0.0f && std::fabs(R(KW_VOL)) < c.vol_at_least) {
    R(KW_VOL) = within_range(KW_VOL, R(KW_VOL) < 0.0f ? -c.vol_at_least : c.vol_at_least);
  }
  const int ms[3] = {KW_MS1, KW_MS2, KW_MS3};
  for (int i = 0; i < 3; ++i) {
    if (K(ms[i]) < c.ms_at_least[i]) K(ms[i]) = within_range(ms[i], c.ms_at_least[i]);
  }
  if (c.mono_if_none > 0 && K(KW_MONO) == 0) K(KW_MONO) = c.mono_if_none;
  if (c.unsharpened) K(KW_IDIV) = 0;
  if (c.two_volume) R(KW_VOL) = -std::fabs(R(KW_VOL));
  if (c.double_tolerances) {
    R(KW_D1) = 2.0f * R(KW_D1);
    R(KW_D2) = 2.0f * R(KW_D2);
  }
  if (c.merit > 0) K(KW_MERIT) = c.merit;
  if (c.triclinic) K(KW_TRIC) = 1;
  if (c.volume_factor > 0) {
    // Starts from VOL as raised above: a card value of 800 with vol_at_least 1000 and factor 2
    // gives -2000, if the range allows it.
    R(KW_VOL) = within_range(KW_VOL, -static_cast<float>(c.volume_factor) * std::fabs(R(KW_VOL)));
  }
  if (c.cem_at_least > 0.0f && R(KW_CEM) < c.cem_at_least) {
    R(KW_CEM) = within_range(KW_CEM, c.cem_at_least);
  }
  K(KW_RECHECK) = 0;
}

}  // namespace korva
