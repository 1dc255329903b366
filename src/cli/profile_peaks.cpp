#include "cli/profile_peaks.hpp"

#include <array>
#include <ostream>
#include <utility>

#include "common/card_numbers.hpp"
#include "input/input_error.hpp"
#include "input/keyword_table.hpp"
#include "results/peak_table_csv.hpp"
#include "results/peak_table_text.hpp"
#include "results/profile_screen_summary.hpp"

namespace korva {

namespace {

constexpr float kDefaultWave = 1.5405981f;

int failure(std::ostream& errors, const std::string& message) {
  errors << "korva90: " << message << '\n';
  return 1;
}

}  // namespace

std::optional<double> search_wave(const IndexOptions& o, std::optional<float> card_wave) {
  // --anode names the K-alpha lines itself; --wave or a --card WAVE one wavelength.
  if (card_wave) return *card_wave;
  if (o.wave && o.pattern.anode.empty()) return *o.wave;
  return std::nullopt;
}

ProfileRun search_given_points(Profile points, const IndexOptions& o) {
  points.format = "arrays";
  check_profile(points, o.peaks);
  ProfileRun run = search_profile(std::move(points), o.peaks, o.pattern, search_wave(o, {}));
  run.given_arrays = true;
  return run;
}

std::string pattern_options_with_peak_list(const IndexOptions& o) {
  if (!o.pattern.any()) return {};
  return "index: " + o.peaks +
         " is a peak list, not a measured profile; the peak-search options (--range, "
         "--min-significance, --max-peaks, --peaks, --peaks-only, --kalpha2) do not apply";
}

int profile_peak_list(IndexOptions& o, std::optional<float>& card_wave,
                      std::vector<std::string>& items, std::optional<ProfileRun>& profile,
                      PeakList& list, std::ostream& screen, std::ostream& errors) {
  // --anode names the K-alpha lines itself; --wave or a --card WAVE one wavelength.
  const std::optional<double> user_wave = search_wave(o, card_wave);
  try {
    profile = run_profile_search(o.peaks, o.pattern, user_wave);
  } catch (const ProfileError& e) {
    return failure(errors, e.what());
  }
  for (const std::string& w : profile->warnings) errors << "korva90: warning: " << w << '\n';
  screen << profile_summary(*profile);
  // The file's wavelength goes on the card as --wave would put it.
  if (profile->wave_from_file && !o.wave && !card_wave) {
    o.wave = static_cast<float>(profile->settings.wave1);
    o.wave_text = card_number(*o.wave);
    try {
      items = index_card_items(o, &card_wave);
    } catch (const UsageError& e) {
      return failure(errors, std::string("index: ") + e.what());
    }
  }
  // Guard: the default tolerance D1 (in sin^2 theta, for the lines up to
  // SSQTL = 0.05) suits Cu K-alpha-1. At a shorter wavelength the lines lie
  // at lower angles, where a given 2-theta error changes sin^2 theta less,
  // by about the ratio of the wavelengths, and nearly all the test lines of
  // a synchrotron scan fall below SSQTL, so the default would let almost any
  // cell pass. A profile's run at a wavelength shorter than Cu K-alpha-1 (by
  // more than the 0.1 % a file's rounded value may be off) scales D1 by
  // wavelength / 1.5405981, unless a --card gives D1 or D2. D2, for the
  // lines above SSQTL, keeps its default: those are high orders, which the
  // cubic trials compute as the base line's constant (kept to 0.00001)
  // times index sums up to 80 or so, and a scaled D2 is narrower than that
  // rounding, so the cubic cell of a clean Mo scan of silicon was missed.
  // Longer wavelengths keep the defaults.
  const float wave = o.wave ? *o.wave : card_wave ? *card_wave : kDefaultWave;
  const float scale = wave / kDefaultWave;
  if (scale < 0.999f && !card_sets(o.cards, "D1") && !card_sets(o.cards, "D2")) {
    const std::array<float, REAL_KEYWORDS> d = real_defaults();
    const std::string card = "D1=" + card_number(d[0] * scale);
    o.cards.push_back(card);
    try {
      items = index_card_items(o, &card_wave);
    } catch (const UsageError& e) {
      return failure(errors, std::string("index: ") + e.what());
    }
    screen << " TOLERANCES " << card << " (THE DEFAULT SCALED TO THE WAVELENGTH)\n";
    profile->card_note = "--card \"" + card + "\"";
  }
  // The peak table is written, and shown for --peaks-only, once the output
  // plan has checked its name.
  if (o.pattern.peaks_only) return -1;
  if (profile->used.empty()) return failure(errors, o.peaks + ": no peaks found to index");
  list = peak_list_of(*profile);
  o.list.unit = PeakUnit::TwoTheta;
  try {
    prepare_peaks(list, o.peaks, PeakUnit::TwoTheta, wave);
  } catch (const FatalStop& e) {
    return failure(errors, e.what());
  }
  return -1;
}

}  // namespace korva
