/*
 * Builds the text parts of an SVG picture: formatted numbers, escaped and wrapped lines, axis tick
 * labels and the sentences about the answer. The word functions return plain text; escaping
 * happens once, in svg_text_block, so text escaped beforehand would show its entities. A step from
 * tick_step is meant to go on to tick_label, which derives the decimals from it.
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
  // Made valid first, so the loop can go byte by byte: in UTF-8 no byte of a multi-byte character
  // equals a markup character.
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
        // The cast matters where char is signed: bytes from 0x80 up would compare as negative and
        // be lost. Tabs and line breaks vanish without a space in their place.
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
  }
  return out;
}

namespace {

// Characters, not bytes: a continuation byte of UTF-8 starts none.
std::size_t characters(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

}  // namespace

std::vector<std::string> wrapped_lines(const std::string& text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = text.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    // The spaces before a word stay with it (the cell words align by two).
    const std::string gap = line.empty() ? std::string() : text.substr(at, start - at);
    const std::string word = text.substr(start, end - start);
    // With width 10, "a=1  b=2  c=3" gives "a=1  b=2" (8 characters), then "c=3", as 8 + 2 + 3
    // exceeds 10. The gap at a break is dropped.
    if (!line.empty() && characters(line) + characters(gap) + characters(word) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line += gap + word;
    }
    at = end;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string svg_text_block(const std::vector<std::string>& lines, const std::string& cls, double x,
                           double y, double leading, const std::string& attributes) {
  // Space is preserved so that double gaps between words survive. The class and the attributes go
  // in unescaped, so they must already be valid markup.
  std::string t = "<text class=\"" + cls + "\" x=\"" + svg_number(x) + "\" y=\"" + svg_number(y) +
                  "\" xml:space=\"preserve\" " + attributes + ">";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    t += "<tspan x=\"" + svg_number(x) + "\" dy=\"" + svg_number(i == 0 ? 0.0 : leading) + "\">" +
         svg_escaped(lines[i]) + "</tspan>";
  }
  return t + "</text>\n";
}

// Rounds the raw step up to the next round value; span and count must be positive for the
// logarithm. Span 0.9 with count 6 gives raw 0.15, p 0.1 and a step of 0.2.
double tick_step(double span, int count) {
  const double raw = span / count;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    // The small slack keeps a raw step that rounding left just above 2 from jumping to 5.
    if (m * p >= raw * (1.0 - 1e-9)) return m * p;
  }
  return 10.0 * p;
}

namespace {

// Decimals that tell the ticks of a step apart: none for steps of 1 and
// more, else as many as the step's first digit needs.
int step_decimals(double step) {
  // The 1e-9 keeps a logarithm that lands a hair below a whole number from adding a decimal: 0.001
  // needs 3, not 4.
  const int e = static_cast<int>(std::floor(std::log10(step) + 1e-9));
  return e >= 0 ? 0 : -e;
}

std::string f(float v, int decimals) { return svg_number(static_cast<double>(v), decimals); }

}  // namespace

std::string tick_label(long k, double step) {
  if (k == 0) return "0";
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
    // Two reasons have their own wording; any other doubt falls through to the bare word below.
    t += ", DOUBTFUL: line " + std::to_string(a.doubt_line) + " unindexed";
  } else if (a.doubtful()) {
    t += ", DOUBTFUL";
  }
  return t;
}

std::string zero_answer_words(const FinalAnswer& a) {
  return cell_words(a.zero_cell, a.zero_ISYM) + "  with zero " + svg_number(a.zero, 4) +
         "\u00b0, M(20)=" + std::to_string(a.zero_M20) +
         " on the corrected list";
}

}  // namespace korva
