#include "pattern/column_text_reader.hpp"

#include <algorithm>
#include <cmath>

#include "common/scan_rule.hpp"
#include "pattern/profile_text.hpp"
#include "peaks/line_parts.hpp"

namespace korva {

namespace {

// Runs shorter than this are copied when they become the longest, so that
// the storage reserved for the points stays with the run being read.
constexpr std::size_t kSmallRun = 4096;

bool data_line(const LineNumbers& n) { return n.numbers >= 2; }

// A field that is a number, or one gone wrong ("2O.5", "nan", "-inf").
bool starts_as_number(std::string_view f) {
  if (f.empty()) return false;
  const char c = f[0];
  if ((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-') return true;
  const std::string low = lower_case(f.substr(0, 3));
  return low == "nan" || low == "inf";
}

struct Run {
  std::vector<double> x, y, sigma;
  bool with_sigma = true;  // every line so far has a third number
  int first_line = 0, last_line = 0;
  std::size_t non_comment = 0;  // non-comment lines of the text up to the last point
  int exponent = 300;
  int broken_line = 0;
  std::string broken_problem;
  int negative_line = 0;
  double negative = 0.0;

  std::size_t size() const { return x.size(); }
  void clear() {
    x.clear();
    y.clear();
    sigma.clear();
    with_sigma = true;
    first_line = last_line = 0;
    exponent = 300;
    broken_line = 0;
    broken_problem.clear();
    negative_line = 0;
  }
};

// About the number of lines: exact for LF, CR LF or lone CR line ends.
std::size_t line_count(std::string_view text) {
  const auto lf = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  const auto cr = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r'));
  return std::max(lf, cr) + 1;
}

// Guard: a third column is taken as the counts' standard deviations only
// when it is positive and of the size counting statistics give; a third
// column of anything else (a calculated profile, a second channel) is left
// aside. The median is taken over at most 65536 points spread over the scan.
bool counting_sigmas(const std::vector<double>& y, const std::vector<double>& sigma) {
  if (sigma.empty() || sigma.size() != y.size()) return false;
  for (double s : sigma) {
    if (!(s > 0.0)) return false;
  }
  const std::size_t stride = 1 + sigma.size() / 65536;
  std::vector<double> ratio;
  for (std::size_t i = 0; i < sigma.size(); i += stride) {
    ratio.push_back(sigma[i] / std::sqrt(std::max(y[i], 1.0)));
  }
  std::nth_element(ratio.begin(), ratio.begin() + static_cast<long>(ratio.size() / 2), ratio.end());
  const double median = ratio[ratio.size() / 2];
  return median > 0.05 && median < 20.0;
}

}  // namespace

std::optional<ColumnText> read_column_text(std::string_view text, bool cut) {
  if (cut) {
    // The last line of a cut text may be a part of a line.
    const auto end = text.find_last_of("\r\n");
    text = end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
  }
  const std::size_t lines = line_count(text);
  Run best, cur;
  std::size_t largest_since_best = 0;  // the longest run after the best one
  int since_first = 0, since_last = 0;
  ColumnText out;
  std::optional<double> wave;
  int wave_line = 0;
  std::size_t non_comment = 0;
  int pending_line = 0;  // a line of the run that is no point, until the run goes on
  std::string pending_problem;

  const auto end_run = [&]() {
    if (cur.size() > best.size()) {
      // The runs before the new longest one are left out: name the longest.
      const bool old_best = best.size() >= kRangePoints && best.size() >= largest_since_best;
      if (old_best) {
        out.other_first = best.first_line;
        out.other_last = best.last_line;
      } else if (largest_since_best >= kRangePoints) {
        out.other_first = since_first;
        out.other_last = since_last;
      }
      largest_since_best = 0;
      if (cur.size() < kSmallRun) {
        best = cur;
      } else {
        std::swap(best, cur);
      }
    } else if (cur.size() > largest_since_best) {
      largest_since_best = cur.size();
      since_first = cur.first_line;
      since_last = cur.last_line;
    }
    cur.clear();
    pending_line = 0;
  };

  TextLines reader(text);
  std::string_view line;
  while (reader.next(line)) {
    if (comment_line(line)) {
      if (!wave && !blank_line(line)) {
        if ((wave = wavelength_on_line(line))) wave_line = reader.number();
      }
      continue;
    }
    ++non_comment;
    const LineNumbers n = line_numbers(line);
    if (!data_line(n)) {
      // A line that starts as a point keeps the run open: if points follow,
      // it is a point gone wrong.
      if (cur.size() > 0 && starts_as_number(n.first)) {
        if (pending_line == 0) {
          pending_line = reader.number();
          pending_problem = n.other.empty()
                                ? std::string("a position without its count")
                                : "not a number (\"" + std::string(n.other) + "\")";
        }
        continue;
      }
      if (cur.size() > 0) end_run();
      if (!wave) {
        if ((wave = wavelength_on_line(line))) wave_line = reader.number();
      }
      continue;
    }
    if (pending_line != 0) {
      if (cur.broken_line == 0) {
        cur.broken_line = pending_line;
        cur.broken_problem = pending_problem;
      }
      pending_line = 0;
    }
    if (cur.size() == 0) {
      cur.first_line = reader.number();
      if (cur.x.capacity() == 0) {
        // Room for every line still to come, so the run is never moved.
        const auto at = static_cast<std::size_t>(reader.number());
        const std::size_t rest = at <= lines ? lines - at + 1 : 1;
        cur.x.reserve(rest);
        cur.y.reserve(rest);
        if (n.numbers >= 3) cur.sigma.reserve(rest);
      }
    }
    cur.x.push_back(n.value[0]);
    cur.y.push_back(n.value[1]);
    if (cur.with_sigma) {
      if (n.numbers >= 3) {
        cur.sigma.push_back(n.value[2]);
      } else {
        cur.with_sigma = false;
        cur.sigma.clear();
      }
    }
    if (n.value[1] < 0.0 && cur.negative_line == 0) {
      cur.negative_line = reader.number();
      cur.negative = n.value[1];
    }
    cur.exponent = std::min(cur.exponent, last_digit_exponent(n.first));
    cur.last_line = reader.number();
    cur.non_comment = non_comment;
  }
  if (cur.size() > 0) end_run();
  if (best.size() == 0) return std::nullopt;

  Profile& p = out.profile;
  p.format = "x-y columns";
  const auto fit = [](std::vector<double>& v) {
    if (v.capacity() > 2 * v.size() + 1024) v.shrink_to_fit();
  };
  p.x = std::move(best.x);
  p.y = std::move(best.y);
  fit(p.x);
  fit(p.y);
  if (best.with_sigma && counting_sigmas(p.y, best.sigma)) {
    p.sigma = std::move(best.sigma);
    fit(p.sigma);
  }
  // Metadata: a wavelength named before the data.
  if (wave && wave_line < best.first_line) {
    p.wavelengths = {*wave};
    p.wave_source = "line " + std::to_string(wave_line);
  }
  p.lines_left_aside = static_cast<int>(non_comment - best.non_comment);
  out.first_line = best.first_line;
  out.last_line = best.last_line;
  out.position_exponent = best.exponent;
  out.broken_line = best.broken_line;
  out.broken_problem = best.broken_problem;
  out.negative_line = best.negative_line;
  out.negative = best.negative;
  return out;
}

int line_of_point(std::string_view text, const ColumnText& columns, std::size_t k) {
  TextLines reader(text);
  std::string_view line;
  std::size_t point = 0;
  while (reader.next(line)) {
    if (reader.number() < columns.first_line || comment_line(line)) continue;
    if (!data_line(line_numbers(line))) continue;
    if (point++ == k) return reader.number();
  }
  return columns.last_line;
}

}  // namespace korva
