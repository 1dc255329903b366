/*
 * Turns a finished profile run into one nested JSON object, from the settings in force, through
 * the counts the search kept, to the peaks themselves. The values are read from the run's profile,
 * search result and settings; the only arithmetic turns widths in points into degrees.
 */
#include "results/peak_search_json.hpp"

#include "pattern/profile_run.hpp"

namespace korva {

// Both the profile and its searched range must hold at least one point, since their first and last
// points are read without a test.
nlohmann::json peak_search_json(const ProfileRun& run) {
  using nlohmann::json;
  const Profile& p = run.profile;
  const SearchResult& s = run.search;
  const SearchSettings& st = run.settings;
  // Made as an array from the start, so that a search without peaks gives [] and not null; the
  // wavelengths below follow the same rule.
  json peaks = json::array();
  for (const FoundPeak& f : s.peaks) {
    peaks.push_back({{"two_theta", f.two_theta},
                     {"sigma_two_theta", f.sigma_two_theta},
                     {"d", f.d},
                     {"height", f.height},
                     {"area", f.area},
                     {"fwhm", f.fwhm},
                     {"significance", f.significance}});
  }
  json waves = json::array();
  for (double w : p.wavelengths) waves.push_back(w);
  // Null marks what does not apply: the file for lines given as arrays, uneven_steps when
  // largest_step is 0, the doublet test when it did not run, the K-alpha2 values in mode None.
  // Degrees are points times the step, so a window of 40 points at a step of 0.02 gives 0.8.
  // peaks_found counts the search's peaks and peaks_used the entries of run.used, so the two can
  // differ.
  return {
      {"profile",
       {{"file", run.given_arrays ? json(nullptr) : json(run.name)},
        {"format", p.format},
        {"points", p.x.size()},
        {"two_theta_min", p.x.front()},
        {"two_theta_max", p.x.back()},
        {"sigma", "scatter of the data"},
        {"file_wavelengths", waves},
        {"lines_left_aside", p.lines_left_aside},
        {"uneven_steps", p.largest_step > 0.0 ? json::array({p.least_step, p.largest_step})
                                              : json(nullptr)}}},
      {"parameters",
       {{"min_significance", st.min_significance},
        {"range", {p.x[s.first], p.x[s.last - 1]}},
        {"max_peaks", run.max_peaks},
        {"wavelength", st.wave1},
        {"wavelength_source", run.wave_source},
        {"wavelength_note", run.wave_note},
        {"kalpha2_source", alpha2_source_name(run.alpha2_source)},
        {"kalpha2_doublet_test",
         run.doublets.ran ? json{{"splitting_of", run.tube},
                                 {"peaks_tested", run.doublets.tested},
                                 {"with_partner", run.doublets.partners},
                                 {"doublets_seen", run.doublets.seen()}}
                          : json(nullptr)},
        {"kalpha2", alpha2_mode_name(st.alpha2)},
        {"kalpha2_wavelength", st.alpha2 == Alpha2Mode::None ? json(nullptr) : json(st.wave2)},
        {"kalpha2_ratio", st.alpha2 == Alpha2Mode::None ? json(nullptr) : json(st.alpha2_ratio)},
        {"kbeta_wavelength", st.wave_beta > 0.0 ? json(st.wave_beta) : json(nullptr)}}},
      {"background",
       {{"method", "SNIP"},
        {"scale", "log-log-sqrt"},
        {"window_points", s.background_window},
        {"window_degrees", s.background_window * s.step}}},
      {"detection",
       {{"method", "Savitzky-Golay quadratic second derivative"},
        {"half_window_points", s.smoothing_half_window},
        {"fwhm_estimate_degrees", s.fwhm_points * s.step},
        {"step_degrees", s.step},
        {"candidates", s.candidates},
        {"kalpha2_partners", s.alpha2_candidates},
        {"kbeta_lines", s.beta_candidates},
        {"rejected_by_fit", s.rejected}}},
      {"profile_fit", {{"shape", "pseudo-Voigt"}, {"method", "GSL gsl_multifit_nlinear, trust region"}}},
      {"peaks_found", s.peaks.size()},
      {"peaks_used", run.used.size()},
      {"peaks_left_out", run.left_out},
      {"peaks", peaks}};
}

}  // namespace korva
