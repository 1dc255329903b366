/*
 * Finds what each column holds by cutting a header into names and looking each one up in a table.
 * header_names tries several cuts and takes the first that gives exactly as many names as the data
 * have columns; column_name then normalises each name, splits off a bracketed unit and sets role
 * and unit. tag_names sends a fixed list through the same lookup. A header that fits no cut gives
 * an empty list, while a strange name in a fitting header stays in it as Unknown.
 */
#include "peaks/column_names.hpp"

#include "peaks/line_parts.hpp"
#include "peaks/number_format.hpp"

namespace korva {

namespace {

// One known name; unit stays empty where the name alone does not settle it, as with "pos", and for
// roles other than Position.
struct Word {
  const char* name;  // normalised: lower case, without blanks, '-', '_', '.'
  ColumnRole role;
  std::optional<PeakUnit> unit;
};

// Names are compared whole, so "2thetacalc" does not match "2theta". '/', '%' and brackets survive
// normalising and therefore appear in the entries.
const Word kWords[] = {
    {"2theta", ColumnRole::Position, PeakUnit::TwoTheta},
    {"2th", ColumnRole::Position, PeakUnit::TwoTheta},
    {"tth", ColumnRole::Position, PeakUnit::TwoTheta},
    {"twotheta", ColumnRole::Position, PeakUnit::TwoTheta},
    {"2thetaobs", ColumnRole::Position, PeakUnit::TwoTheta},
    {"angle", ColumnRole::Position, PeakUnit::TwoTheta},
    {"pos", ColumnRole::Position, std::nullopt},
    {"position", ColumnRole::Position, std::nullopt},
    {"peakposition", ColumnRole::Position, std::nullopt},
    {"theta", ColumnRole::Position, PeakUnit::Theta},
    {"d", ColumnRole::Position, PeakUnit::D},
    {"dspacing", ColumnRole::Position, PeakUnit::D},
    {"dsp", ColumnRole::Position, PeakUnit::D},
    {"dobs", ColumnRole::Position, PeakUnit::D},
    {"dvalue", ColumnRole::Position, PeakUnit::D},
    {"dhkl", ColumnRole::Position, PeakUnit::D},
    {"q", ColumnRole::Position, PeakUnit::Q},
    {"qobs", ColumnRole::Position, PeakUnit::Q},
    {"sin2", ColumnRole::Position, PeakUnit::Sin2},
    {"sin2theta", ColumnRole::Position, PeakUnit::Sin2},
    {"sinsqtheta", ColumnRole::Position, PeakUnit::Sin2},
    {"i", ColumnRole::Intensity, std::nullopt},
    {"int", ColumnRole::Intensity, std::nullopt},
    {"intensity", ColumnRole::Intensity, std::nullopt},
    {"intensities", ColumnRole::Intensity, std::nullopt},
    {"counts", ColumnRole::Intensity, std::nullopt},
    {"height", ColumnRole::Intensity, std::nullopt},
    {"i/i0", ColumnRole::Intensity, std::nullopt},
    {"i/i1", ColumnRole::Intensity, std::nullopt},
    {"irel", ColumnRole::Intensity, std::nullopt},
    {"i%", ColumnRole::Intensity, std::nullopt},
    {"area", ColumnRole::Intensity, std::nullopt},
    {"i(rel)", ColumnRole::Intensity, std::nullopt},
    {"iobs", ColumnRole::Intensity, std::nullopt},
    {"relint", ColumnRole::Intensity, std::nullopt},
    {"relintensity", ColumnRole::Intensity, std::nullopt},
    {"relativeintensity", ColumnRole::Intensity, std::nullopt},
    {"wavelength", ColumnRole::Wavelength, std::nullopt},
    {"lambda", ColumnRole::Wavelength, std::nullopt},
    {"wave", ColumnRole::Wavelength, std::nullopt},
    {"h", ColumnRole::Other, std::nullopt},
    {"k", ColumnRole::Other, std::nullopt},
    {"l", ColumnRole::Other, std::nullopt},
    {"hkl", ColumnRole::Other, std::nullopt},
    {"mult", ColumnRole::Other, std::nullopt},
    {"fwhm", ColumnRole::Other, std::nullopt},
    {"no", ColumnRole::Other, std::nullopt},
};

// Two-word names a blank-separated header writes with a blank inside.
const char* const kPhrases[] = {"rel. int.", "rel int", "two theta", "d spacing", "peak position",
                                "fwhm left", "relative intensity"};

// Letters written in UTF-8 that names use.
std::string plain(std::string_view text) {
  // Works on bytes: each match skips the rest of its sequence, and the loop's own ++k takes the
  // first byte. The degree sign vanishes, so "°2Th." becomes "2th."; bytes of other characters
  // pass through unchanged.
  std::string out;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const std::string_view rest = text.substr(k);
    if (rest.rfind("\xCE\xB8", 0) == 0 || rest.rfind("\xCE\x98", 0) == 0) {  // θ Θ
      out += "theta";
      ++k;
    } else if (rest.rfind("\xCE\xBB", 0) == 0) {  // λ
      out += "lambda";
      ++k;
    } else if (rest.rfind("\xC3\x85", 0) == 0 || rest.rfind("\xE2\x84\xAB", 0) == 0) {  // Å
      out += "a";
      // The letter Å takes two bytes, the separate angstrom sign three.
      k += rest[0] == '\xC3' ? 1 : 2;
    } else if (rest.rfind("\xC2\xB0", 0) == 0) {  // °
      ++k;
    } else {
      out += text[k];
    }
  }
  return lower_case(out);
}

// Expects text that has been through plain(). '-' is kept, unlike in names, because it carries the
// exponent: "Å^-1" arrives as "a^-1" and becomes "a-1", which is Q, while "Å" alone is D. An
// unlisted unit such as "nm" gives nullopt.
std::optional<PeakUnit> unit_of_bracket(const std::string& u) {
  std::string n;
  for (char c : u) {
    if (c != ' ' && c != '.' && c != '^' && c != '_') n += c;
  }
  if (n == "2th" || n == "2theta" || n == "deg2th" || n == "2thdeg") return PeakUnit::TwoTheta;
  if (n == "a" || n == "angstrom" || n == "ang") return PeakUnit::D;
  if (n == "1/a" || n == "a-1" || n == "1/angstrom" || n == "a1") return PeakUnit::Q;
  return std::nullopt;
}

bool opens(char c) { return c == '(' || c == '['; }

// Words of a blank-separated header, with a bracketed unit joined to the
// word before it and, if asked, the known phrases kept whole.
std::vector<std::string> header_words(std::string_view header, bool phrases) {
  std::vector<std::string> words;
  bool inside = false;  // a bracket is open: the words up to its end are one
  for (const std::string& w : split_fields(header, ' ')) {
    // A bracket that is never closed draws all later words into this one, which lowers the count
    // and usually makes the cut miss the width.
    if (!words.empty() && (inside || opens(w[0]))) {
      words.back() += " " + w;
    } else {
      words.push_back(w);
    }
    for (char c : w) {
      if (opens(c)) inside = true;
      if (c == ')' || c == ']') inside = false;
    }
  }
  if (!phrases) return words;
  std::vector<std::string> joined;
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (k + 1 < words.size()) {
      const std::string two = lower_case(words[k] + " " + words[k + 1]);
      bool known = false;
      for (const char* p : kPhrases) {
        // Only the start has to match, so a unit already joined to the second word does no harm:
        // "Rel." and "Int. [%]" make "rel. int. [%]", which begins with "rel. int.".
        if (two.rfind(p, 0) == 0) known = true;
      }
      if (known) {
        joined.push_back(words[k] + " " + words[k + 1]);
        // The second word is used up and must not start another pair.
        ++k;
        continue;
      }
    }
    joined.push_back(words[k]);
  }
  return joined;
}

