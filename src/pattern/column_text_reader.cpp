#include "pattern/column_text_reader.hpp"

#include <algorithm>
#include <cmath>

#include "pattern/profile_text.hpp"

namespace korva {

namespace {

bool comment_line(const std::string& line) {
  const auto a = line.find_first_not_of(" \t");
  return a == std::string::npos || line[a] == '#' || line[a] == '!' || line[a] == ';';
}

// The numbers of a data line: at least x and y.
bool data_line(const std::string& line, std::vector<double>& values) {
  values = leading_numbers(line);
  return values.size() >= 2;
}

}  // namespace

std::optional<Profile> read_column_text(const std::vector<std::string>& lines,
                                        const std::string& name) {
  // The longest run of data lines; comment lines inside a run do not end it.
  std::size_t best_start = 0, best_end = 0, best_count = 0;
  std::size_t start = 0, count = 0, last = 0;
  std::vector<double> values;
  for (std::size_t i = 0; i <= lines.size(); ++i) {
    const bool data = i < lines.size() && data_line(lines[i], values);
    if (data) {
      if (count == 0) start = i;
      ++count;
      last = i;
      continue;
    }
    if (i < lines.size() && comment_line(lines[i]) && count > 0) continue;
    if (count > best_count) {
      best_count = count;
      best_start = start;
      best_end = last + 1;
    }
    count = 0;
  }
  if (best_count == 0) return std::nullopt;

  Profile p;
  p.format = "x-y columns";
  bool with_sigma = true;
  std::vector<double> third;
  for (std::size_t i = best_start; i < best_end; ++i) {
    if (comment_line(lines[i])) continue;
    data_line(lines[i], values);
    p.x.push_back(values[0]);
    p.y.push_back(values[1]);
    if (values.size() >= 3) {
      third.push_back(values[2]);
    } else {
      with_sigma = false;
    }
  }
  // Guard: a third column is taken as the counts' standard deviations only
  // when it is positive and of the size counting statistics give; a third
  // column of anything else (a calculated profile, a second channel) is
  // left aside.
  if (with_sigma && !third.empty()) {
    std::vector<double> ratio;
    for (std::size_t i = 0; i < third.size(); ++i) {
      if (!(third[i] > 0.0)) {
        with_sigma = false;
        break;
      }
      ratio.push_back(third[i] / std::sqrt(std::max(p.y[i], 1.0)));
    }
    if (with_sigma) {
      std::nth_element(ratio.begin(), ratio.begin() + static_cast<long>(ratio.size() / 2),
                       ratio.end());
      const double median = ratio[ratio.size() / 2];
      with_sigma = median > 0.05 && median < 20.0;
    }
    if (with_sigma) p.sigma = third;
  }
  // Metadata: a wavelength named before the data.
  for (std::size_t i = 0; i < best_start; ++i) {
    if (const auto w = wavelength_on_line(lines[i])) {
      p.wavelengths = {*w};
      p.wave_source = "line " + std::to_string(i + 1);
      break;
    }
  }
  int aside = 0;
  for (std::size_t i = best_end; i < lines.size(); ++i) {
    if (!comment_line(lines[i])) ++aside;
  }
  p.lines_left_aside = aside;
  (void)name;
  return p;
}

}  // namespace korva
