#include "pattern/peak_search.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "synthetic_profile.hpp"

namespace korva {
namespace {

constexpr double kCu1 = 1.5405981, kCu2 = 1.5444260;

// The found peak nearest to x, or null.
const FoundPeak* nearest(const SearchResult& r, double x) {
  const FoundPeak* best = nullptr;
  for (const FoundPeak& p : r.peaks) {
    if (best == nullptr || std::fabs(p.two_theta - x) < std::fabs(best->two_theta - x)) best = &p;
  }
  return best;
}

struct Case {
  const char* what;
  SynthSpec spec;
  Alpha2Mode mode;
};

SynthSpec spec_with(std::vector<SynthPeak> peaks) {
  SynthSpec s;
  s.peaks = std::move(peaks);
  return s;
}

// Every known peak is found within a small fraction of its width, nothing
// else is found, and the positions show no common bias.
TEST(PeakSearch, FindsEveryKnownPeakAndNothingElse) {
  std::vector<Case> cases;
  cases.push_back({"isolated peaks of many heights on a curved background",
                   spec_with({{12.5, 3000}, {15.2, 800}, {19.7, 200}, {24.1, 5000}, {28.3, 120},
                              {33.9, 1500}, {37.0, 400}}),
                   Alpha2Mode::None});
  {
    SynthSpec s = spec_with({{14.0, 2000}, {14.07, 1500}, {22.0, 3000}, {30.0, 900}});
    cases.push_back({"two peaks 0.9 of a width apart", s, Alpha2Mode::None});
  }
  {
    SynthSpec s = spec_with({{18.0, 20000}, {18.35, 300}, {27.0, 15000}, {26.62, 250}});
    cases.push_back({"a weak peak beside a strong one", s, Alpha2Mode::None});
  }
  {
    SynthSpec s = spec_with({{13.3, 4000}, {21.6, 2500}, {29.9, 6000}, {36.2, 900}});
    s.alpha2_ratio = 0.5;
    s.start = 10.0;
    s.points = 3000;
    cases.push_back({"K-alpha doublets fitted", s, Alpha2Mode::Fit});
    cases.push_back({"K-alpha doublets stripped", s, Alpha2Mode::Strip});
  }
  {
    SynthSpec s = spec_with({{40.0, 3000}, {60.0, 2000}, {85.0, 2500}, {110.0, 1500}, {128.0, 1200}});
    s.start = 30.0;
    s.step = 0.02;
    s.points = 5000;
    s.fwhm = 0.12;
    s.alpha2_ratio = 0.5;
    s.hump = 300.0;
    cases.push_back({"resolved doublets at high angle over an amorphous hump", s, Alpha2Mode::Fit});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Profile p = make_profile(c.spec);
    SearchSettings st;
    st.alpha2 = c.mode;
    st.wave1 = kCu1;
    st.wave2 = c.mode == Alpha2Mode::None ? 0.0 : kCu2;
    const SearchResult r = search_peaks(p, st, "synthetic");
    EXPECT_EQ(r.peaks.size(), c.spec.peaks.size());
    double bias = 0.0;
    for (const SynthPeak& k : c.spec.peaks) {
      const FoundPeak* f = nearest(r, k.two_theta);
      ASSERT_NE(f, nullptr);
      EXPECT_NEAR(f->two_theta, k.two_theta, 0.1 * c.spec.fwhm) << "peak at " << k.two_theta;
      EXPECT_NEAR(f->fwhm, c.spec.fwhm, 0.3 * c.spec.fwhm) << "peak at " << k.two_theta;
      EXPECT_GT(f->sigma_two_theta, 0.0);
      EXPECT_GE(f->significance, st.min_significance);
      const double d = kCu1 / (2.0 * std::sin(f->two_theta * 3.14159265358979 / 360.0));
      EXPECT_NEAR(f->d, d, 1e-9);
      bias += f->two_theta - k.two_theta;
    }
    EXPECT_LT(std::fabs(bias / static_cast<double>(c.spec.peaks.size())), 0.02 * c.spec.fwhm);
  }
}

// The fitted heights and areas follow the peaks put in; the K-alpha-1
// component alone is reported.
TEST(PeakSearch, HeightAndAreaOfTheAlpha1Component) {
  SynthSpec s = spec_with({{20.0, 10000}, {30.0, 5000}});
  s.alpha2_ratio = 0.5;
  s.noise = false;
  SearchSettings st;
  st.alpha2 = Alpha2Mode::Fit;
  st.wave2 = kCu2;
  const SearchResult r = search_peaks(make_profile(s), st, "synthetic");
  ASSERT_EQ(r.peaks.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_NEAR(r.peaks[k].two_theta, s.peaks[k].two_theta, 1e-4);
    EXPECT_NEAR(r.peaks[k].height, s.peaks[k].height, 0.01 * s.peaks[k].height);
    EXPECT_NEAR(r.peaks[k].area, pseudo_voigt_area(s.peaks[k].height, s.fwhm, s.eta),
                0.01 * r.peaks[k].area);
  }
}

// Noise alone, on several seeds and background levels, gives no peak
// above the default threshold.
TEST(PeakSearch, NoiseIsNotAPeak) {
  int found = 0;
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SynthSpec s;
    s.seed = seed;
    s.b0 = seed % 2 == 0 ? 30.0 : 2000.0;
    s.b1 = 0.3 * s.b0;
    s.b2 = -0.2 * s.b0;
    s.points = 6000;
    // One peak so that the width estimate has something to measure.
    s.peaks = {{40.0, 50.0 * std::sqrt(s.b0)}};
    const SearchResult r = search_peaks(make_profile(s), SearchSettings{}, "noise");
    found += static_cast<int>(r.peaks.size()) - 1;
    EXPECT_NE(nearest(r, 40.0), nullptr);
  }
  EXPECT_EQ(found, 0);
}

// The range limits the search; a range with too few points is an error.
TEST(PeakSearch, RangeLimitsTheSearch) {
  const Profile p = make_profile(spec_with({{12.0, 2000}, {20.0, 2000}, {30.0, 2000}}));
  SearchSettings st;
  st.range_min = 15.0;
  st.range_max = 25.0;
  const SearchResult r = search_peaks(p, st, "synthetic");
  ASSERT_EQ(r.peaks.size(), 1u);
  EXPECT_NEAR(r.peaks[0].two_theta, 20.0, 0.01);
  st.range_min = 20.0;
  st.range_max = 20.1;
  EXPECT_THROW(search_peaks(p, st, "synthetic"), ProfileError);
}

// A weak line at the K-beta position of a strong one is dropped when the
// K-beta wavelength is known, kept otherwise.
TEST(PeakSearch, KBetaLineOfAStrongPeak) {
  const double beta = 1.392218;
  const double parent = 30.0;
  const double line = alpha2_position(parent, beta / kCu1);
  SynthSpec s = spec_with({{parent, 40000}, {line, 600}, {20.0, 5000}});
  SearchSettings st;
  EXPECT_EQ(search_peaks(make_profile(s), st, "synthetic").peaks.size(), 3u);
  st.wave_beta = beta;
  EXPECT_EQ(search_peaks(make_profile(s), st, "synthetic").peaks.size(), 2u);
}

// The noise is measured on the data: the same scan in counts per second or
// times a gain gives the same peaks at the same positions (with sqrt(counts)
// as the noise, times 0.001 found 1 of 6 lines and times 1000 found 257).
TEST(PeakSearch, SameScanAtThreeScales) {
  SynthSpec s = spec_with({{12.5, 3000}, {15.2, 800}, {19.7, 200}, {24.1, 5000}, {28.3, 120}, {33.9, 1500}});
  const Profile counts = make_profile(s);
  const SearchResult ref = search_peaks(counts, SearchSettings{}, "counts");
  EXPECT_EQ(ref.peaks.size(), s.peaks.size());
  for (double gain : {0.001, 1000.0}) {
    SCOPED_TRACE(gain);
    Profile scaled = counts;
    for (double& v : scaled.y) v *= gain;
    const SearchResult r = search_peaks(scaled, SearchSettings{}, "scaled");
    ASSERT_EQ(r.peaks.size(), ref.peaks.size());
    for (std::size_t k = 0; k < r.peaks.size(); ++k) {
      EXPECT_NEAR(r.peaks[k].two_theta, ref.peaks[k].two_theta, 0.002);
      EXPECT_NEAR(r.peaks[k].height, gain * ref.peaks[k].height, 0.01 * gain * ref.peaks[k].height);
      EXPECT_NEAR(r.peaks[k].significance, ref.peaks[k].significance, 0.01 * ref.peaks[k].significance);
    }
    EXPECT_NEAR(r.noise_scale, gain * ref.noise_scale, 1e-6 * gain * ref.noise_scale);
  }
}

// A scan of 2000 points per peak width finds its lines with their width:
// the coarse background's window follows the point density (at 60 points it
// followed the peaks, and one "peak" 0.0002 degrees wide was found).
TEST(PeakSearch, DenselySampledScan) {
  SynthSpec s = spec_with({{11.0, 3000}, {12.5, 1200}, {13.6, 6000}});
  s.step = 0.00004;  // FWHM 0.08 degrees: 2000 points
  s.points = 100000;
  const SearchResult r = search_peaks(make_profile(s), SearchSettings{}, "dense");
  ASSERT_EQ(r.peaks.size(), s.peaks.size());
  for (std::size_t k = 0; k < s.peaks.size(); ++k) {
    EXPECT_NEAR(r.peaks[k].two_theta, s.peaks[k].two_theta, 0.002);
    EXPECT_NEAR(r.peaks[k].fwhm, s.fwhm, 0.1 * s.fwhm);
  }
  EXPECT_NEAR(r.fwhm_points * r.step, s.fwhm, 0.2 * s.fwhm);
  EXPECT_EQ(r.background.size(), s.points);
  EXPECT_NEAR(r.background[50000], synth_background(s, s.start + 50000 * s.step), 10.0);
}

// On data far quieter than counting statistics every bump is significant;
// one below 1/400 of the strongest line, or a broad one below 1/100, is
// left out, while weak lines above those stay.
TEST(PeakSearch, WeakBumpsOfQuietData) {
  struct Bump {
    const char* what;
    double height, fwhm_times;
    bool kept;
  };
  const Bump bumps[] = {
      {"a line at 1/1000 of the strongest", 10.0, 1.0, false},
      {"a line at 1/200", 50.0, 1.0, true},
      {"a bump 3 widths wide at 1/200", 50.0, 3.0, false},
      {"a bump 3 widths wide at 1/50", 200.0, 3.0, true},
  };
  for (const Bump& b : bumps) {
    SCOPED_TRACE(b.what);
    SynthSpec s = spec_with({{20.0, 10000}, {30.0, 4000}});
    s.noise = false;
    Profile p = make_profile(s);
    for (std::size_t i = 0; i < p.x.size(); ++i) {
      p.y[i] += b.height * pseudo_voigt(p.x[i], 25.0, b.fwhm_times * s.fwhm, s.eta);
    }
    const SearchResult r = search_peaks(p, SearchSettings{}, "quiet");
    const FoundPeak* f = nearest(r, 25.0);
    EXPECT_EQ(f != nullptr && std::fabs(f->two_theta - 25.0) < 0.05, b.kept);
    EXPECT_NE(nearest(r, 20.0), nullptr);
  }
}

}  // namespace
}  // namespace korva