std::vector<ColumnName> named(const std::vector<std::string>& words) {
  std::vector<ColumnName> out;
  for (const std::string& w : words) out.push_back(column_name(w));
  return out;
}

}  // namespace

// Works on two copies of the name: c.text as written, for display and unit_text, and base in plain
// lower case, for the lookups.
ColumnName column_name(std::string_view text) {
  ColumnName c;
  c.text = trimmed(text);
  std::string base = plain(c.text);
  std::optional<PeakUnit> bracket_unit;
  const auto open = base.find_first_of("([");
  if (open != std::string::npos) {
    const auto close = base.find_first_of(")]", open);
    // Without a closing bracket, the rest of the name counts as the unit.
    const std::string inside = trimmed(
        base.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1));
    // The brackets are searched again in the written text because plain() shifts positions: in "2θ
    // (deg)" the bracket is at byte 4, in "2theta (deg)" at 7.
    const auto raw_open = c.text.find_first_of("([");
    const auto raw_close = c.text.find_first_of(")]", raw_open);
    c.unit_text = trimmed(c.text.substr(
        raw_open + 1, raw_close == std::string::npos ? std::string::npos : raw_close - raw_open - 1));
    bracket_unit = unit_of_bracket(inside);
    const std::string before = trimmed(std::string_view(base).substr(0, open));
    // "I(rel)" keeps its bracket as part of the name.
    base = before + (inside == "rel" ? "(rel)" : "");
  }
  // "d-spacing", "d_spacing" and "d spacing" all end up as "dspacing".
  std::string n;
  for (char ch : base) {
    if (ch != ' ' && ch != '-' && ch != '_' && ch != '.' && ch != '\t') n += ch;
  }
  for (const Word& w : kWords) {
    if (n != w.name) continue;
    c.role = w.role;
    // A recognised bracket outranks the table: "Pos. [°2Th.]" gets TwoTheta although "pos" has no
    // unit. With "theta (deg)" the bracket says nothing known, so Theta from the table stands.
    if (c.role == ColumnRole::Position) c.unit = bracket_unit ? bracket_unit : w.unit;
    return c;
  }
  // No entry matched: the role stays Unknown, but text and unit_text are still filled in.
  return c;
}

