/*
 * Settles wavelengths and K-alpha-2 handling, searches the profile and trims the peaks for the
 * classic input. Everything gathers in one ProfileRun: the settings are filled first, positions in
 * d-spacing are converted with the settled wavelength, and only then does the search run. Without
 * K-alpha-2 treatment the peaks found go through a doublet test, which can switch the treatment on
 * and cause a second search. The peak list is built afterwards from the trimmed peaks alone.
 */
#include "pattern/profile_run.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/anode_table.hpp"
#include "common/card_numbers.hpp"
#include "pattern/d_spacing_scan.hpp"
#include "pattern/profile_detection.hpp"

namespace korva {

const char* alpha2_source_name(Alpha2Source source) {
  switch (source) {
    case Alpha2Source::Option:
      return "option";
    case Alpha2Source::Anode:
      return "anode";
    case Alpha2Source::File:
      return "file";
    case Alpha2Source::Tube:
      return "tube";
    case Alpha2Source::Test:
      return "test";
    case Alpha2Source::None:
      return "none";
  }
  return "none";
}

ProfileRun run_profile_search(const std::string& path, const PatternOptions& o,
                              std::optional<double> user_wave) {
  return search_profile(read_profile(path, path), path, o, user_wave);
}

ProfileRun search_profile(Profile profile, const std::string& path, const PatternOptions& o,
                          std::optional<double> user_wave) {
  ProfileRun run;
  run.name = path;
  run.profile = std::move(profile);
  // A reference into the run, not a copy, so the searches below see the positions after
  // convert_d_spacing has changed run.profile.
  const Profile& p = run.profile;
  SearchSettings& st = run.settings;
  st.min_significance = o.min_significance;
  st.range_min = o.range_min;
  st.range_max = o.range_max;
  run.max_peaks = o.max_peaks;

  // The wavelengths and the K-alpha-2 treatment, in the order of
  // precedence: --kalpha2, --anode, the file's K-alpha-2 (no --wave, or one
  // agreeing with the file's K-alpha-1), a --wave at a tube's K-alpha-1, the
  // doublet test (no wavelength from the options or the file), none.
  const Anode& cu = *find_anode("Cu");
  // With two wavelengths, index 0 is K-alpha-1 and index 1 is K-alpha-2; the ratio below and the
  // choice of wave1 rest on that order.
  const bool file_pair = p.wavelengths.size() == 2;
  const auto take_file_pair = [&] {
    st.wave2 = p.wavelengths[1];
    st.alpha2_ratio = p.alpha_ratio;
    st.wave_beta = p.beta_wavelength;
    run.alpha2_source = Alpha2Source::File;
  };
  // Leaves wave1 and alpha2_ratio alone: the wavelength already chosen stays, and the intensity
  // ratio keeps its default.
  const auto take_tube = [&](const Anode& a, Alpha2Source source) {
    st.wave2 = a.alpha2;
    st.wave_beta = a.beta;
    run.alpha2_source = source;
    run.tube = a.name;
  };
  double a1 = 0.0, a2 = 0.0;
  // When anode_lines returns false, the chain goes on to the user's wavelength and then the
  // file's, as if no anode were given.
  if (!o.anode.empty() && anode_lines(o.anode, a1, a2)) {
    st.wave1 = a1;
    st.wave2 = a2;
    st.wave_beta = anode_beta(o.anode);
    run.alpha2_source = Alpha2Source::Anode;
    run.wave_note = "--anode " + o.anode;
    run.wave_source = "anode";
  } else if (user_wave) {
    st.wave1 = *user_wave;
    run.wave_note = "the options";
    run.wave_source = "option";
    const Anode* tube = anode_of_alpha1(*user_wave);
    if (file_pair && std::fabs(*user_wave - p.wavelengths[0]) <= kSameWaveTolerance) {
      take_file_pair();
    } else {
      if (file_pair) {
        run.warnings.push_back(path + ": --wave " + fixed_decimals(*user_wave, 6) +
                               " A disagrees with the file's K-alpha-1 " +
                               fixed_decimals(p.wavelengths[0], 6) +
                               " A; the file's K-alpha-2 is set aside");
      }
      if (tube != nullptr) {
        take_tube(*tube, Alpha2Source::Tube);
      } else if (file_pair) {
        // The file's ratio of wavelengths serves an explicit --kalpha2.
        st.wave2 = *user_wave * p.wavelengths[1] / p.wavelengths[0];
      }
    }
  } else if (!p.wavelengths.empty()) {
    st.wave1 = p.wavelengths[0];
    run.wave_from_file = true;
    run.wave_note = "the file (" + p.wave_source + ")";
    run.wave_source = "file";
    if (file_pair) take_file_pair();
  } else {
    run.wave_assumed = true;
    run.wave_note = "neither the file nor the options (Cu K-alpha-1 assumed)";
    run.wave_source = "assumed";
  }
  // Must be taken before --kalpha2 overwrites the source; it tells whether the wavelength branches
  // found a K-alpha-2.
  const bool named = run.alpha2_source != Alpha2Source::None;
  if (o.alpha2) {
    st.alpha2 = *o.alpha2;
    // Set for an explicit None too, so the source then says who decided, not that a second line is
    // in use.
    run.alpha2_source = Alpha2Source::Option;
    // With Cu K-alpha-1 assumed, Cu K-alpha-2 goes with it.
    if (st.alpha2 != Alpha2Mode::None && run.wave_assumed) take_tube(cu, Alpha2Source::Option);
  } else {
    st.alpha2 = named ? Alpha2Mode::Fit : Alpha2Mode::None;
  }
  // The default wave2 of 0 fails here, so Fit and Strip never reach the search without a partner
  // at a longer wavelength.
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
    // Larger d means smaller 2-theta, so the conversion affects the order of the points; the
    // checks are repeated on the new positions before the search depends on them.
    convert_d_spacing(run.profile, st.wave1, path);
    check_profile(run.profile, path);
    run.x_converted = true;
  }
  run.search = search_peaks(p, st, path);
  if (st.alpha2 == Alpha2Mode::None) {
    // The doublet test on the peaks found without K-alpha-2: it decides when
    // nothing names a wavelength, and only reports otherwise (at the
    // splitting of the tube whose K-alpha-1 the wavelength is, else Cu's).
    const Anode* tube = anode_of_alpha1(st.wave1);
    const Anode& split = tube != nullptr ? *tube : cu;
    if (run.tube.empty()) run.tube = split.name;
    // The test gets the ratio of the two wavelengths, not their difference, so it can be applied
    // to peaks measured at another wavelength.
    run.doublets = test_doublets(run.search.peaks, split.alpha2 / split.alpha1);
    if (run.wave_assumed && !o.alpha2 && run.doublets.seen()) {
      take_tube(cu, Alpha2Source::Test);
      st.alpha2 = Alpha2Mode::Fit;
      // The first result was found with K-alpha-2 ignored, so it is replaced whole. run.doublets
      // keeps the test on those first peaks, which is the evidence for the switch.
      run.search = search_peaks(p, st, path);
    }
  }
  const std::vector<FoundPeak>& all = run.search.peaks;
  // The peaks ascend in angle, so the cut drops the highest angles whatever their height: 45 peaks
  // with a maximum of 30 keep the first 30 and leave out 15.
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
