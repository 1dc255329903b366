#pragma once
#include <stop_token>

#include "state/run_state.hpp"

namespace korva {

// Runs one problem of the open input file: reading, trial phases, reviews
// and refinements, the end-of-problem rules and the solution summary. A stop
// request is honoured between two of these steps; the result is then false
// and the problem unfinished.
bool run_problem(RunState& s, std::stop_token stop = {});

// What runs around each problem of run_problems. The loop calls it without
// knowing who answers; a layer above implements it (the recheck of a
// doubtful result) and the program plugs it in.
class ProblemHook {
 public:
  virtual ~ProblemHook() = default;
  // Before the problem is read: its input lines and refined cells can be
  // watched from here on.
  virtual void before_problem(RunState& s) = 0;
  // After the problem has run, before the next one starts.
  virtual void after_problem(RunState& s) = 0;
};

// Runs every problem of the open input file with run_problem, each between
// the hook's two calls when a hook is given; then writes the processor-time
// line to both listings.
void run_problems(RunState& s, ProblemHook* hook = nullptr);

// The processor-time reading; always 0.0, so the time line reads the same in
// every run.
void GET_USED_CPU_TIME(float& T);

}  // namespace korva
