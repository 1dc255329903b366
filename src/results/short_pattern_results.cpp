/*
 * Does the rescaling on the typed log instead of on JSON, so whatever is written from the returned
 * log shows the user's wavelength. The caller's log is not touched: a copy is made, and one scale
 * factor is applied to the listing of each cell, recheck run, candidate and chosen cell in it. The
 * summary of the run is built separately and needs no rescaling first.
 */
#include "results/short_pattern_results.hpp"

#include <cmath>
#include <numbers>

#include "results/json_report.hpp"

namespace korva {

using nlohmann::json;

namespace {

// 2-theta in degrees of a sin^2 theta below 1 (180 at 1 or more).
float two_theta_of(double sin2) {
  // Written as a negated comparison so that a NaN also gives 180 instead of reaching asin.
  if (!(sin2 < 1.0)) return 180.0f;
  return static_cast<float>(2.0 * std::asin(std::sqrt(sin2)) * 180.0 / std::numbers::pi);
}

void listing_at_wavelength(ListingRecord& listing, double scale) {
  std::vector<ListedLine> kept;
  for (ListedLine l : listing.rows) {
    const double obs = static_cast<double>(l.sst_obs) * scale;
    const double calc = static_cast<double>(l.sst_calc) * scale;
    // Only purely calculated lines are dropped; an indexed line whose calculated value reaches 1
    // stays and shows 180 degrees.
    if (l.kind == ListedLine::Kind::Calculated && !(calc < 1.0)) continue;
    if (l.kind != ListedLine::Kind::Calculated) {
      l.sst_obs = static_cast<float>(obs);
      l.tth_obs = two_theta_of(obs);
    }
    if (l.kind != ListedLine::Kind::Unindexed) {
      l.sst_calc = static_cast<float>(calc);
      l.tth_calc = two_theta_of(calc);
    }
    // Must follow both blocks above, since it subtracts the angles they have just set. With obs
    // 0.75 and calc 0.25 the angles are 120 and 60, so delta_2th is 60.
    if (l.kind == ListedLine::Kind::Indexed) {
      l.delta = static_cast<float>(obs - calc);
      l.delta_2th = l.tth_obs - l.tth_calc;
    }
    kept.push_back(l);
  }
  listing.rows = std::move(kept);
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

RefinementLog lines_at_user_wavelength(const RefinementLog& given) {
  RefinementLog log = given;
  const ShortPatternRecord& sp = log.short_pattern;
  // Without a short pattern, or without a positive working wavelength to divide by, the copy goes
  // back unchanged.
  if (!sp.on || !(sp.working_wave > 0.0f)) return log;
  const double ratio = static_cast<double>(sp.wave) / static_cast<double>(sp.working_wave);
  const double scale = ratio * ratio;
  for (RefinedCell& c : log.cells) listing_at_wavelength(c.listing, scale);
  for (RecheckRecord& rc : log.rechecks) {
    for (RecheckRunRecord& run : rc.runs) listing_at_wavelength(run.accepted.listing, scale);
    for (RecheckCandidateRecord& c : rc.candidates) listing_at_wavelength(c.cell.listing, scale);
    listing_at_wavelength(rc.chosen_listing.listing, scale);
  }
  return log;
}

}  // namespace korva
