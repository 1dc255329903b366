#pragma once
// The program entry: the file dialogue (or the names from the command line),
// the problem loop and the closing lines.

#include <iosfwd>

namespace korva {

// Runs the program with the given arguments on the given console streams.
// Returns the exit status: 0 for a run that ended normally, 1 after a fatal
// error.
int run_program(int argc, const char* const* argv, std::istream& keyboard, std::ostream& screen,
                std::ostream& errors);

// run_program on the process's own console.
int program_main(int argc, char** argv);

}  // namespace korva
