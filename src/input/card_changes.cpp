#include "input/card_changes.hpp"

#include <cmath>

#include "input/keyword_table.hpp"

namespace korva {

void apply_card_changes(const CardChanges& c, std::span<int> ints, std::span<float> reals) {
  const auto K = [&](int n) -> int& { return ints[static_cast<std::size_t>(n - 1)]; };
  const auto R = [&](int n) -> float& {
    return reals[static_cast<std::size_t>(n - FIRST_REAL_KEYWORD)];
  };
  if (c.two_volume) R(KW_VOL) = -std::fabs(R(KW_VOL));
  if (c.double_tolerances) {
    R(KW_D1) = 2.0f * R(KW_D1);
    R(KW_D2) = 2.0f * R(KW_D2);
  }
  if (c.merit > 0) K(KW_MERIT) = c.merit;
  K(KW_RECHECK) = 0;
}

}  // namespace korva
