#pragma once
// The profile path of `index`: read the profile, settle the wavelengths and
// the K-alpha-2 treatment from the options and the file, search the peaks,
// and hand on the peaks the classic input takes (the lowest in angle when
// there are more than it holds).

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "peaks/peak_list.hpp"
#include "pattern/pattern_options.hpp"
#include "pattern/peak_search.hpp"
#include "pattern/profile.hpp"

namespace korva {

struct ProfileRun {
  std::string name;
  Profile profile;
  SearchSettings settings;
  SearchResult search;
  int max_peaks = kDefaultMaxPeaks;
  std::vector<FoundPeak> used;  // ascending 2-theta, at most max_peaks
  int left_out = 0;             // found peaks beyond max_peaks
  std::string wave_note;        // where the wavelength came from
  bool wave_from_file = false;  // the classic input needs the file's WAVE
  bool wave_assumed = false;    // neither the file nor the options name one
  bool x_converted = false;     // the file's d-spacings turned into 2-theta at wave1
  std::string card_note;        // keywords the run adds to the card, as a --card option
};

// user_wave: the wavelength of --wave or a --card WAVE (not of --anode).
// Throws ProfileError for a profile that cannot be read or searched and
// for an option the file cannot serve.
ProfileRun run_profile_search(const std::string& path, const PatternOptions& options,
                              std::optional<double> user_wave);

// The screen lines: the profile read, the wavelengths, the peaks found
// above the threshold and how many were left out.
std::string profile_summary(const ProfileRun& run);

// The used peaks as a peak list for the classic input; each peak's line is
// its line in the CSV table, so the listing's tags name the same lines.
PeakList peak_list_of(const ProfileRun& run);

// Every found peak as a CSV peak list that `index` reads back to the same
// lines (2-theta in column 1, the intensity in the column its header
// names).
std::string peak_table_csv(const ProfileRun& run);

// The peak table for the screen (--peaks-only).
std::string peak_table_text(const ProfileRun& run);

// The JSON member peak_search: parameters, background model and peaks.
nlohmann::json peak_search_json(const ProfileRun& run);

// The shortest decimal text of a float with a point, as a card value.
std::string card_decimal(float v);

}  // namespace korva
