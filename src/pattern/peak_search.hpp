#pragma once
// The peak search of a measured profile: background, candidates from the
// smoothed second derivative with a significance test against the noise
// the data's own scatter gives, and a pseudo-Voigt fit of each peak or group of overlapping peaks, with
// K-alpha-2 fitted as a doublet partner, stripped before the search, or
// ignored.

#include <optional>
#include <string>
#include <vector>

#include "pattern/profile.hpp"

namespace korva {

enum class Alpha2Mode { Fit, Strip, None };

const char* alpha2_mode_name(Alpha2Mode mode);

struct SearchSettings {
  double min_significance = 5.0;  // curvature / its standard deviation
  std::optional<double> range_min, range_max;  // 2-theta, degrees
  Alpha2Mode alpha2 = Alpha2Mode::None;
  double wave1 = 1.5405981;  // K-alpha-1 (or the only) wavelength, A
  double wave2 = 0.0;        // K-alpha-2, A (0: none)
  double alpha2_ratio = 0.5;
  double wave_beta = 0.0;    // K-beta, A (0: unknown); weak peaks there are left out
};

struct FoundPeak {
  double two_theta = 0.0;  // degrees, at K-alpha-1
  double sigma_two_theta = 0.0;
  double d = 0.0;  // A, at wave1
  double height = 0.0;  // counts above the background, K-alpha-1 component
  double area = 0.0;    // counts x degrees, K-alpha-1 component
  double fwhm = 0.0;    // degrees
  double significance = 0.0;
};

struct SearchResult {
  std::vector<FoundPeak> peaks;  // ascending 2-theta
  std::size_t first = 0, last = 0;  // points of the profile searched: [first, last)
  std::vector<double> background;   // per profile point (0 outside the range)
  std::vector<double> fitted;       // background + fitted peaks, per profile point
  double fwhm_points = 0.0;         // the estimated peak width the windows follow
  double step = 0.0;                // median step, degrees
  double noise_scale = 1.0;         // variance per count of the point scatter (raw counts: about 1)
  int background_window = 0;        // SNIP window, points
  int smoothing_half_window = 0;    // Savitzky-Golay half window, points
  int candidates = 0;               // before the fits
  int alpha2_candidates = 0;        // candidates taken as K-alpha-2 partners
  int beta_candidates = 0;          // candidates taken as K-beta lines of stronger peaks
  int rejected = 0;                 // candidates the fits did not keep
};

// Searches the profile. Throws ProfileError when the range leaves too few
// points.
SearchResult search_peaks(const Profile& profile, const SearchSettings& settings,
                          const std::string& name);

}  // namespace korva
