#include "pattern/xylib_lock.hpp"

#include <atomic>
#include <mutex>

namespace korva {

namespace {

std::mutex xylib_mutex;
std::atomic<int> inside{0};
std::atomic<int> most_at_once{0};
std::atomic<long> calls{0};

// Counts a call while it runs; the counts are atomic so that a call made
// without the lock would show as two at once rather than race.
class CallCount {
 public:
  CallCount() {
    const int now = ++inside;
    int most = most_at_once.load();
    while (now > most && !most_at_once.compare_exchange_weak(most, now)) {
    }
    ++calls;
  }
  ~CallCount() { --inside; }
  CallCount(const CallCount&) = delete;
  CallCount& operator=(const CallCount&) = delete;
};

}  // namespace

void with_xylib(const std::function<void()>& call) {
  const std::lock_guard<std::mutex> hold(xylib_mutex);
  const CallCount count;
  call();
}

XylibCalls xylib_calls() {
  XylibCalls c;
  c.calls = calls.load();
  c.most_at_once = most_at_once.load();
  return c;
}

void reset_xylib_calls() {
  calls = 0;
  most_at_once = 0;
}

}  // namespace korva
