#pragma once
#include <functional>
#include <stop_token>

#include "state/run_state.hpp"

namespace korva {

// Runs one problem of the open input file: reading, trial phases, reviews
// and refinements, the end-of-problem rules and the solution summary. A stop
// request is honoured between two of these steps; the result is then false
// and the problem unfinished.
bool run_problem(RunState& s, std::stop_token stop = {});

// Called at the end of each problem, after its recheck, with the log that
// holds the problem's cells (the problem is the log's last).
using ProblemEnd = std::function<void(const RefinementLog&)>;

// Runs every problem of the open input file with run_problem (with
// RECHECK=1 a doubtful result is rechecked before the next problem starts,
// then problem_end is called); then writes the processor-time line to both
// listings.
void run_problems(RunState& s, const ProblemEnd& problem_end = {});

// The processor-time reading; always 0.0, so the time line reads the same in
// every run.
void GET_USED_CPU_TIME(float& T);

}  // namespace korva
