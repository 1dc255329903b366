#include "pattern/profile_run.hpp"

#include <algorithm>
#include <utility>

#include "pattern/d_spacing_scan.hpp"
#include "pattern/profile_detection.hpp"

namespace korva {

ProfileRun run_profile_search(const std::string& path, const PatternOptions& o,
                              std::optional<double> user_wave) {
  return search_profile(read_profile(path, path), path, o, user_wave);
}

ProfileRun search_profile(Profile profile, const std::string& path, const PatternOptions& o,
                          std::optional<double> user_wave) {
  ProfileRun run;
  run.name = path;
  run.profile = std::move(profile);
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
  if (p.x_unit == "d-spacing") {
    if (run.wave_assumed) {
      throw ProfileError(path + ": the positions (" + p.x_column +
                         ") are d-spacings, and neither the file nor the options give the "
                         "wavelength that turns them into 2-theta: give --wave or --anode");
    }
    convert_d_spacing(run.profile, st.wave1, path);
    check_profile(run.profile, path);
    run.x_converted = true;
  }
  run.search = search_peaks(p, st, path);
  const std::vector<FoundPeak>& all = run.search.peaks;
  const std::size_t keep = std::min(all.size(), static_cast<std::size_t>(o.max_peaks));
  run.used.assign(all.begin(), all.begin() + static_cast<long>(keep));
  run.left_out = static_cast<int>(all.size() - keep);
  return run;
}

PeakList peak_list_of(const ProfileRun& run) {
  PeakList list;
  list.has_intensity = true;
  list.intensity_column = 2;
  for (std::size_t k = 0; k < run.used.size(); ++k) {
    Peak pk;
    pk.position = static_cast<float>(run.used[k].two_theta);
    pk.intensity = static_cast<float>(run.used[k].height);
    pk.line = static_cast<int>(k) + kPeakTableFirstLine;
    list.peaks.push_back(pk);
  }
  return list;
}

}  // namespace korva
