/*
 * Breaks the bytes of a file into lines, fields and numbers, and looks for a wavelength in free
 * text. leading_numbers splits a line with split_fields and passes each field to number_of, which
 * the wavelength search uses as well. Input that does not fit gives an empty result, not a
 * ProfileError, so the caller decides whether it is a fault. The fields are views into the
 * caller's text, which must outlive them.
 */
#include "pattern/profile_text.hpp"

#include <cctype>
#include <cstdlib>
#include <cmath>

namespace korva {

std::vector<std::string> text_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) start = 3;
  // Blank lines are kept, so index + 1 is the line number in the file. A final newline adds no
  // empty line at the end.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  const auto sep = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == ';'; };
  // A run of separators counts as one, so "1,,2" gives two fields and an empty column leaves no
  // trace.
  while (i < line.size()) {
    while (i < line.size() && sep(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !sep(line[i])) ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

std::optional<double> number_of(std::string_view field) {
  if (field.empty() || field.size() > 60) return std::nullopt;
  // strtod needs a terminating null, which a view does not promise.
  const std::string text(field);
  const char c = text[0];
  // Keeps out words that strtod would accept, such as "inf" and "nan". Signed forms and overflow
  // like 1e999 are caught by the isfinite test below.
  if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.'))
    return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The whole field must be used up, so "12abc" is no number.
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::vector<double> leading_numbers(std::string_view line) {
  std::vector<double> values;
  for (std::string_view f : split_fields(line)) {
    const auto v = number_of(f);
    if (!v) break;
    values.push_back(*v);
  }
  return values;
}

namespace {

// A title's one word that is a wavelength with its unit: a number with a
// point, then A or the angstrom sign at once ("PbSO4 1.909A neutron data").
// Two such words, or a value outside 0.1 to 10 A, name none.
std::optional<double> wavelength_word(std::string_view line) {
  std::optional<double> found;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    std::string_view word = line.substr(start, i - start);
    std::size_t unit = 0;
    if (word.size() > 1 && word.back() == 'A') {
      unit = 1;
    } else if (word.size() > 2 && word.substr(word.size() - 2) == "\xc3\x85") {
      unit = 2;  // U+00C5 in UTF-8
    }
    // The scan has already moved past the word, so continuing cannot loop forever.
    if (unit == 0) continue;
    const std::string_view digits = word.substr(0, word.size() - unit);
    // "10A" fails for want of a point and "-1.5A" for its sign. "1.2.3A" gets through here, but
    // number_of refuses it.
    if (digits.find('.') == std::string_view::npos ||
        digits.find_first_not_of("0123456789.") != std::string_view::npos) {
      continue;
    }
    const auto v = number_of(digits);
    if (!v || !(*v >= 0.1 && *v <= 10.0)) continue;
    if (found) return std::nullopt;
    found = *v;
  }
  return found;
}

}  // namespace

std::optional<double> wavelength_on_line(std::string_view line) {
  std::string low(line);
  for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::size_t at = low.find("wavelength");
  std::size_t len = 10;
  if (at == std::string::npos) {
    at = low.find("lambda");
    len = 6;
  }
  // Only a line without either keyword is tried as a title. A keyword with no number after it
  // gives nothing.
  if (at == std::string::npos) return wavelength_word(line);
  std::size_t i = at + len;
  while (i < low.size() && (low[i] == ' ' || low[i] == ':' || low[i] == '=' || low[i] == '\t'))
    ++i;
  const std::size_t start = i;
  while (i < low.size() && (std::isdigit(static_cast<unsigned char>(low[i])) || low[i] == '.' ||
                            low[i] == 'e' || low[i] == '-' || low[i] == '+'))
    ++i;
  const auto v = number_of(std::string_view(low).substr(start, i - start));
  if (!v || !(*v > 0.0)) return std::nullopt;
  while (i < low.size() && low[i] == ' ') ++i;
  const std::string_view rest = std::string_view(low).substr(i);
  // Converts to A by the unit that follows: 0.154 nm and 154 pm both give 1.54, and 4.066e-11 m
  // gives 0.4066. A value below 1e-6 counts as metres even without a unit.
  double a = *v;
  if (rest.rfind("nm", 0) == 0) {
    a = *v * 10.0;
  } else if (rest.rfind("pm", 0) == 0) {
    a = *v / 100.0;
  } else if (rest.rfind("m", 0) == 0 || *v < 1e-6) {
    a = *v * 1e10;
  }
  // Tested after the conversion, so the limits hold in A whatever the unit on the line.
  if (!(a > 0.01 && a < 20.0)) return std::nullopt;
  return a;
}

bool looks_binary(const std::string& bytes) {
  const std::size_t n = std::min<std::size_t>(bytes.size(), 4096);
  int control = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == 0) return true;
    if (c < 0x20 && c != '\n' && c != '\r' && c != '\t' && c != '\f') ++control;
  }
  // Both tests must hold: a short text needs at least 9 control bytes, and a full 4096-byte sample
  // needs 82, since 81 * 50 is 4050. Empty input is not binary.
  return control > 8 && control * 50 > static_cast<int>(n);
}

}  // namespace korva
