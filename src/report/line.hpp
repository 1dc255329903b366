#pragma once
// The line writer: builds a report line from the layout notation of the
// listings (literals, Iw, Fw.d, nX, A, A4 and "/" for a new line).
//
//   Line() << " NUMBER OF TEST LINES=" << I(5, IB) << " IQ REQUIRED=" << I(5, IQ)
//
// Field rules, decided once for every listing:
// - Iw: right-aligned, "-" directly before the first digit.
// - Fw.d: rounded to d decimals, exact ties away from zero; no 0 before the
//   point below 1 (".500000", "-.250"); d = 0 prints a trailing point
//   ("2000.", and "0." for a value that rounds to zero). A negative value
//   that rounds to zero keeps its sign ("-.000", "-0."); an exact zero,
//   also -0.0, has none.
// - A value that needs more than w columns prints as w asterisks.

#include <string>
#include <string_view>

#include "state/fixed_array.hpp"

namespace korva {

// The field descriptors have constructors so that I(5, n), F(10, 6, x) and
// X(3) are plain constructor calls on every C++20 compiler.
struct I {
  constexpr I(int w_, int v_) : w(w_), v(v_) {}
  int w;
  int v;
};
struct F {
  constexpr F(int w_, int d_, float v_) : w(w_), d(d_), v(v_) {}
  int w;
  int d;
  float v;
};
struct X {
  constexpr explicit X(int n_) : n(n_) {}
  int n;
};
struct A4 {
  Text4 t;
};
struct Slash {};
inline constexpr Slash NL{};

std::string format_I(int w, int v);
std::string format_F(int w, int d, float v);
// The same fields appended to `out`.
void append_I(std::string& out, int w, int v);
void append_F(std::string& out, int w, int d, float v);

class Line {
 public:
  // Room for a line of the widest layout at the start, so that a line grows
  // without moving.
  Line() { buf_.reserve(kTypicalWidth); }
  Line& operator<<(std::string_view text) {
    buf_ += text;
    return *this;
  }
  Line& operator<<(const char* text) { return *this << std::string_view(text); }
  Line& operator<<(const std::string& text) { return *this << std::string_view(text); }
  Line& operator<<(I f) {
    append_I(buf_, f.w, f.v);
    return *this;
  }
  Line& operator<<(F f) {
    append_F(buf_, f.w, f.d, f.v);
    return *this;
  }
  Line& operator<<(X f) {
    if (f.n > 0) buf_.append(static_cast<std::size_t>(f.n), ' ');
    return *this;
  }
  Line& operator<<(A4 f) {
    buf_.append(f.t.c, 4);
    return *this;
  }
  Line& operator<<(Slash) {
    buf_ += '\n';
    return *this;
  }
  const std::string& str() const { return buf_; }

 private:
  static constexpr std::size_t kTypicalWidth = 136;
  std::string buf_;
};

// A free-form line: one blank column, then the text.
inline Line free_form(std::string_view text) { return Line() << " " << text; }

}  // namespace korva
