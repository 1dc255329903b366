#pragma once
// A short pattern: a list whose lines give fewer than four test lines with
// sin^2 theta <= 0.327 at its wavelength (a cubic metal at Cu K-alpha has
// two or three). Rather than refuse it, `index` runs the list as d values
// at a shorter working wavelength, W' = 2 d_k sqrt(0.32) for the k-th line,
// k = min(N, 8), which brings its first k lines below the limit; D1 and D2
// not given on a --card are the defaults scaled by W'/W. The cell comes out
// in A as the d values give it; the listings are those of the run at W'.

#include <iosfwd>
#include <optional>
#include <string>

#include "refine/refinement_log.hpp"

namespace korva {

struct IndexOptions;
struct IndexPeaks;
struct IndexReport;

// sin^2 theta of line k at the working wavelength, below the reader's 0.327.
inline constexpr double kShortPatternSin2 = 0.32;
// At most this many lines are put below the limit.
inline constexpr int kShortPatternLines = 8;

// The test lines the input reader finds in a classic input text when it
// stops for fewer than four of them; nullopt when it reads the text, or
// stops on another error, which the run itself then reports.
std::optional<int> too_few_test_lines(const std::string& text, const std::string& name);

// Where the input `text` of the peak list would be refused for too few test
// lines, turns it (and peaks.items) into the short pattern's input and sets
// peaks.short_pattern. `given` are the options as
// the user gave them (before a profile's run added its tolerance). A list
// the short pattern cannot help keeps its refusal. Returns -1 to go on,
// else the exit status after the message.
int settle_short_pattern(const IndexOptions& given, IndexPeaks& peaks, std::string& text,
                         std::ostream& errors, IndexReport* report);

// The screen lines of a short pattern: " SHORT PATTERN: 2 LINES BELOW
// SIN2(THETA) = 0.327 AT THE WAVELENGTH 1.540560 A; RUN AT A WORKING
// WAVELENGTH 0.938440 A", and the tolerances it scaled.
std::string short_pattern_lines(const ShortPatternRecord& sp);

}  // namespace korva
