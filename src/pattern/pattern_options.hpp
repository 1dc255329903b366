#pragma once
// What the user asks of the peak search of a measured profile.

#include <optional>
#include <string>

#include "pattern/peak_search.hpp"

namespace korva {

inline constexpr int kDefaultMaxPeaks = 99;
inline constexpr double kDefaultMinSignificance = 5.0;

struct PatternOptions {
  std::optional<double> range_min, range_max;  // --range MIN:MAX, 2-theta degrees
  double min_significance = kDefaultMinSignificance;  // --min-significance S
  int max_peaks = kDefaultMaxPeaks;                   // --max-peaks N
  std::string peaks_csv;                              // --peaks FILE.csv
  bool peaks_only = false;                            // --peaks-only
  std::optional<Alpha2Mode> alpha2;                   // --kalpha2 fit|strip|none
  std::string anode;                                  // --anode X (its name)
  // True when any option of the peak search was given (they need a profile).
  bool any() const {
    return range_min || range_max || min_significance != kDefaultMinSignificance ||
           max_peaks != kDefaultMaxPeaks || !peaks_csv.empty() || peaks_only || alpha2;
  }
};

// The K-alpha-1 and K-alpha-2 wavelengths of an anode, A; false for an
// unknown name.
bool anode_lines(const std::string& anode, double& alpha1, double& alpha2);

// The K-beta wavelength of an anode, A; 0 for an unknown name.
double anode_beta(const std::string& anode);

}  // namespace korva
