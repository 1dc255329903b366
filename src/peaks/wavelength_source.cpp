/*
 * Turns a wavelength stated in a line of text into Å. wave_of_line looks for a key word, a mark
 * and a number in a line already split by parts_of, then passes the value and its unit text to
 * wave_in_angstrom, which picks the factor. A line that breaks the pattern at any step gives
 * nothing.
 */
#include "peaks/wavelength_source.hpp"

#include <cmath>
#include <cstdio>

#include "common/anode_table.hpp"
#include "common/numbers.hpp"
#include "common/wave_units.hpp"
#include "peaks/number_format.hpp"

namespace korva {

namespace {

// A K-alpha-1, K-alpha-2 or mean K-alpha line of a tube the program knows.
bool near_tube_line(double a) {
  for (const char* name : anode_names()) {
    const Anode* t = find_anode(name);
    for (double line : {t->alpha1, t->alpha2, t->alpha_mean}) {
      // The tolerance is relative: a line at 1.5406 takes about 1.5329 to 1.5483.
      if (std::fabs(a - line) <= 0.005 * line) return true;
    }
  }
  return false;
}

std::string shown(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace

std::optional<StatedWave> wave_in_angstrom(double value, std::string_view unit_text) {
  // Negated so that NaN fails too; this also stops the 0.0 wave_of_line passes when double_in
  // gives nothing.
  if (!(value > 0.0) || !std::isfinite(value)) return std::nullopt;
  std::string u;
  for (char c : lower_case(unit_text)) {
    if (c != ' ' && c != '.' && c != '(' && c != ')' && c != '[' && c != ']') u += c;
  }
  double factor = 0.0;
  if (u.empty()) {
    // Guard: a bare value is in Å unless it is a tube line written in nm
    // (or so small it can only be metres); the screen line says which.
    if (value < 1e-6) {
      factor = 1e10;
      u = "m";
    } else if (!near_tube_line(value) && near_tube_line(value * 10.0)) {
      factor = 10.0;
      u = "nm";
    } else {
      factor = 1.0;
      u = "A";
    }
  } else if (const std::optional<WaveUnit> unit = wave_unit(u)) {
    factor = unit->angstrom;
    u = unit->name;
  } else {
    return std::nullopt;
  }
  return StatedWave{value * factor, shown(value) + " " + u};
}

std::optional<StatedWave> wave_of_line(const LineParts& parts, bool decimal_comma) {
  // parts_of cut the tag off the body, so it is joined back with the colon that the mark test
  // below needs.
  std::string text = parts.comment ? parts.note : parts.tag.empty() ? parts.body
                                                                    : parts.tag + ": " + parts.body;
  // Positions found in low also index text, so lower_case must keep the length.
  const std::string low = lower_case(text);
  std::size_t k = 0;
  // The first match wins, so "wavelength" must precede "wave", or "length" would be left where the
  // mark is expected.
  for (const char* key : {"wavelength", "lambda", "\xce\xbb", "wave"}) {
    if (low.rfind(key, 0) == 0) {
      k = std::string_view(key).size();
      break;
    }
  }
  if (k == 0) return std::nullopt;
  std::string unit;
  k = low.find_first_not_of(" \t", k);
  if (k != std::string::npos && (low[k] == '(' || low[k] == '[')) {
    const auto close = low.find_first_of(")]", k);
    if (close == std::string::npos) return std::nullopt;
    unit = text.substr(k + 1, close - k - 1);
    k = low.find_first_not_of(" \t", close + 1);
  }
  if (k == std::string::npos || (low[k] != ':' && low[k] != '=')) return std::nullopt;
  const std::string rest = trimmed(std::string_view(text).substr(k + 1));
  const std::vector<std::string> words = split_fields(rest, ' ');
  if (words.empty() || words.size() > 2) return std::nullopt;
  // Only checks the field against the file's decimal mark; the float itself is not used.
  const std::optional<float> v = number_in(words[0], decimal_comma);
  if (!v) return std::nullopt;
  // The value as written, in double: "4.066e-11" must not lose its digits.
  std::string digits = words[0];
  for (char& c : digits) {
    if (c == ',') c = '.';
  }
  const double value = double_in(digits).value_or(0.0);
  if (words.size() == 2) {
    // A unit both in brackets and after the number is refused, even when the two agree.
    if (!unit.empty()) return std::nullopt;
    unit = words[1];
  }
  return wave_in_angstrom(value, unit);
}

}  // namespace korva
