/*
 * Hands the command line to program_main, whose result becomes the exit status.
 */
#include "cli/program.hpp"

int main(int argc, char** argv) { return korva::program_main(argc, argv); }
