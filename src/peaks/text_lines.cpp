#include "peaks/text_lines.hpp"

#include "input/input_error.hpp"

namespace korva {

namespace {

[[noreturn]] void refuse(const std::string& name, int line, const std::string& problem) {
  throw FatalStop(name + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " +
                  problem);
}

}  // namespace

std::vector<TextLine> read_text_lines(std::istream& in, const std::string& name) {
  std::vector<TextLine> lines;
  std::streambuf* buf = in.rdbuf();
  if (buf == nullptr) refuse(name, 0, "the peak list cannot be read");
  using Traits = std::char_traits<char>;
  const auto eof = Traits::eof();

  // The first bytes say whether this is text the reader can take.
  const int b0 = buf->sgetc();
  if (b0 == 0xFF || b0 == 0xFE) {
    buf->sbumpc();
    const int b1 = buf->sgetc();
    if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) {
      refuse(name, 0, "the file is UTF-16 text; save it as UTF-8 or ASCII");
    }
    buf->sungetc();
  }

  std::string text;
  bool open = false;  // a line has begun
  int number = 1;
  const auto finish = [&]() {
    if (number == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    if (lines.size() == kMaxFileLines) {
      refuse(name, 0,
             "more than " + std::to_string(kMaxFileLines) + " lines: this is no peak list");
    }
    lines.push_back(TextLine{std::move(text), number});
    text.clear();
    open = false;
    ++number;
  };
  std::size_t bytes = 0;
  for (;;) {
    const auto c = buf->sbumpc();
    if (Traits::eq_int_type(c, eof)) break;
    // Guard: the lines are kept in memory, so the file's size is bounded.
    if (++bytes > kMaxFileBytes) {
      refuse(name, 0, "the file is larger than " + std::to_string(kMaxFileBytes >> 20) +
                          " MB: this is no peak list");
    }
    const char ch = Traits::to_char_type(c);
    if (ch == '\n') {
      finish();
    } else if (ch == '\r') {
      // CR LF is one line end; a lone CR ends a line too.
      if (Traits::eq_int_type(buf->sgetc(), Traits::to_int_type('\n'))) buf->sbumpc();
      finish();
    } else if (ch == '\0') {
      refuse(name, number, "the line holds a NUL byte: this is no text file");
    } else {
      if (text.size() == kMaxLineLength) {
        refuse(name, number,
               "the line is longer than " + std::to_string(kMaxLineLength) + " characters");
      }
      text += ch;
      open = true;
    }
  }
  if (open) finish();
  return lines;
}

}  // namespace korva
