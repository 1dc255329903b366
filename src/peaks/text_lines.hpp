#pragma once
// The lines of a peak file as bytes: a line ends at LF, CR LF or a lone CR
// (files of old Mac programs), the last line may lack its end, and a UTF-8
// byte-order mark before the first line is dropped. Text the reader cannot
// take (UTF-16, NUL bytes, a line without end) is refused with a message
// that names the file and line.

#include <istream>
#include <string>
#include <vector>

namespace korva {

struct TextLine {
  std::string text;  // without its line end
  int number = 0;    // 1-based line number in the file
};

inline constexpr std::size_t kMaxLineLength = 65536;
inline constexpr std::size_t kMaxFileLines = 1000000;
inline constexpr std::size_t kMaxFileBytes = 64u << 20;

// Reads every line of `in`. Throws FatalStop "NAME: ..." or "NAME:LINE: ...".
std::vector<TextLine> read_text_lines(std::istream& in, const std::string& name);

}  // namespace korva
