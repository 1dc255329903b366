#pragma once
// The program's version as every output that names it prints it:
// "korva90 1.0.0", with " (git DESCRIPTION)" for a build configured in a
// checkout of the sources.

#include <string>

namespace korva {

const std::string& program_version();

}  // namespace korva
