#pragma once
// The screen of `index` for today's user: the classic program's notices on
// unit 6 (its banner note, the advice on printing listings, the four-line
// note on a base line that is a higher order of another) are left out; what
// was read, what ran and the answer stay. The listings keep every line.

#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace korva {

// True for a screen line that is one of the classic notices.
bool is_classic_notice(std::string_view line);

// A stream that passes its text on to `out` line by line, leaving out the
// classic notices. A line without its end is passed on when the stream
// ends.
class NoticeFilter : public std::ostream {
 public:
  explicit NoticeFilter(std::ostream& out);
  ~NoticeFilter() override;
  NoticeFilter(const NoticeFilter&) = delete;
  NoticeFilter& operator=(const NoticeFilter&) = delete;

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(std::ostream& out) : out_(out) {}
    void pass_on(bool whole_line);
    bool empty() const { return line_.empty(); }

   protected:
    int overflow(int c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

   private:
    std::ostream& out_;
    std::string line_;
  };
  Buffer buffer_;
};

}  // namespace korva
