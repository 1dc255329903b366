/*
 * Writes the summary of a short-pattern run as JSON and rescales the line tables of a problem
 * object that is already JSON. The rescaling works in place: one factor is computed per call, each
 * table found is filtered row by row, and the surviving rows replace the old ones. Because the
 * values are overwritten, a second call on the same object would scale them twice.
 */
#include "results/short_pattern_json.hpp"

#include <cmath>
#include <numbers>

#include "results/json_report.hpp"

namespace korva {

using nlohmann::json;

namespace {

// 2-theta in degrees of a sin^2 theta below 1.
double two_theta_of(double sin2) { return 2.0 * std::asin(std::sqrt(sin2)) * 180.0 / std::numbers::pi; }

json number(double v) { return json_real(static_cast<float>(v)); }

// One table row at the user's wavelength; false for a calculated line it
// cannot reach.
bool row_at_wavelength(json& row, double scale) {
  const bool observed = row.contains("sin2_obs");
  const bool calculated = row.contains("sin2_calc");
  double obs = 0.0, calc = 0.0;
  if (observed) {
    obs = row["sin2_obs"].get<double>() * scale;
    row["sin2_obs"] = number(obs);
    row["2theta_obs"] = number(two_theta_of(obs));
  }
  if (calculated) {
    calc = row["sin2_calc"].get<double>() * scale;
    // Rejected before anything in the row is changed. A row that also has an observed line stays,
    // with null for the calculated angle.
    if (!observed && calc >= 1.0) return false;
    row["sin2_calc"] = number(calc);
    row["2theta_calc"] = calc < 1.0 ? number(two_theta_of(calc)) : json(nullptr);
  }
  if (row.contains("delta_sin2")) {
    // Taken from the rescaled values before number() narrows them to float, so the difference
    // carries no extra rounding.
    row["delta_sin2"] = number(obs - calc);
    row["delta_2theta"] =
        calc < 1.0 ? number(two_theta_of(obs) - two_theta_of(calc)) : json(nullptr);
  }
  return true;
}

void table_at_wavelength(json& cell, double scale) {
  // A cell that is null or has no table is left as it is.
  if (!cell.is_object() || !cell.contains("lines")) return;
  json kept = json::array();
  for (json& row : cell["lines"]) {
    if (row_at_wavelength(row, scale)) kept.push_back(row);
  }
  cell["lines"] = kept;
}

}  // namespace

json short_pattern_json(const ShortPatternRecord& sp) {
  return {{"wavelength", json_real(sp.wave)},
          {"working_wavelength", json_real(sp.working_wave)},
          {"test_lines", sp.test_lines},
          {"lines_used", sp.lines_used},
          {"d_of_last_line_used", json_real(sp.d_line)},
          {"sin2_limit", 0.327},
          {"D1", sp.D1 > 0.0f ? json(json_real(sp.D1)) : json(nullptr)},
          {"D2", sp.D2 > 0.0f ? json(json_real(sp.D2)) : json(nullptr)}};
}

void lines_at_user_wavelength(json& problem, const ShortPatternRecord& sp) {
  const double ratio = static_cast<double>(sp.wave) / static_cast<double>(sp.working_wave);
  // By Bragg's law sin theta is wavelength / 2d, so at fixed d its square goes with the square of
  // the wavelength: a ratio of 2 turns 0.1 into 0.4.
  const double scale = ratio * ratio;
  for (const char* key : {"accepted_cell", "best_cell", "recheck_chosen_cell"}) {
    if (problem.contains(key)) table_at_wavelength(problem[key], scale);
  }
}

}  // namespace korva
