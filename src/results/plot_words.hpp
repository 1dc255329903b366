#pragma once
// The hover words both pictures give their ticks and lines: indices, 2-theta
// and d in one form.

#include <array>
#include <string>

#include "results/answer_pattern.hpp"

namespace korva {

inline constexpr const char* kDeltaLabel = "\u03942\u03b8 obs\u2212calc (\u00b0)";

// "2 1 0".
std::string hkl_text(const std::array<int, 3>& hkl);

// "2θ=31.562°, d=2.8324 Å" (no d when it is 0).
std::string position_text(double two_theta, double d);

// "3 0 0 / 2 2 1: 2θ=…, d=…", with "(forbidden by I)" on triples the
// centring forbids.
std::string tick_words(const AnswerTick& tick, char centring);

}  // namespace korva
