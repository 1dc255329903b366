#pragma once
// xylib keeps state that the files it reads share (the pdCIF parser's
// objects, the buffer its string reader fills), so two threads reading at
// once corrupt each other's data or the heap. Every call into xylib, the
// format guess, the reading and the freeing of what it returns, runs inside
// with_xylib under one process-wide lock; the reading is short beside the
// peak search, so a series loses little by it.

#include <functional>

namespace korva {

// Runs `call` holding the xylib lock. What xylib returns must be copied out
// and freed inside `call`.
void with_xylib(const std::function<void()>& call);

// The calls made through with_xylib, counted inside the locked region: the
// most that ran at one time is 1 while every call takes the lock.
struct XylibCalls {
  long calls = 0;
  int most_at_once = 0;
};
XylibCalls xylib_calls();
void reset_xylib_calls();

}  // namespace korva
