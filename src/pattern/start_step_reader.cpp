/*
 * Turns a first line of start, step and end plus the counts below it into a profile whose
 * positions are computed, not read. One TextLines reader runs through the header, the counts and
 * whatever follows, so each stage resumes where the last stopped. A layout that does not fit
 * returns nothing; a negative count throws, but only once the layout has been accepted.
 */
#include "pattern/start_step_reader.hpp"

#include <cmath>
#include <vector>

#include "pattern/profile_text.hpp"

namespace korva {

std::optional<Profile> read_start_step_text(std::string_view text, const std::string& name,
                                            bool cut) {
  // The last line may stop inside a number, which would pass for a smaller count, so only text up
  // to the last line end is kept.
  if (cut) {
    const auto end = text.find_last_of("\r\n");
    text = end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
  }
  TextLines reader(text);
  std::string_view line;
  while (reader.next(line) && blank_line(line)) {
  }
  if (reader.number() == 0 || blank_line(line)) return std::nullopt;
  const std::string_view first = line;
  const int first_number = reader.number();
  const LineNumbers head = line_numbers(first);
  if (head.numbers < 3) return std::nullopt;
  const double start = head.value[0], step = head.value[1], end = head.value[2];
  if (!(step > 0.0 && end >= start)) return std::nullopt;
  const double steps = (end - start) / step;
  // Bounds the reserve below, which a tiny step could otherwise make enormous.
  if (steps > 5e7) return std::nullopt;
  // Both ends count: 10 to 11 by 0.25 is 4 steps and 5 points. Rounding absorbs a quotient just
  // under a whole number.
  const std::size_t expected = static_cast<std::size_t>(std::llround(steps)) + 1;
  std::vector<double> counts;
  counts.reserve(expected + 1);
  int last_data = first_number;
  int negative_line = 0;
  double negative = 0.0;
  bool second_block = false;
  while (reader.next(line)) {
    Fields fields(line);
    std::string_view f;
    std::size_t n = 0, numbers = 0;
    const std::size_t before = counts.size();
    bool leading = true;
    while (fields.next(f)) {
      ++n;
      const std::optional<double> v = leading ? number_of(f) : std::nullopt;
      if (v) {
        counts.push_back(*v);
        ++numbers;
        if (*v < 0.0 && negative_line == 0) {
          negative_line = reader.number();
          negative = *v;
        }
      } else {
        leading = false;
      }
    }
    if (n == 0) continue;
    if (numbers != n) {
      // Takes back the numbers that led this line, such as a second header's start, step and end.
      counts.resize(before);
      if (counts.size() + 1 >= expected) {
        second_block = true;  // a second block after the counts
        break;
      }
      return std::nullopt;
    }
    last_data = reader.number();
    if (counts.size() > expected + 1) return std::nullopt;
  }
  // Guard: the end may be written rounded, so the count may fall one short
  // of what start, step and end give.
  if (counts.empty() || (counts.size() + 1 < expected && !cut)) return std::nullopt;
  // A negative number on the line that opened a second block lies past last_data and is ignored.
  if (negative_line != 0 && negative_line <= last_data) {
    throw ProfileError(name + ":" + std::to_string(negative_line) + ": negative counts (" +
                       value_text(negative) + ")");
  }
  Profile p;
  p.format = "start-step-end counts";
  // One surplus count is tolerated above and dropped here.
  const std::size_t n = std::min(counts.size(), expected);
  p.x.reserve(n);
  p.y.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    p.x.push_back(start + step * static_cast<double>(i));
    p.y.push_back(counts[i]);
  }
  if (const auto w = wavelength_on_line(first)) {
    p.wavelengths = {*w};
    p.wave_source = "line " + std::to_string(first_number);
  }
  int aside = second_block ? 1 : 0;
  while (reader.next(line)) {
    if (!blank_line(line)) ++aside;
  }
  p.lines_left_aside = aside;
  return p;
}

}  // namespace korva
