#include "peaks/line_parts.hpp"

namespace korva {

namespace {

bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

bool has_digit(std::string_view text) {
  for (char c : text) {
    if (digit(c)) return true;
  }
  return false;
}

LineParts parts_of(std::string_view text) {
  LineParts p;
  std::string t = trimmed(text);
  if (t.empty()) {
    p.blank = true;
    return p;
  }
  if (t[0] == '#' || t[0] == '!' || t[0] == ';') {
    p.comment = true;
    const auto start = t.find_first_not_of("#!; \t");
    p.note = start == std::string::npos ? std::string() : t.substr(start);
    return p;
  }
  // A trailing comment: whatever it holds (commas, numbers) is no field.
  const auto hash = t.find('#');
  if (hash != std::string::npos) {
    p.note = trimmed(std::string_view(t).substr(hash + 1));
    t = trimmed(std::string_view(t).substr(0, hash));
  }
  // A tag: a word of letters, digits and underscores, first a letter, ended
  // by a colon and a blank (or the end of the line).
  std::size_t k = 0;
  if (!t.empty() && letter(t[0])) {
    while (k < t.size() && (letter(t[k]) || digit(t[k]) || t[k] == '_')) ++k;
    if (k < t.size() && t[k] == ':' && (k + 1 == t.size() || t[k + 1] == ' ' || t[k + 1] == '\t')) {
      p.tag = t.substr(0, k);
      t = trimmed(std::string_view(t).substr(k + 1));
    }
  }
  p.body = t;
  return p;
}

}  // namespace korva
