#pragma once
// The one-line error of a command: "korva90: MESSAGE" on the error stream,
// exit status 1.

#include <ostream>
#include <string>

namespace korva {

inline int failure(std::ostream& errors, const std::string& message) {
  errors << "korva90: " << message << '\n';
  return 1;
}

}  // namespace korva
