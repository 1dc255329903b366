#include "driver/program.hpp"

#include <iostream>

namespace korva {

int run_program(int, const char* const*, std::istream&, std::ostream&, std::ostream&) { return 0; }

int program_main(int argc, char** argv) { return run_program(argc, argv, std::cin, std::cout, std::cerr); }

}  // namespace korva
