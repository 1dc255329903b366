#pragma once
// The progress lines of a recheck's runs in run order. A run's line is given
// when the run starts, on whatever thread; it is printed once the lines of
// every earlier run are printed and the run's stage has been let through, so
// that two runs of the same input print the same screen whatever the timing.

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace korva {

class RunOrderScreen {
 public:
  // `print` is called one line at a time, in slot order, under a lock.
  RunOrderScreen(std::size_t slots, std::function<void(const std::string&)> print);

  // The line of slot i (each slot once).
  void give(std::size_t i, std::string line);
  // Lets slots below `end` be printed (a stage whose runs are used); a slot
  // beyond the gate waits, and is never printed when its stage is dropped.
  void open_to(std::size_t end);

 private:
  void flush();  // under the lock

  std::mutex mutex_;
  std::function<void(const std::string&)> print_;
  std::vector<std::string> lines_;
  std::vector<char> given_;
  std::size_t next_ = 0;
  std::size_t gate_ = 0;
};

}  // namespace korva