std::vector<ColumnName> header_names(std::string_view header, char separator, int width) {
  if (width <= 0) return {};
  // With an explicit separator the header must split just as the data do; no other cut is tried.
  if (separator != ' ') {
    std::vector<std::string> words = split_fields(header, separator);
    if (static_cast<int>(words.size()) == width) return named(words);
    return {};
  }
  // The order matters, as the first cut with the right count wins. Tabs and wide gaps come first
  // because they leave single blanks inside names alone; joining known phrases comes last, so it
  // applies only when plain words do not fit. "two theta I" gives three names for width 3, but
  // "two theta" and "I" for width 2.
  std::vector<std::vector<std::string>> tries;
  if (header.find('\t') != std::string_view::npos) {
    std::vector<std::string> at_tabs;
    for (const std::string& w : split_fields(header, '\t')) {
      // Doubled tabs leave empty pieces, which would spoil the count.
      if (!w.empty()) at_tabs.push_back(w);
    }
    tries.push_back(at_tabs);
  }
  {
    // Runs of two or more blanks.
    std::vector<std::string> wide;
    std::string cur;
    const std::string h(header);
    for (std::size_t k = 0; k < h.size(); ++k) {
      const bool gap = h[k] == '\t' || (h[k] == ' ' && k + 1 < h.size() && h[k + 1] == ' ');
      if (gap) {
        if (!trimmed(cur).empty()) wide.push_back(trimmed(cur));
        cur.clear();
        while (k + 1 < h.size() && (h[k + 1] == ' ' || h[k + 1] == '\t')) ++k;
      } else {
        cur += h[k];
      }
    }
    if (!trimmed(cur).empty()) wide.push_back(trimmed(cur));
    tries.push_back(wide);
  }
  tries.push_back(header_words(header, false));
  tries.push_back(header_words(header, true));
  for (const auto& words : tries) {
    if (static_cast<int>(words.size()) == width) return named(words);
  }
  return {};
}

std::vector<ColumnName> tag_names(std::string_view tag) {
  if (lower_case(tag) == "dihkl") return named({"d", "I", "h", "k", "l"});
  return {};
}

}  // namespace korva
