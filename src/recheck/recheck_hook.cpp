#include "recheck/recheck_hook.hpp"

namespace korva {

void RecheckHook::before_problem(RunState& s) {
  watch_.reset();
  watch_.emplace(s);  // the problem's input and refined cells, for a recheck
}

void RecheckHook::after_problem(RunState& s) {
  if (watch_ && s.recheck == 1) recheck_problem(s, *watch_);
  watch_.reset();
}

}  // namespace korva
