#pragma once
#include "state/run_state.hpp"

namespace korva {

// Reads the next problem from the input data file, sets every run parameter,
// converts and screens the lines, derives the trial limits and prints the
// parameter header. Throws FatalStop on unreadable or invalid input.
void PWINL(RunState& s);

}  // namespace korva
