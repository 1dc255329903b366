#pragma once
// The peaks found in a measured profile as the answer sees them: indexed,
// left unindexed, or not taken into the run (beyond the lines a run holds).
// The run's line tags are the peaks' lines in the peak table, which ties a
// peak to its listed line.

#include <array>
#include <string>
#include <vector>

#include "pattern/peak_search.hpp"
#include "results/answer_pattern.hpp"

namespace korva {

struct ProfileRun;

struct ProfilePeak {
  enum class Kind { Indexed, Unindexed, Unused };
  FoundPeak peak;
  Kind kind = Kind::Unused;
  std::string tag;           // the line's tag in the run; empty for an unused peak
  std::array<int, 3> hkl{};  // indexed peaks
};

// Every peak found, in ascending 2-theta.
std::vector<ProfilePeak> profile_peaks(const ProfileRun& run, const AnswerPattern& pattern);

// "peak 5: 1 1 1, 2θ=28.555°, d=3.1234 Å", "… unindexed …", "… not used …".
std::string profile_peak_words(const ProfilePeak& peak);

}  // namespace korva
