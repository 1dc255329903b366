/*
 * Drops the lines that match a fixed table of notices from the text written to a stream.
 * Characters reach Buffer through xsputn or overflow and collect in line_ until a newline; pass_on
 * then forwards or discards the line together with that newline. A flush leaves a partial line
 * waiting, and the destructor hands over what remains.
 */
#include "cli/screen_notices.hpp"

namespace korva {

namespace {

// A notice line: how it starts and, where a number comes between, how it
// ends.
struct Notice {
  std::string_view start;
  std::string_view end;
};

constexpr Notice kNotices[] = {
    {"  OPTIMIZED CODE - VERSION JANUARY 1990 ", ""},
    {" ***** YOU HAVE OBTAINED AN INTERESTING RESULT ! *****", ""},
    {" ***** PRINT ONLY THE CONDENSED OUTPUT FILE (*.KRV_LOG). *****", ""},
    {" ***** SAVE PAPER..DO NOT PRINT THE BIG OUTPUT FILE (*.KRV_OUT) . *****", ""},
    {" LINE NUMBER=", " SHOULD NOT BE INCLUDED IN THE KORVA"},
    {" BASE LINE SETS. SINE SQUARE THETA FOR THIS LINE =", ""},
    {" TIMES SINE SQUARE THETA FOR LINE NUMBER =", ""},
    {" LINE NUMBER=", " WILL BE SKIPPED IN THE TRIAL PHASE."},
};

}  // namespace

bool is_classic_notice(std::string_view line) {
  for (const Notice& n : kNotices) {
    // The length test keeps start and end from overlapping and the subtraction below from
    // wrapping. An empty end matches any line, so such a notice is recognised by its start alone.
    if (line.size() >= n.start.size() + n.end.size() && line.substr(0, n.start.size()) == n.start &&
        line.substr(line.size() - n.end.size()) == n.end) {
      return true;
    }
  }
  return false;
}

NoticeFilter::NoticeFilter(std::ostream& out) : std::ostream(nullptr), buffer_(out) {
  // The base is constructed before buffer_, so the buffer can only be attached here; rdbuf also
  // clears the bad state left by the null buffer.
  rdbuf(&buffer_);
}

NoticeFilter::~NoticeFilter() {
  // False: the last line had no newline, so none is added.
  if (!buffer_.empty()) buffer_.pass_on(false);
}

void NoticeFilter::Buffer::pass_on(bool whole_line) {
  if (!is_classic_notice(line_)) {
    out_ << line_;
    if (whole_line) out_ << '\n';
  }
  line_.clear();
}

int NoticeFilter::Buffer::overflow(int c) {
  if (c == traits_type::eof()) return traits_type::not_eof(c);
  if (c == '\n') {
    pass_on(true);
  } else {
    line_ += static_cast<char>(c);
  }
  return c;
}

std::streamsize NoticeFilter::Buffer::xsputn(const char* s, std::streamsize n) {
  // Without the cast, a byte 0xFF in a signed char would become -1, which overflow takes for end
  // of file and drops.
  for (std::streamsize i = 0; i < n; ++i) overflow(static_cast<unsigned char>(s[i]));
  return n;
}

// A line is judged whole: a flush passes on what is complete only.
int NoticeFilter::Buffer::sync() {
  out_.flush();
  return out_ ? 0 : -1;
}

}  // namespace korva
