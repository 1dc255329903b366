#include "common/scan_rule.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace korva {

namespace {

// The grid the positions are written on: the greatest common divisor of the
// steps in units of the resolution ("8.000 8.075 8.175 8.250": 0.025), 0
// when there is none to find.
double position_grid(const std::vector<double>& x, double resolution) {
  if (!(resolution > 0.0)) return 0.0;
  long long g = 0;
  for (std::size_t i = 1; i < x.size() && g != 1; ++i) {
    const double units = std::fabs(x[i] - x[i - 1]) / resolution;
    if (!(units < 1e15)) return 0.0;
    const long long k = std::llround(units);
    if (k > 0) g = std::gcd(g, k);
  }
  return static_cast<double>(g) * resolution;
}

// Whether positions that are no scan are still a measured pattern, with
// the least and largest step (the median from at most 65536 steps).
void judge_uneven(const std::vector<double>& x, double dir, ScanShape& shape) {
  if (x.size() < kUnevenPoints) return;
  const std::size_t steps = x.size() - 1;
  const std::size_t stride = 1 + steps / 65536;
  std::vector<double> sample;
  for (std::size_t i = 0; i < steps; i += stride) sample.push_back(dir * (x[i + 1] - x[i]));
  std::nth_element(sample.begin(), sample.begin() + static_cast<long>(sample.size() / 2), sample.end());
  const double median = sample[sample.size() / 2];
  if (!(median > 0.0)) return;
  std::size_t close = 0;
  double least = median, largest = median;
  for (std::size_t i = 0; i < steps; ++i) {
    const double d = dir * (x[i + 1] - x[i]);
    if (!(d > 0.0) || d > 3.0 * median) return;
    if (d <= 1.5 * median && d >= median / 1.5) ++close;
    least = std::min(least, d);
    largest = std::max(largest, d);
  }
  if (close * 10 < steps * 9) return;
  shape.uneven_pattern = true;
  shape.least_step = least;
  shape.largest_step = largest;
}

}  // namespace

ScanShape scan_shape(const std::vector<double>& x, double resolution, bool open_end) {
  ScanShape shape;
  const std::size_t n = x.size();
  if (n < kScanPoints) {
    shape.fault = ScanFault::TooFewPoints;
    return shape;
  }
  shape.descending = x[1] < x[0];
  const double dir = shape.descending ? -1.0 : 1.0;
  const double grid = position_grid(x, resolution);
  const double noise = 1e-12 * (std::fabs(x.front()) + std::fabs(x.back()) + 1.0);
  std::size_t a = 0;
  while (a < n) {
    // The range of points a..b: each step within the tolerance of the mean
    // step so far.
    std::size_t b = a;
    while (b + 1 < n) {
      const double d = dir * (x[b + 1] - x[b]);
      if (!(d > 0.0)) {
        if (shape.back_at == 0) shape.back_at = b + 1;
        break;
      }
      if (b > a) {
        const double s = dir * (x[b] - x[a]) / static_cast<double>(b - a);
        // Guard: positions written rounded (to their last decimal, or to a
        // coarser grid than the step, as some exports do) make the steps
        // differ by up to one unit of that rounding.
        const double rounding = grid > 0.0 && grid < 0.5 * s ? grid : resolution;
        if (std::fabs(d - s) > kStepTolerance * s + rounding + noise) break;
      }
      ++b;
    }
    const bool last = b + 1 == n;
    if (b - a + 1 < kRangePoints && !(open_end && last)) {
      shape.fault = ScanFault::ShortRange;
      shape.fault_at = a;
      judge_uneven(x, dir, shape);
      return shape;
    }
    if (++shape.ranges > kScanRanges) {
      shape.fault = ScanFault::TooManyRanges;
      shape.fault_at = a;
      judge_uneven(x, dir, shape);
      return shape;
    }
    a = b + 1;
  }
  shape.scan = true;
  return shape;
}

bool goes_back(const ScanShape& shape) {
  if (shape.back_at == 0) return false;
  return shape.scan || (shape.back_at >= kScanPoints && shape.back_at <= shape.fault_at);
}

ScanShape scan_shape(const std::vector<float>& x) {
  std::vector<double> wide(x.begin(), x.end());
  // The finest decimal written sets the rounding of all ("10.02" is
  // "10.0200" with its zeros dropped).
  double resolution = x.empty() ? 0.0 : 1e300;
  for (float v : x) {
    char buf[48];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    resolution = std::min(resolution, written_resolution(std::string_view(buf, r.ptr)));
  }
  return scan_shape(wide, resolution);
}

int last_digit_exponent(std::string_view number) {
  int exponent = 0;
  const auto e = number.find_first_of("eE");
  if (e != std::string_view::npos) {
    std::string_view tail = number.substr(e + 1);
    if (!tail.empty() && tail[0] == '+') tail.remove_prefix(1);
    std::from_chars(tail.data(), tail.data() + tail.size(), exponent);
    number = number.substr(0, e);
  }
  const auto point = number.find('.');
  const int decimals = point == std::string_view::npos ? 0 : static_cast<int>(number.size() - point - 1);
  return std::clamp(exponent - decimals, -300, 300);
}

double written_resolution(std::string_view number) {
  return std::pow(10.0, last_digit_exponent(number));
}

namespace {

template <typename T>
std::string shortest_with_point(T x) {
  char buf[48];
  const auto r = std::to_chars(buf, buf + sizeof buf, x);
  std::string t(buf, r.ptr);
  if (t.find_first_of(".e") == std::string::npos) t += ".0";
  return t;
}

}  // namespace

std::string position_text(double x) { return shortest_with_point(x); }

std::string position_text(float x) { return shortest_with_point(x); }

std::string scan_fault_text(const ScanShape& shape, const std::vector<double>& x) {
  switch (shape.fault) {
    case ScanFault::None:
      return {};
    case ScanFault::TooFewPoints:
      return std::to_string(x.size()) + " points are too few for a scan (at least " +
             std::to_string(kScanPoints) + ")";
    case ScanFault::ShortRange:
      return "the steps are uneven from " + position_text(x[shape.fault_at]) +
             " (a scan's steps are even within 1 % over ranges of at least " +
             std::to_string(kRangePoints) + " points)";
    case ScanFault::TooManyRanges:
      return "the step changes again at " + position_text(x[shape.fault_at]) + " (a scan holds at most " +
             std::to_string(kScanRanges) + " ranges of even steps)";
  }
  return {};
}

}  // namespace korva
