/*
 * Walks the peaks from the highest down, picks a possible K-alpha-2 partner for the current one,
 * and only then checks isolation, because that partner is exempt from it; the resulting counts
 * decide DoubletTest::seen().
 */
#include "pattern/doublet_test.hpp"

#include <algorithm>
#include <cmath>

#include "pattern/peak_fit.hpp"

namespace korva {

namespace {

constexpr double kIsolation = 3.0;     // FWHM around a peak holding no other peak
constexpr double kPartnerReach = 0.3;  // FWHM from the K-alpha-2 position
constexpr double kLeastRatio = 0.3, kMostRatio = 0.7;  // partner height / peak height

}  // namespace

DoubletTest test_doublets(const std::vector<FoundPeak>& peaks, double wave_ratio) {
  DoubletTest t;
  t.ran = true;
  std::vector<std::size_t> order(peaks.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorts indices, so peaks stays in angle order; equal heights keep the lower angle first.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t p, std::size_t q) { return peaks[p].height > peaks[q].height; });
  for (std::size_t k : order) {
    if (t.tested == kDoubletPeaksTested) break;
    const FoundPeak& p = peaks[k];
    if (!(p.fwhm > 0.0) || !(p.height > 0.0)) continue;
    const double p2 = alpha2_position(p.two_theta, wave_ratio);
    // The partner: the peak nearest the K-alpha-2 position within reach.
    std::size_t partner = peaks.size();
    double nearest = kPartnerReach * p.fwhm;
    for (std::size_t j = 0; j < peaks.size(); ++j) {
      // A negative p2 (line beyond 180 degrees) leaves no partner, yet the peak can still count as
      // tested.
      if (j == k || !(p2 > 0.0)) continue;
      const double off = std::fabs(peaks[j].two_theta - p2);
      // Nearness alone chooses; height is judged later. With fwhm 0.1 the reach is 0.03 degrees,
      // limit included.
      if (off <= nearest) {
        nearest = off;
        partner = j;
      }
    }
    bool isolated = true;
    for (std::size_t j = 0; j < peaks.size() && isolated; ++j) {
      if (j == k || j == partner) continue;
      if (std::fabs(peaks[j].two_theta - p.two_theta) < kIsolation * p.fwhm) isolated = false;
    }
    if (!isolated) continue;
    ++t.tested;
    // Still equal to the size means none was found.
    if (partner == peaks.size()) continue;
    const double ratio = peaks[partner].height / p.height;
    // Heights 1000 and 500 give 0.5 and count; 1000 and 200 give 0.2, so only tested grows.
    if (ratio >= kLeastRatio && ratio <= kMostRatio) ++t.partners;
  }
  return t;
}

}  // namespace korva
