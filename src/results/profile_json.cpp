/*
 * Turns a profile's descriptive fields into one JSON object, in which a value the file did not
 * give becomes null and no key is dropped.
 */
#include "results/profile_json.hpp"

#include "pattern/profile.hpp"

namespace korva {

nlohmann::json profile_json(const Profile& p) {
  using nlohmann::json;
  const auto named = [](const std::string& s) { return s.empty() ? json(nullptr) : json(s); };
  // Made an array at once, so that a profile without wavelengths gives [] and not null.
  json waves = json::array();
  for (double w : p.wavelengths) waves.push_back(w);
  // The ratio is written only for exactly two wavelengths, and the step pair only when
  // largest_step is above 0.
  return {{"format", p.format},
          {"points", p.x.size()},
          {"x_unit", p.x_unit},
          {"x_column", named(p.x_column)},
          {"y_column", named(p.y_column)},
          {"sigma_given", !p.sigma.empty()},
          {"wavelengths", waves},
          {"wavelength_source", named(p.wave_source)},
          {"kalpha2_ratio", p.wavelengths.size() == 2 ? json(p.alpha_ratio) : json(nullptr)},
          {"kbeta_wavelength", p.beta_wavelength > 0.0 ? json(p.beta_wavelength) : json(nullptr)},
          {"lines_left_aside", p.lines_left_aside},
          {"uneven_steps", p.largest_step > 0.0 ? json::array({p.least_step, p.largest_step})
                                                : json(nullptr)}};
}

}  // namespace korva
