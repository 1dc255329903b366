/*
 * Guards the numbers that later steps rely on and words the refusals. The checks run from cheap to
 * dependent: equal column lengths first, since the loop indexes all columns together, then the
 * point count, then each point, and last the angle range, which needs an ordered, non-empty scan.
 */
#include "pattern/profile.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace korva {

namespace {

constexpr std::size_t kFewestPoints = 20;

std::string shown(double v) { return value_text(v); }

}  // namespace

std::string value_text(double v) {
  char buf[40];
  // Six significant digits: 13.98 stays as it is and 1234567 becomes 1.23457e+06.
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
  return std::string(buf, r.ptr);
}

void check_profile(const Profile& p, const std::string& name) {
  if (p.x.size() != p.y.size() || (!p.sigma.empty() && p.sigma.size() != p.y.size()))
    throw ProfileError(name + ": the profile's columns have different lengths");
  if (p.x.size() < kFewestPoints) {
    throw ProfileError(name + ": " + std::to_string(p.x.size()) +
                       (p.x.size() == 1 ? " point is" : " points are") +
                       " too few for a profile (at least " + std::to_string(kFewestPoints) +
                       ")");
  }
  for (std::size_t i = 0; i < p.x.size(); ++i) {
    const std::string where = name + ": point " + std::to_string(i + 1) + " (x = " + shown(p.x[i]) + ")";
    if (!std::isfinite(p.x[i]) || !std::isfinite(p.y[i]))
      throw ProfileError(where + ": not a finite number");
    if (i > 0 && !(p.x[i] > p.x[i - 1]))
      throw ProfileError(where + ": the positions do not ascend");
    if (p.y[i] < 0.0)
      throw ProfileError(where + ": negative counts (" + shown(p.y[i]) + ")");
    // The negated test also refuses NaN. Zero passes, because sigma_of replaces it.
    if (!p.sigma.empty() && !(p.sigma[i] >= 0.0 && std::isfinite(p.sigma[i])))
      throw ProfileError(where + ": the standard deviation is not a positive number");
  }
  if (p.x_unit == "2theta" && !(p.x.front() > -20.0 && p.x.back() < 180.0)) {
    throw ProfileError(name + ": the 2-theta range " + shown(p.x.front()) + " to " +
                       shown(p.x.back()) + " degrees is not a diffraction angle range");
  }
}

double sigma_of(const Profile& p, std::size_t i) {
  // A zero sigma falls back to the counts: 400 counts give 20, and 0 counts give 1, so a division
  // by the result stays finite.
  if (!p.sigma.empty() && p.sigma[i] > 0.0) return p.sigma[i];
  return std::sqrt(std::max(p.y[i], 1.0));
}

}  // namespace korva
