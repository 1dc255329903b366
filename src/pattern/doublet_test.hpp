#pragma once
// Whether the peaks of a search run without K-alpha-2 show the doublet: a
// weaker partner of the strongest isolated peaks where the second
// wavelength puts its line.

#include <vector>

#include "pattern/peak_search.hpp"

namespace korva {

inline constexpr int kDoubletPeaksTested = 10;  // the strongest isolated peaks looked at
inline constexpr int kDoubletsNeeded = 3;       // of them with a partner, to take the doublet

struct DoubletTest {
  bool ran = false;
  int tested = 0;    // isolated peaks looked at (at most kDoubletPeaksTested)
  int partners = 0;  // of them with a K-alpha-2 partner
  bool seen() const { return ran && partners >= kDoubletsNeeded; }
};

// Of the kDoubletPeaksTested strongest peaks with no other peak within 3
// FWHM but their partner, counts those with a partner within 0.3 FWHM of
// the K-alpha-2 position (for lambda2 / lambda1 = wave_ratio) and 0.3 to
// 0.7 times as high. peaks: ascending 2-theta, as the search gives them.
DoubletTest test_doublets(const std::vector<FoundPeak>& peaks, double wave_ratio);

}  // namespace korva
