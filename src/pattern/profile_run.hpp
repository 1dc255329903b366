#pragma once
// The profile path of `index`: read the profile, settle the wavelengths and
// the K-alpha-2 treatment from the options and the file, search the peaks,
// and hand on the peaks the classic input takes (the lowest in angle when
// there are more than it holds). The run's screen lines, peak tables and
// JSON are written in results/.

#include <optional>
#include <string>
#include <vector>

#include "peaks/peak_list.hpp"
#include "pattern/doublet_test.hpp"
#include "pattern/pattern_options.hpp"
#include "pattern/peak_search.hpp"
#include "pattern/profile.hpp"

namespace korva {

// Where the K-alpha-2 treatment came from, in the order of precedence.
enum class Alpha2Source {
  Option,  // --kalpha2
  Anode,   // --anode
  File,    // the file's K-alpha-2 (no --wave, or one agreeing with the file's K-alpha-1)
  Tube,    // a --wave at a tube's K-alpha-1
  Test,    // the doublet test, with no wavelength from the options or the file
  None,    // nothing names a second wavelength
};

// "option", "anode", "file", "tube", "test" or "none".
const char* alpha2_source_name(Alpha2Source source);

struct ProfileRun {
  std::string name;
  Profile profile;
  SearchSettings settings;
  SearchResult search;
  int max_peaks = kDefaultMaxPeaks;
  std::vector<FoundPeak> used;  // ascending 2-theta, at most max_peaks
  int left_out = 0;             // found peaks beyond max_peaks
  std::string wave_note;        // where the wavelength came from, in words
  std::string wave_source;      // "option", "anode", "file" or "assumed"
  Alpha2Source alpha2_source = Alpha2Source::None;
  std::string tube;             // the anode of Alpha2Source::Tube, or whose splitting the test used
  DoubletTest doublets;         // the doublet test, when it ran
  std::vector<std::string> warnings;  // for the error stream, without "warning: "
  bool wave_from_file = false;  // the classic input needs the file's WAVE
  bool wave_assumed = false;    // neither the file nor the options name one
  bool x_converted = false;     // the file's d-spacings turned into 2-theta at wave1
  std::string card_note;        // keywords the run adds to the card, as a --card option
  bool given_arrays = false;    // the points were given as arrays: no file to name
};

// user_wave: the wavelength of --wave or a --card WAVE (not of --anode).
// Throws ProfileError for a profile that cannot be read or searched and
// for an option the file cannot serve.
ProfileRun run_profile_search(const std::string& path, const PatternOptions& options,
                              std::optional<double> user_wave);

// The same on a profile already read (or given as arrays); `name` names it
// in messages.
ProfileRun search_profile(Profile profile, const std::string& name, const PatternOptions& options,
                          std::optional<double> user_wave);

// The line of the first peak in the CSV peak table (after the comment, the
// wavelength and the header).
inline constexpr int kPeakTableFirstLine = 4;

// The used peaks as a peak list for the classic input; each peak's line is
// its line in the CSV peak table, so the listing's tags name the same lines.
PeakList peak_list_of(const ProfileRun& run);

}  // namespace korva
