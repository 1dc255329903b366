/*
 * Builds a Profile from one line of start, step and end and the counts after it, or gives nullopt
 * once the layout does not fit. The first non-blank line fixes how many counts to expect; the rest
 * are gathered against that number, and x is computed from each count's index.
 */
#include "pattern/start_step_reader.hpp"

#include <cmath>

#include "pattern/profile_text.hpp"

namespace korva {

std::optional<Profile> read_start_step_text(const std::vector<std::string>& lines,
                                            const std::string& name) {
  std::size_t first = 0;
  while (first < lines.size() && split_fields(lines[first]).empty()) ++first;
  if (first >= lines.size()) return std::nullopt;
  const std::vector<double> head = leading_numbers(lines[first]);
  if (head.size() < 3) return std::nullopt;
  const double start = head[0], step = head[1], end = head[2];
  // The negated test also turns away NaN, for which both comparisons are false.
  if (!(step > 0.0 && end >= start)) return std::nullopt;
  const double steps = (end - start) / step;
  if (steps > 5e7) return std::nullopt;
  // Rounding absorbs a quotient just below a whole number: 10, 0.02, 90 gives 4000 steps, so 4001
  // points with both ends.
  const std::size_t expected = static_cast<std::size_t>(std::llround(steps)) + 1;
  std::vector<double> counts;
  std::size_t last_data = first;
  for (std::size_t i = first + 1; i < lines.size(); ++i) {
    const auto fields = split_fields(lines[i]);
    if (fields.empty()) continue;
    const std::vector<double> v = leading_numbers(lines[i]);
    if (v.size() != fields.size()) {
      if (counts.size() + 1 >= expected) break;  // a second block after the counts
      return std::nullopt;
    }
    counts.insert(counts.end(), v.begin(), v.end());
    last_data = i;
    // One count too many is tolerated here and cut off by the min below.
    if (counts.size() > expected + 1) return std::nullopt;
  }
  // Guard: the end may be written rounded, so the count may fall one short
  // of what start, step and end give.
  if (counts.size() + 1 < expected || counts.empty()) return std::nullopt;
  Profile p;
  p.format = "start-step-end counts";
  const std::size_t n = std::min(counts.size(), expected);
  for (std::size_t i = 0; i < n; ++i) {
    // Multiplying by the index keeps rounding errors from adding up over a long scan.
    p.x.push_back(start + step * static_cast<double>(i));
    p.y.push_back(counts[i]);
  }
  if (const auto w = wavelength_on_line(lines[first])) {
    p.wavelengths = {*w};
    p.wave_source = "line " + std::to_string(first + 1);
  }
  int aside = 0;
  for (std::size_t i = last_data + 1; i < lines.size(); ++i) {
    if (!split_fields(lines[i]).empty()) ++aside;
  }
  p.lines_left_aside = aside;
  (void)name;
  return p;
}

}  // namespace korva
