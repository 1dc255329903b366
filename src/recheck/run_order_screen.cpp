/*
 * Lines are stored by slot and printed as far as an unbroken row of given slots reaches below the
 * gate. If slot 1 arrives before slot 0, both wait for slot 0.
 */
#include "recheck/run_order_screen.hpp"

#include <utility>

namespace korva {

RunOrderScreen::RunOrderScreen(std::size_t slots, std::function<void(const std::string&)> print)
    : print_(std::move(print)), lines_(slots), given_(slots, 0) {}

void RunOrderScreen::give(std::size_t i, std::string line) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (i >= lines_.size() || given_[i] != 0) return;
  lines_[i] = std::move(line);
  given_[i] = 1;
  flush();
}

void RunOrderScreen::open_to(std::size_t end) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (end > lines_.size()) end = lines_.size();
  if (end > gate_) gate_ = end;
  flush();
}

void RunOrderScreen::flush() {
  while (next_ < gate_ && given_[next_] != 0) {
    // Called with mutex_ held, so print_ must not call back into this object.
    print_(lines_[next_]);
    next_ = next_ + 1;
  }
}

}  // namespace korva
