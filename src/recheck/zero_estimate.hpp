#pragma once
// The estimate of a constant 2-theta error (the zero, 2theta_obs =
// 2theta_true + Z) from pairs of observed lines alone, before any run: a
// pair of lines whose sines stand in the ratio 2 or 3 after the correction
// gives one value of Z; the values that many pairs share are the estimate.

#include <span>
#include <vector>

namespace korva {

inline constexpr int kZeroEstimateLines = 30;     // the first lines used
inline constexpr double kZeroSearchRange = 0.3;   // Z in [-0.3, +0.3] degrees
inline constexpr double kZeroVoteWindow = 0.02;   // a vote lies within this of the value
inline constexpr double kZeroPeakWindow = 0.04;   // a peak uses up the values within this
inline constexpr int kZeroPeaks = 5;
inline constexpr double kUnshiftedZero = 0.03;    // a peak below this is no trial zero

// One pair value: the zero at which line j is the n-th order of line i.
struct ZeroPairValue {
  double Z = 0.0;
  int i = 0, j = 0;  // 0-based positions in the list
  int n = 0;
};

struct ZeroPeak {
  double Z = 0.0;  // mean of its voters, rounded to 0.0001 degrees
  int votes = 0;
};

struct ZeroEstimate {
  std::vector<ZeroPairValue> pairs;  // in the order they were found
  std::vector<ZeroPeak> peaks;       // in the order found, each with 2 votes or more
  std::vector<double> trial_zeros;   // the zeros step Z runs, in run order
  bool grid = false;                 // no peak: the trial zeros are the grid
};

// The pair values of the first 30 lines (2-theta in degrees, as observed).
std::vector<ZeroPairValue> zero_pair_values(std::span<const double> two_theta);

// Pair values, peaks and trial zeros of an observed 2-theta list: the first
// two peaks of 0.03 or more, or the grid when no two pairs agree.
ZeroEstimate estimate_zero(std::span<const double> two_theta);

}  // namespace korva
