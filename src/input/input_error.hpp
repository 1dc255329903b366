#pragma once
// A fatal stop of the run, raised at the edges (reading the input, opening
// files) and caught once by the program entry. The message is one line that
// names the file, the line and the problem; it may be empty when the stop
// has already been reported in the listings.

#include <stdexcept>
#include <string>

namespace korva {

class FatalStop : public std::runtime_error {
 public:
  explicit FatalStop(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace korva
