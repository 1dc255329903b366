#pragma once
// The manual page korva90(1), written in roff from the program's own help
// texts so that it always says what they say: the usage forms of the
// program's help become the synopsis, its notes the description, and the
// index command's help a section with one entry per option, in its groups.

#include <string>

namespace korva {

// The page for the given help texts, with the version in its footer.
std::string man_page(const std::string& program_help, const std::string& index_help,
                     const std::string& version);

}  // namespace korva
