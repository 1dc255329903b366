#include "input/keyword_ranges.hpp"

#include <cstdio>

namespace korva {

namespace {

// Guard: index limits. The searches nest loops over the index triples of
// their base lines: one loop for the cubic line, two for the tetragonal and
// hexagonal pair, three and four for the orthorhombic and monoclinic sets, so
// their work grows with the third, sixth, ninth and twelfth power of the
// limits, and a larger limit also admits cells with more lines to count. The
// ranges stop where a run of a pattern no cell fits, with every limit at its
// largest, the two-volume mode and the largest VOL and CEM, still ends in a
// few seconds (under 20 s with the shortest WAVE): h, k, l up to 20, 4, 3, 3
// and h+k+l up to 60, 8, 9, 5 (cubic, tetragonal/hexagonal, orthorhombic,
// monoclinic; the defaults are 2 to 6). Every integer product of the trials
// then stays far within 32 bits: the orthorhombic determinant is of degree 6
// (3*3^6), the monoclinic one of degree 8 (24*3^8), the tetragonal ones of
// degree 4 (2*(3*4^2)^2), the cubic sum of squares 3*20^2.
constexpr int kCubicIndex = 20;
constexpr int kCubicSum = 60;
constexpr int kPairIndex = 4;
constexpr int kPairSum = 8;
constexpr int kLineIndex = 3;
constexpr int kOrthorhombicSum = 9;
constexpr int kMonoclinicSum = 5;

constexpr IntegerRange kIntegerRanges[] = {
    {KW_OH1, 0, kLineIndex}, {KW_OK1, 0, kLineIndex}, {KW_OL1, 0, kLineIndex}, {KW_OS1, 0, kOrthorhombicSum},
    {KW_OH2, 0, kLineIndex}, {KW_OK2, 0, kLineIndex}, {KW_OL2, 0, kLineIndex}, {KW_OS2, 0, kOrthorhombicSum},
    {KW_OH3, 0, kLineIndex}, {KW_OK3, 0, kLineIndex}, {KW_OL3, 0, kLineIndex}, {KW_OS3, 0, kOrthorhombicSum},
    {KW_KH, 0, kCubicIndex}, {KW_KK, 0, kCubicIndex}, {KW_KL, 0, kCubicIndex},  {KW_KS, 0, kCubicSum},
    {KW_THH, 0, kPairIndex}, {KW_THK, 0, kPairIndex}, {KW_THL, 0, kPairIndex}, {KW_THS, 0, kPairSum},
    {KW_MH1, 0, kLineIndex}, {KW_MK1, 0, kLineIndex}, {KW_ML1, 0, kLineIndex},
    {KW_MH2, 0, kLineIndex}, {KW_MK2, 0, kLineIndex}, {KW_ML2, 0, kLineIndex},
    {KW_MH3, 0, kLineIndex}, {KW_MK3, 0, kLineIndex}, {KW_ML3, 0, kLineIndex},
    {KW_MS1, 0, kMonoclinicSum},   {KW_MS2, 0, kMonoclinicSum},   {KW_MS3, 0, kMonoclinicSum},
    {KW_MH4, 0, kLineIndex}, {KW_MK4, 0, kLineIndex}, {KW_ML4, 0, kLineIndex}, {KW_MS4, 0, kMonoclinicSum},
    // Guard: TRIC is a switch; any other value would start no trial group
    // that ever ends.
    {KW_TRIC, 0, 1},
    // Guard: USE counts test lines, at most the 20 the trials hold; a
    // negative count would pass every later check and be reported as a count
    // of lines.
    {KW_USE, 0, 20},
    {KW_RECHECK, 0, 1},
    // JOBS = 0 takes the machine's threads; more threads than a recheck has
    // runs are never started.
    {KW_JOBS, 0, 64},
    // ZEROFIT switches the recheck's zero treatment of a 2-theta list.
    {KW_ZEROFIT, 0, 1},
};

// Guard: real keywords. The tolerances are positive and small in sin^2
// theta, so that D1*100000 and D2*100000 are small integers; SSQTL is a
// sin^2 theta. The others are finite and physical: cell edges up to 100 A and
// volumes up to 100000 A^3 (far more than 20 test lines can index), X-ray
// and neutron wavelengths from 0.1 to 10 A, densities up to 30 g/cm^3 (DENS 0
// means no density check), molar weights up to 10^6. The edge in wavelengths
// (CEM/WAVE) sets how far the line counters walk, so these bounds also keep a
// run finite in time.
constexpr RealRange kRealRanges[] = {
    {KW_D1, 0.000001f, 0.05f, false, false},
    {KW_SSQTL, 0.0f, 1.0f, false, false},
    {KW_D2, 0.000001f, 0.05f, false, false},
    {KW_CEM, 1.0f, 100.0f, false, false},
    {KW_VOL, 1.0f, 100000.0f, false, true},
    {KW_WAVE, 0.1f, 10.0f, false, false},
    {KW_DENS, 0.01f, 30.0f, true, false},
    {KW_EDENS, 0.0f, 30.0f, false, false},
    {KW_MOLW, 0.0f, 1000000.0f, false, false},
    // A known zero of the 2-theta scale, in degrees.
    {KW_ZERO, -1.0f, 1.0f, false, false},
};


// A real as it could be typed on a card, without needless zeros: 0.0002,
// 25, 1000000.
std::string real_text(float v) {
  char buf[64];
  if (!(v > -1.0e7f && v < 1.0e7f)) {
    std::snprintf(buf, sizeof buf, "%.3g", static_cast<double>(v));
    return buf;
  }
  std::snprintf(buf, sizeof buf, "%.7f", static_cast<double>(v));
  std::string text = buf;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

bool in_range(const RealRange& r, float v) {
  if (r.zero_allowed && v == 0.0f) return true;
  const float m = (r.negative_allowed && v < 0.0f) ? -v : v;
  return m >= r.lowest && m <= r.highest;
}

std::string range_text(const RealRange& r) {
  std::string text;
  if (r.zero_allowed) text = "0 (not given) or ";
  if (r.negative_allowed) text = "from -" + real_text(r.highest) + " to -" + real_text(r.lowest) + " or ";
  return text + "from " + real_text(r.lowest) + " to " + real_text(r.highest);
}

}  // namespace

std::span<const IntegerRange> integer_ranges() { return kIntegerRanges; }
std::span<const RealRange> real_ranges() { return kRealRanges; }

std::string keyword_range_error(const std::array<int, INTEGER_KEYWORDS>& ints,
                                const std::array<float, REAL_KEYWORDS>& reals) {
  for (const IntegerRange& r : kIntegerRanges) {
    const int v = ints[static_cast<std::size_t>(r.keyword - 1)];
    if (v < r.lowest || v > r.highest) {
      return keyword_name(r.keyword) + "=" + std::to_string(v) + " is outside its range " +
             std::to_string(r.lowest) + " to " + std::to_string(r.highest);
    }
  }
  for (const RealRange& r : kRealRanges) {
    const float v = reals[static_cast<std::size_t>(r.keyword - FIRST_REAL_KEYWORD)];
    if (!in_range(r, v)) {
      return keyword_name(r.keyword) + "=" + real_text(v) + " is outside its range " + range_text(r);
    }
  }
  return "";
}

std::string density_keyword_error(float dens, float edens, float molw) {
  if (!(dens - 0.00001f > 0.0f)) return "";
  if (!(molw > 0.0f)) return "DENS is given, so MOLW must be given as a positive molar weight";
  // Guard: the lower density bound DENS - EDENS is squared later; a negative
  // one would turn into a positive bound of the wrong meaning.
  if (!(edens < dens)) {
    return "EDENS must be smaller than DENS (the density window must stay above 0)";
  }
  return "";
}

std::string select_keyword_error(int select, int lines) {
  if (select >= 0 && select <= lines) return "";
  return "SELECT=" + std::to_string(select) + " names no line: give 0 or a line number 1 to " +
         std::to_string(lines);
}

}  // namespace korva
