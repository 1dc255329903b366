#pragma once
#include "state/run_state.hpp"

namespace korva {

// Runs every problem of the open input file: reading, trial phases, reviews
// and refinements, the end-of-problem rules and the solution summary; then
// writes the processor-time line to both listings.
void run_problems(RunState& s);

// The processor-time reading; always 0.0, so the time line reads the same in
// every run.
void GET_USED_CPU_TIME(float& T);

}  // namespace korva
