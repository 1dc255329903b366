#pragma once
// A fatal stop of the run, raised at the edges (reading the input, opening
// files) and caught once by the program entry. The message is one line that
// names the file, the line and the problem; it may be empty when the stop
// has already been reported in the listings.

#include <stdexcept>
#include <string>
#include <utility>

namespace korva {

class FatalStop : public std::runtime_error {
 public:
  explicit FatalStop(const std::string& message, std::string advice = {})
      : std::runtime_error(message), advice_(std::move(advice)) {}
  // What the user can do about it (e.g. ": give USE=4 or more"), for the
  // error stream after the message; the listings carry the message alone.
  const std::string& advice() const { return advice_; }

 private:
  std::string advice_;
};

// The stop of a problem whose list gives fewer than four test lines, a
// FatalStop of its own kind so that a caller can tell it from the others
// (`index` runs such a list as a short pattern).
class TooFewTestLines : public FatalStop {
 public:
  using FatalStop::FatalStop;
};

}  // namespace korva
