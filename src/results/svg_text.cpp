/*
 * Supplies the number formats, escaping, axis steps and answer wording for SVG drawings. An axis
 * takes its step from tick_step and passes it with a tick's whole-number index to tick_label, so
 * labels stay consistent with the step. The wording functions share cell_words, which gives every
 * cell the same form.
 */
#include "results/svg_text.hpp"

#include <cmath>
#include <cstdio>

#include "results/problem_results.hpp"
#include "results/utf8_text.hpp"

namespace korva {

std::string svg_number(double v, int decimals) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string svg_escaped(const std::string& bytes) {
  // Invalid text is dealt with first, then markup characters. A single quote passes unchanged, so
  // attribute values must stand in double quotes.
  const std::string text = xml_text(bytes);
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // The cast matters where char is signed: bytes of multi-byte UTF-8 characters would be
        // negative and be dropped with the control characters.
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
  }
  return out;
}

double tick_step(double span, int count) {
  // Rounds span / count up to 1, 2, 5 or 10 times a power of ten: 75 over 10 is 7.5 and gives 10.
  // span must be positive for the logarithm. The small slack keeps an exact 2 from becoming 5
  // through rounding.
  const double raw = span / count;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    if (m * p >= raw * (1.0 - 1e-9)) return m * p;
  }
  return 10.0 * p;
}

namespace {

// Decimals that tell the ticks of a step apart: none for steps of 1 and
// more, else as many as the step's first digit needs.
int step_decimals(double step) {
  // A step of 0.05 gives exponent -2 and so two decimals; the 1e-9 guards exact powers of ten.
  const int e = static_cast<int>(std::floor(std::log10(step) + 1e-9));
  return e >= 0 ? 0 : -e;
}

std::string f(float v, int decimals) { return svg_number(static_cast<double>(v), decimals); }

}  // namespace

std::string tick_label(long k, double step) {
  if (k == 0) return "0";
  // Multiplies afresh, so no summed error enters: index 3 of step 0.5 gives "1.5".
  return svg_number(static_cast<double>(k) * step, step_decimals(step));
}

std::string cell_words(const CellConstants& k, int ISYM) {
  return std::string(crystal_system_name(ISYM)) + "  a=" + f(k.A, 4) + " b=" + f(k.B, 4) +
         " c=" + f(k.C, 4) + " \u00c5  \u03b1=" + f(k.AL, 3) + " \u03b2=" + f(k.BE, 3) +
         " \u03b3=" + f(k.GA, 3) + "\u00b0  V=" + f(k.VOLM, 2) + " \u00c5\u00b3";
}

std::string verdict_words(const FinalAnswer& a) {
  std::string t;
  switch (a.source) {
    case FinalAnswer::Source::Recheck:
      t = "RECHECK'S CHOICE (from run " + std::to_string(a.run) + ")";
      break;
    case FinalAnswer::Source::Accepted:
      t = "ACCEPTED CELL";
      break;
    case FinalAnswer::Source::None:
      // Returns at once, so no doubt is appended when no cell was accepted.
      return "NO CELL ACCEPTED \u2014 best refined cell";
  }
  if (a.doubt == "low_merit") {
    t += ", DOUBTFUL: M(20) below 30";
  } else if (a.doubt == "line_unindexed") {
    t += ", DOUBTFUL: line " + std::to_string(a.doubt_line) + " unindexed";
  } else if (a.doubtful()) {
    t += ", DOUBTFUL";
  }
  return t;
}

std::string zero_answer_words(const FinalAnswer& a) {
  return cell_words(a.zero_cell, a.zero_ISYM) + "  with zero " + svg_number(a.zero, 4) +
         "\u00b0, M(20)=" + std::to_string(a.zero_M20) +
         " on the corrected list (ticks: the cell it started from)";
}

}  // namespace korva
