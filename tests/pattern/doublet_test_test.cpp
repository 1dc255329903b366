#include "pattern/doublet_test.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "pattern/peak_fit.hpp"

namespace korva {
namespace {

constexpr double kCuRatio = 1.5444260 / 1.5405981;

FoundPeak peak(double tth, double height, double fwhm = 0.1) {
  FoundPeak p;
  p.two_theta = tth;
  p.height = height;
  p.fwhm = fwhm;
  return p;
}

// Twelve peaks 5 degrees apart from 30; the first `partnered` of them by
// height get a line at `offset` FWHM from their K-alpha-2 position,
// `ratio` times as high.
std::vector<FoundPeak> pattern(int partnered, double ratio, double offset = 0.0) {
  std::vector<FoundPeak> v;
  for (int i = 0; i < 12; ++i) {
    const double tth = 30.0 + 5.0 * i;
    const double h = 1000.0 - 50.0 * i;
    v.push_back(peak(tth, h));
    if (i < partnered) v.push_back(peak(alpha2_position(tth, kCuRatio) + offset * 0.1, ratio * h));
  }
  std::sort(v.begin(), v.end(), [](const FoundPeak& p, const FoundPeak& q) { return p.two_theta < q.two_theta; });
  return v;
}

TEST(DoubletTest, CountsPartnersOfTheStrongestIsolatedPeaks) {
  const struct {
    const char* what;
    std::vector<FoundPeak> peaks;
    int tested, partners;  // tested -1: not checked (a line out of reach crowds its peak)
    bool seen;
  } cases[] = {
      {"every peak a doublet", pattern(12, 0.5), 10, 10, true},
      {"three of ten", pattern(3, 0.5), 10, 3, true},
      {"two of ten", pattern(2, 0.5), 10, 2, false},
      {"partners too strong", pattern(12, 0.8), 10, 0, false},
      {"partners too weak", pattern(12, 0.2), 10, 0, false},
      {"partners 0.25 FWHM off", pattern(12, 0.5, 0.25), 10, 10, true},
      {"partners 0.4 FWHM off", pattern(12, 0.5, 0.4), -1, 0, false},
      {"no peaks", {}, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DoubletTest t = test_doublets(c.peaks, kCuRatio);
    EXPECT_TRUE(t.ran);
    if (c.tested >= 0) EXPECT_EQ(t.tested, c.tested);
    EXPECT_EQ(t.partners, c.partners);
    EXPECT_EQ(t.seen(), c.seen);
  }
}

// A peak with a neighbour within 3 FWHM that is not its partner is not
// looked at: the next strongest isolated ones are.
TEST(DoubletTest, PeaksWithNeighboursAreNotTested) {
  std::vector<FoundPeak> v = pattern(12, 0.5);
  v.push_back(peak(30.0 - 0.2, 100.0));  // crowds the strongest peak
  v.push_back(peak(35.0 - 0.2, 100.0));
  std::sort(v.begin(), v.end(), [](const FoundPeak& p, const FoundPeak& q) { return p.two_theta < q.two_theta; });
  const DoubletTest t = test_doublets(v, kCuRatio);
  EXPECT_EQ(t.tested, 10);  // 12 isolated peaks less the two crowded ones
  EXPECT_EQ(t.partners, 10);
  std::vector<FoundPeak> few = pattern(12, 0.5);
  few.resize(6);
  EXPECT_EQ(test_doublets(few, kCuRatio).tested, 3);
}

}  // namespace
}  // namespace korva
