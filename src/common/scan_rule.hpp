#pragma once
// Whether the positions of a text are a scan: the one rule the peak-list
// reader and the profile readers share. A scan is at least 100 points in
// at most 8 ranges, each range at least 20 points at steps equal within
// 1 %; between ranges the step may change (a scan measured in two step
// widths) or jump (a region left out). Positions that go back or repeat
// after a range mark two scans joined into one text.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korva {

inline constexpr std::size_t kScanPoints = 100;
inline constexpr std::size_t kScanRanges = 8;
inline constexpr std::size_t kRangePoints = 20;
inline constexpr double kStepTolerance = 0.01;
// Guard: a long peak list may have nearly even gaps by chance; a text of
// points at uneven steps is taken for a measured pattern only from this many.
inline constexpr std::size_t kUnevenPoints = 150;

enum class ScanFault { None, TooFewPoints, ShortRange, TooManyRanges };

struct ScanShape {
  bool scan = false;        // the rule holds
  bool descending = false;  // the positions fall: written from high to low angles
  std::size_t ranges = 0;   // ranges of even steps (up to the fault)
  std::size_t back_at = 0;  // first point that goes back or repeats (0: none)
  ScanFault fault = ScanFault::None;
  std::size_t fault_at = 0;  // first point of the range too short, or of the range too many
  // No scan, yet a measured pattern: at least 150 points, each step in the
  // same direction, nine steps in ten within a factor 1.5 of the median
  // step and none beyond 3 times it (a merged multi-detector scan).
  bool uneven_pattern = false;
  double least_step = 0.0, largest_step = 0.0;  // of an uneven pattern
};

// The shape of positions in text order. `resolution` is the unit of the
// last decimal written (0.0001 for "10.0200"; 0: unknown). `open_end`: the
// positions are the beginning of a longer text, so the last range may be
// cut short.
ScanShape scan_shape(const std::vector<double>& x, double resolution, bool open_end = false);

// Whether the positions are a scan that goes back: a scan joined to
// another, or a scan of at least 100 points whose next position falls
// behind (a stray point). The point is shape.back_at.
bool goes_back(const ScanShape& shape);

// The same for positions held in single precision (a peak list), the
// resolution taken from the shortest decimal forms of the values.
ScanShape scan_shape(const std::vector<float>& x);

// The power of ten of the last digit of a number as written ("10.0200": -4,
// "4.066e-11": -14, "12": 0), and that unit itself (0.0001, 1e-14, 1).
int last_digit_exponent(std::string_view number);
double written_resolution(std::string_view number);

// Why the positions are no scan, in words for a message ("the step changes
// more than 7 times ..."); empty when they are one.
std::string scan_fault_text(const ScanShape& shape, const std::vector<double>& x);

// A position in a message: the shortest form with a decimal point ("50.0").
std::string position_text(double x);
std::string position_text(float x);

}  // namespace korva
