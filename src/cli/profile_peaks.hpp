#pragma once
// The measured-profile path of `index`: the peak search of the file, its
// screen lines, and the found peaks as the peak list the classic input is
// made of.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/index_options.hpp"
#include "peaks/peak_list.hpp"
#include "pattern/profile_run.hpp"

namespace korva {

// Searches the profile o.peaks and fills `list` with the peaks to index
// (2-theta, sorted, at most 99; none for --peaks-only). A wavelength from
// the file goes on the card: `items` are made again with it. Returns -1 to
// go on with the run, else the exit status after the message.
int profile_peak_list(IndexOptions& o, std::optional<float>& card_wave,
                      std::vector<std::string>& items, std::optional<ProfileRun>& profile,
                      PeakList& list, std::ostream& screen, std::ostream& errors);

// The single wavelength the peak search takes from the options (--wave, or
// a --card WAVE); none for --anode, which names the K-alpha lines itself.
std::optional<double> search_wave(const IndexOptions& o, std::optional<float> card_wave);

// The peak search of points given as arrays (from a script; o.peaks names
// them in messages) with the options' wavelength and peak-search options.
// Throws ProfileError.
ProfileRun search_given_points(Profile points, const IndexOptions& o);

// The message for peak-search options given with a peak list; empty when
// there are none.
std::string pattern_options_with_peak_list(const IndexOptions& o);

}  // namespace korva
