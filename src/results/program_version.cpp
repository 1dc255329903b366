#include "results/program_version.hpp"

// The build system defines the text for this one file when it is configured.
#ifndef KORVA_VERSION_TEXT
#error "KORVA_VERSION_TEXT is set by the build for this file"
#endif

namespace korva {

const std::string& program_version() {
  static const std::string text = KORVA_VERSION_TEXT;
  return text;
}

}  // namespace korva
