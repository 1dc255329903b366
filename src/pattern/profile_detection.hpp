#pragma once
// Which reader takes a file given to `index`: a profile in a format of its
// own (BANK powder data, start-step-end counts, a binary or xylib format),
// or a text that is a scan (common/scan_rule.hpp), or points of a measured
// pattern that the reader refuses; anything else is a peak list. The
// format is decided on the file's first 64 KB and the file is read once.

#include <string>

#include "pattern/profile.hpp"

namespace korva {

// True when the file is a measured profile rather than a peak list.
bool looks_like_profile(const std::string& path);

// For a binary file that no reader took: the text to add to the text
// reader's refusal, naming the binary formats tried; empty for a text file.
std::string binary_file_note(const std::string& path);

// Reads the profile with the reader its layout calls for and checks it.
// Throws ProfileError: one line naming the file and the problem, or the
// formats tried when no reader takes it.
Profile read_profile(const std::string& path, const std::string& name);

}  // namespace korva
