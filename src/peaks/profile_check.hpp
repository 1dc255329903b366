#pragma once
// A measured pattern is no peak list: hundreds or thousands of points at
// one step. The peak-file reader refuses one until profiles are read as
// such; this test is the one place that decides.

#include <vector>

namespace korva {

inline constexpr int kProfilePoints = 100;

// True for at least kProfilePoints positions of which nine steps in ten
// (between neighbours in file order) equal the most common step.
bool looks_like_profile(const std::vector<float>& positions);

}  // namespace korva
