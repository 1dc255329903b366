/*
 * Decodes bytes into code points and encodes them again as UTF-8. Both public functions share the
 * decode loop and differ only in which code points they drop before append writes them. No input
 * is refused: a byte that starts no well-formed sequence still yields one character, so the loop
 * always advances.
 */
#include "results/utf8_text.hpp"

#include <cstdint>

namespace korva {

namespace {

// Length of the well-formed UTF-8 sequence that starts at `i` (no overlong
// forms, no surrogates, nothing above U+10FFFF), 0 when there is none; its
// code point in `cp`.
std::size_t sequence_at(std::string_view s, std::size_t i, std::uint32_t& cp) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  std::size_t n = 0;
  std::uint32_t lo = 0;
  // C0 and C1 could only begin overlong forms, so leads start at C2; lo is the smallest code point
  // needing n bytes.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
    cp = b0 & 0x1Fu;
    lo = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    cp = b0 & 0x0Fu;
    lo = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    cp = b0 & 0x07u;
    lo = 0x10000;
  } else {
    return 0;
  }
  // Must precede the loop, which would otherwise read past a sequence cut short by the end.
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0u) != 0x80u) return 0;
    cp = (cp << 6) | (b & 0x3Fu);
  }
  // E0 80 80 passes the continuation test but gives cp 0, below lo = 0x800, so it is refused.
  if (cp < lo || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

void append(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

constexpr std::uint32_t kReplacement = 0xFFFD;

// Calls take(code point) for each character of the bytes read as utf8_text says.
template <typename Take>
void decode(std::string_view s, Take take) {
  for (std::size_t i = 0; i < s.size();) {
    std::uint32_t cp = 0;
    const std::size_t n = sequence_at(s, i, cp);
    if (n > 0) {
      take(cp);
      i += n;
      continue;
    }
    const unsigned char b = static_cast<unsigned char>(s[i]);
    take(b >= 0xA0 ? static_cast<std::uint32_t>(b) : kReplacement);
    // Stepping one byte keeps what follows a bad lead: E5 41 gives U+00E5, then "A".
    ++i;
  }
}

}  // namespace

std::string utf8_text(std::string_view bytes) {
  std::string out;
  // Only a starting size: a lone E5 grows to two bytes, a replacement to three.
  out.reserve(bytes.size());
  decode(bytes, [&](std::uint32_t cp) { append(out, cp); });
  return out;
}

std::string xml_text(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  decode(bytes, [&](std::uint32_t cp) {
    // Surrogates need no test, since decode never delivers one.
    if (cp < 0x20 && cp != 0x09 && cp != 0x0A && cp != 0x0D) return;
    if (cp == 0xFFFE || cp == 0xFFFF) return;
    append(out, cp);
  });
  return out;
}

}  // namespace korva
