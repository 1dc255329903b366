#pragma once
// A measured powder profile as the readers hand it to the peak search: the
// scan positions, the counts and their standard deviations, and what the
// file says about the radiation.

#include <stdexcept>
#include <string>
#include <vector>

namespace korva {

// A profile that cannot be read: the message names the file and, where it
// has one, the line.
class ProfileError : public std::runtime_error {
 public:
  explicit ProfileError(const std::string& message) : std::runtime_error(message) {}
};

struct Profile {
  std::vector<double> x;      // scan positions, ascending, in x_unit
  std::vector<double> y;      // counts (or counts scaled by the file)
  std::vector<double> sigma;  // standard deviation of each count; empty: sqrt(counts)
  std::string x_unit = "2theta";  // degrees 2-theta, or "d-spacing" (A) until the run converts it
  std::string x_column, y_column;  // the columns taken, where the file names them
  // What the file says about the wavelength, A: none, one (monochromatic),
  // or K-alpha-1 and K-alpha-2.
  std::vector<double> wavelengths;
  double beta_wavelength = 0.0;  // K-beta, A, when the file gives it (0: not given)
  double alpha_ratio = 0.5;   // K-alpha-2 / K-alpha-1 intensity, when the file gives it
  std::string wave_source;    // where in the file the wavelength was found
  std::string format;         // the reader that took the file
  int lines_left_aside = 0;   // lines of a second block after the profile
  // The least and largest step of a pattern measured at uneven steps (a
  // merged multi-detector scan), which the search takes at its median
  // step; both 0 for a scan of even ranges.
  double least_step = 0.0, largest_step = 0.0;
};

// The checks every reader's result passes: at least a few points, finite
// values, positions ascending, no negative counts, positive sigmas. Throws
// ProfileError naming the file.
void check_profile(const Profile& profile, const std::string& name);

// A value in a message, in its shortest form ("-5", "13.98").
std::string value_text(double v);

// The standard deviation of point i: the file's, else sqrt(counts) (at
// least 1, so an empty channel still has a weight).
double sigma_of(const Profile& profile, std::size_t i);

}  // namespace korva
