#pragma once
// The recheck plugged into the problem loop: each problem is watched from
// before it is read, and with RECHECK=1 a doubtful result is rechecked
// before the next problem starts.

#include <optional>

#include "driver/problem_loop.hpp"
#include "recheck/recheck.hpp"

namespace korva {

class RecheckHook : public ProblemHook {
 public:
  void before_problem(RunState& s) override;
  void after_problem(RunState& s) override;

 private:
  std::optional<ProblemWatch> watch_;
};

}  // namespace korva
