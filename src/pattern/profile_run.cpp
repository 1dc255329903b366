#include "pattern/profile_run.hpp"

#include <charconv>
#include <cstdio>
#include <filesystem>

#include "pattern/profile_detection.hpp"

namespace korva {

namespace {

// The first line of a peak in the CSV table (after the comment, the
// wavelength and the header).
constexpr int kFirstTableLine = 4;

std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string shortest(float v) {
  char buf[48];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

std::string card_decimal(float v) {
  char buf[48];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  std::string t(buf, r.ptr);
  if (t.find('.') == std::string::npos) t += ".";
  return t;
}

ProfileRun run_profile_search(const std::string& path, const PatternOptions& o,
                              std::optional<double> user_wave) {
  ProfileRun run;
  run.name = path;
  run.profile = read_profile(path, path);
  const Profile& p = run.profile;
  SearchSettings& st = run.settings;
  st.min_significance = o.min_significance;
  st.range_min = o.range_min;
  st.range_max = o.range_max;
  run.max_peaks = o.max_peaks;

  // The wavelengths: the options first, then the file.
  double a1 = 0.0, a2 = 0.0;
  Alpha2Mode fallback = Alpha2Mode::None;
  if (!o.anode.empty() && anode_lines(o.anode, a1, a2)) {
    st.wave1 = a1;
    st.wave2 = a2;
    st.wave_beta = anode_beta(o.anode);
    fallback = Alpha2Mode::Fit;
    run.wave_note = "--anode " + o.anode;
  } else if (user_wave) {
    st.wave1 = *user_wave;
    run.wave_note = "the options";
    // A file naming K-alpha-2 keeps its ratio of wavelengths for an
    // explicit --kalpha2.
    if (p.wavelengths.size() == 2) st.wave2 = *user_wave * p.wavelengths[1] / p.wavelengths[0];
  } else if (!p.wavelengths.empty()) {
    st.wave1 = p.wavelengths[0];
    run.wave_from_file = true;
    run.wave_note = "the file (" + p.wave_source + ")";
    if (p.wavelengths.size() == 2) {
      st.wave2 = p.wavelengths[1];
      st.alpha2_ratio = p.alpha_ratio;
      st.wave_beta = p.beta_wavelength;
      fallback = Alpha2Mode::Fit;
    }
  } else {
    run.wave_assumed = true;
    run.wave_note = "neither the file nor the options (Cu K-alpha-1 assumed)";
  }
  st.alpha2 = o.alpha2.value_or(fallback);
  if (st.alpha2 != Alpha2Mode::None && !(st.wave2 > st.wave1)) {
    throw ProfileError(path + ": --kalpha2 " + alpha2_mode_name(st.alpha2) +
                       " needs the K-alpha-2 wavelength: give --anode (the file names none)");
  }
  run.search = search_peaks(p, st, path);
  const std::vector<FoundPeak>& all = run.search.peaks;
  const std::size_t keep = std::min(all.size(), static_cast<std::size_t>(o.max_peaks));
  run.used.assign(all.begin(), all.begin() + static_cast<long>(keep));
  run.left_out = static_cast<int>(all.size() - keep);
  return run;
}

std::string profile_summary(const ProfileRun& run) {
  const Profile& p = run.profile;
  const SearchResult& s = run.search;
  const SearchSettings& st = run.settings;
  std::string t;
  t += " PROFILE " + std::filesystem::path(run.name).filename().string() + " READ AS " + p.format +
       ": " + std::to_string(p.x.size()) + " POINTS, 2THETA " + fixed(p.x.front(), 3) + " TO " +
       fixed(p.x.back(), 3) + "\n";
  if (p.lines_left_aside > 0) {
    t += " " + std::to_string(p.lines_left_aside) +
         (p.format.rfind("xylib", 0) == 0 ? " FURTHER DATA BLOCK(S)" : " LINES AFTER THE PROFILE") +
         " LEFT ASIDE\n";
  }
  t += " WAVELENGTH " + fixed(st.wave1, 6) + " A FROM " + run.wave_note + "\n";
  if (st.alpha2 == Alpha2Mode::None) {
    t += run.wave_assumed || st.wave2 == 0.0
             ? " K-ALPHA-2: NONE (NO SECOND WAVELENGTH GIVEN; --anode OR --kalpha2 FOR LAB DATA)\n"
             : " K-ALPHA-2: NONE\n";
  } else {
    t += std::string(" K-ALPHA-2: ") + (st.alpha2 == Alpha2Mode::Fit ? "FITTED" : "STRIPPED") +
         " AT " + fixed(st.wave2, 6) + " A, INTENSITY RATIO " + fixed(st.alpha2_ratio, 3) + "\n";
  }
  if (st.range_min || st.range_max) {
    t += " SEARCH RANGE 2THETA " + fixed(p.x[s.first], 3) + " TO " + fixed(p.x[s.last - 1], 3) + "\n";
  }
  t += " PEAK SEARCH: " + std::to_string(s.peaks.size()) +
       (s.peaks.size() == 1 ? " PEAK FOUND ABOVE SIGNIFICANCE " : " PEAKS FOUND ABOVE SIGNIFICANCE ") +
       fixed(st.min_significance, 1) + " (FWHM ABOUT " + fixed(s.fwhm_points * s.step, 4) +
       " DEG)\n";
  if (run.left_out > 0) {
    t += " THE " + std::to_string(run.used.size()) + " LOWEST IN ANGLE ARE USED, " +
         std::to_string(run.left_out) + " LEFT OUT\n";
  }
  return t;
}

PeakList peak_list_of(const ProfileRun& run) {
  PeakList list;
  list.has_intensity = true;
  list.intensity_column = 2;
  for (std::size_t k = 0; k < run.used.size(); ++k) {
    Peak pk;
    pk.position = static_cast<float>(run.used[k].two_theta);
    pk.intensity = static_cast<float>(run.used[k].height);
    pk.line = static_cast<int>(k) + kFirstTableLine;
    list.peaks.push_back(pk);
  }
  return list;
}

std::string peak_table_csv(const ProfileRun& run) {
  std::string t = "# peaks found in " + std::filesystem::path(run.name).filename().string() +
                  "; wavelength " + shortest(static_cast<float>(run.settings.wave1)) +
                  " A (index this list with --wave " +
                  shortest(static_cast<float>(run.settings.wave1)) +
                  (run.card_note.empty() ? std::string() : " " + run.card_note) + ")\n";
  // The wavelength as a line the peak-list reader takes, so that the list
  // read back runs at the profile's wavelength.
  t += "# Wavelength: " + shortest(static_cast<float>(run.settings.wave1)) + " A\n";
  t += "2theta,intensity,sigma_2theta,d,area,fwhm,significance\n";
  for (const FoundPeak& p : run.search.peaks) {
    t += shortest(static_cast<float>(p.two_theta)) + "," + shortest(static_cast<float>(p.height)) +
         "," + fixed(p.sigma_two_theta, 5) + "," + fixed(p.d, 5) + "," + fixed(p.area, 3) + "," +
         fixed(p.fwhm, 5) + "," + fixed(p.significance, 1) + "\n";
  }
  return t;
}

std::string peak_table_text(const ProfileRun& run) {
  std::string t = "  PEAK   2THETA    SIGMA        D      HEIGHT        AREA     FWHM   SIGNIF\n";
  int k = 0;
  for (const FoundPeak& p : run.search.peaks) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%6d %8.4f %8.4f %8.5f %11.1f %11.2f %8.4f %8.1f\n", ++k,
                  p.two_theta, p.sigma_two_theta, p.d, p.height, p.area, p.fwhm, p.significance);
    t += buf;
  }
  return t;
}

nlohmann::json peak_search_json(const ProfileRun& run) {
  using nlohmann::json;
  const Profile& p = run.profile;
  const SearchResult& s = run.search;
  const SearchSettings& st = run.settings;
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
  return {
      {"profile",
       {{"file", run.name},
        {"format", p.format},
        {"points", p.x.size()},
        {"two_theta_min", p.x.front()},
        {"two_theta_max", p.x.back()},
        {"sigma", "scatter of the data"},
        {"file_wavelengths", waves},
        {"lines_left_aside", p.lines_left_aside}}},
      {"parameters",
       {{"min_significance", st.min_significance},
        {"range", {p.x[s.first], p.x[s.last - 1]}},
        {"max_peaks", run.max_peaks},
        {"wavelength", st.wave1},
        {"wavelength_source", run.wave_note},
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
