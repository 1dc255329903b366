/*
 * Gives the profile readers their common view of a file: its bytes, then lines, then fields, then
 * numbers. TextLines and Fields walk a string_view and hand out pieces of it without copying, so
 * the buffer must outlive every line and field taken from it. Wavelength lookup and the binary
 * test work on the same raw text. Failures to read the file throw, while text that holds no number
 * or wavelength gives an empty result.
 */
#include "pattern/profile_text.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "common/numbers.hpp"
#include "common/wave_units.hpp"
#include "pattern/profile.hpp"
#include "peaks/line_parts.hpp"

namespace korva {

namespace {

constexpr std::uintmax_t kLargestFile = 512u << 20;

bool separator(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::size_t file_size_of(const std::string& path, const std::string& name) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) throw ProfileError(name + ": cannot read the file: " + ec.message());
  // Tested on the whole file, so an oversized file is refused even when the caller wants only its
  // first bytes.
  if (size > kLargestFile) throw ProfileError(name + ": the file is too large for a profile");
  return static_cast<std::size_t>(size);
}

std::string file_text(const std::string& path, const std::string& name, std::size_t limit) {
  std::size_t size = file_size_of(path, name);
  // A limit of 0 means the whole file.
  if (limit > 0 && size > limit) size = limit;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ProfileError(name + ": cannot open the file");
  std::string bytes(size, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  // A file that shrank while it was read keeps what was there.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

TextLines::TextLines(std::string_view text) : text_(text) {
  // Skips a UTF-8 byte order mark, which would otherwise stick to the first field and keep it from
  // being read as a number.
  if (text_.substr(0, 3) == "\xEF\xBB\xBF") at_ = 3;
}

bool TextLines::next(std::string_view& line) {
  if (at_ >= text_.size()) return false;
  std::size_t end = at_;
  while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r') ++end;
  line = text_.substr(at_, end - at_);
  at_ = end;
  if (at_ < text_.size()) {
    // CR, LF and CR LF each end one line, so line numbers agree with an editor's. "a", CR LF, "b",
    // LF gives two lines: a final line end adds no empty one, but blank lines in between are
    // counted.
    if (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') ++at_;
    ++at_;
  }
  ++number_;
  return true;
}

// A run of separators counts as one, so "1,,2" gives two fields; an empty column vanishes and the
// later ones move up.
bool Fields::next(std::string_view& field) {
  while (at_ < line_.size() && separator(line_[at_])) ++at_;
  if (at_ >= line_.size()) return false;
  const std::size_t start = at_;
  while (at_ < line_.size() && !separator(line_[at_])) ++at_;
  field = line_.substr(start, at_ - start);
  return true;
}

bool blank_line(std::string_view line) {
  std::string_view f;
  return !Fields(line).next(f);
}

bool comment_line(std::string_view line) {
  const auto a = line.find_first_not_of(" \t");
  // A blank line counts as a comment here, and testing npos first keeps line[a] in bounds.
  return a == std::string_view::npos || line[a] == '#' || line[a] == '!' || line[a] == ';';
}

std::optional<double> number_of(std::string_view field) {
  if (field.empty() || field.size() > 60) return std::nullopt;
  return double_in(field);
}

// Collects the numbers that open a line, looking at no more than three fields, and counts all
// fields. "10.5 120 abc 3" gives two numbers, other = "abc" and fields = 4; the 3 is not read,
// because the first word ends the leading numbers.
LineNumbers line_numbers(std::string_view line) {
  LineNumbers n;
  Fields fields(line);
  std::string_view f;
  bool leading = true;
  while (fields.next(f)) {
    if (n.fields == 0) n.first = f;
    if (n.fields < 3) {
      const std::optional<double> v = leading ? number_of(f) : std::nullopt;
      if (v) {
        n.value[n.numbers++] = *v;
      } else {
        if (leading && n.other.empty()) n.other = f;
        leading = false;
      }
    }
    ++n.fields;
  }
  return n;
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
    if (unit == 0) continue;
    const std::string_view digits = word.substr(0, word.size() - unit);
    // The point is required so that a label such as "2A" is not taken for a wavelength.
    if (digits.find('.') == std::string_view::npos ||
        digits.find_first_not_of("0123456789.") != std::string_view::npos) {
      continue;
    }
    const auto v = number_of(digits);
    if (!v || !(*v >= 0.1 && *v <= 10.0)) continue;
    // A second match makes the title ambiguous, so the answer is none rather than the first value.
    if (found) return std::nullopt;
    found = *v;
  }
  return found;
}

// The word that follows a value: letters (and the bytes of letters written
// in UTF-8), or the inside of a bracket right after it ("(nm)").
std::string_view word_at(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && (text[i] == '(' || text[i] == '[')) {
    // Either closing bracket ends the word, whichever opened it; an unclosed bracket gives an
    // empty word.
    const auto close = text.find_first_of(")]", i);
    if (close == std::string_view::npos) return {};
    return text.substr(i + 1, close - i - 1);
  }
  const std::size_t start = i;
  while (i < text.size() &&
         ((text[i] >= 'a' && text[i] <= 'z') || (text[i] >= 'A' && text[i] <= 'Z') ||
          static_cast<unsigned char>(text[i]) >= 0x80)) {
    ++i;
  }
  return text.substr(start, i - start);
}

}  // namespace

std::optional<double> wavelength_on_line(std::string_view line) {
  const std::string low = lower_case(line);
  std::size_t at = low.find("wavelength");
  std::size_t len = 10;
  if (at == std::string::npos) {
    at = low.find("lambda");
    len = 6;
  }
  // The title rule applies only when neither keyword is on the line. After a keyword, a value that
  // cannot be read gives no wavelength, with no second try by that rule.
  if (at == std::string::npos) return wavelength_word(line);
  std::size_t i = at + len;
  while (i < low.size() && (low[i] == ' ' || low[i] == ':' || low[i] == '=' || low[i] == '\t'))
    ++i;
  const std::size_t start = i;
  while (i < low.size() && (digit(low[i]) || low[i] == '.' || low[i] == 'e' || low[i] == '-' ||
                            low[i] == '+'))
    ++i;
  // Any other character before the digits leaves this piece empty: "wavelength (A) 1.54" stops at
  // the bracket and gives none.
  const auto v = number_of(std::string_view(low).substr(start, i - start));
  if (!v || !(*v > 0.0)) return std::nullopt;
  // Guard: only a whole word that is a unit converts the value ("0.70930 Mo
  // K-alpha-1" is in A, not metres); a bare value this small is in metres.
  double a = *v;
  if (const std::optional<WaveUnit> unit = wave_unit(word_at(std::string_view(low).substr(i)))) {
    a = *v * unit->angstrom;
  } else if (*v < 1e-6) {
    // For example, 1.54e-10 becomes 1.54.
    a = *v * 1e10;
  }
  // Tested after the conversion, so the limits are in A whatever unit the line used.
  if (!(a > 0.01 && a < 20.0)) return std::nullopt;
  return a;
}

bool looks_binary(std::string_view bytes) {
  const std::size_t n = std::min<std::size_t>(bytes.size(), 4096);
  int control = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    // One NUL is enough, which also catches UTF-16 text with plain Latin letters; callers that
    // treat it differently must look for its byte order mark first.
    if (c == 0) return true;
    if (c < 0x20 && c != '\n' && c != '\r' && c != '\t' && c != '\f') ++control;
  }
  // Needs more than 8 control bytes and more than 2 percent of the sample: 82 in a full 4096
  // bytes, but 9 in a file of 400. A few stray ones in a title leave the file as text.
  return control > 8 && control * 50 > static_cast<int>(n);
}

}  // namespace korva
