#pragma once
// The problem's complete line list as a recheck run with a trial zero reads
// it, for judging that run's cells on its own list.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "state/run_state.hpp"

namespace korva {

// The problem's state with its complete line list as a run with the given
// trial zero reads it; the problem itself for the list as given. Built once
// per zero, on the recheck's own thread.
class ZeroLists {
 public:
  ZeroLists(const RunState& problem, const std::string& text, int lines_before)
      : problem_(problem), text_(text), lines_before_(lines_before) {}

  const RunState& on(double zero);

 private:
  const RunState& problem_;
  const std::string& text_;
  int lines_before_;
  std::vector<std::pair<double, std::unique_ptr<RunState>>> states_;
};

// The observed lines of the problem's complete list in degrees 2-theta, in
// list order.
std::vector<double> two_theta_list(const RunState& problem);

// The same list as observed: the low lines not adjusted by their higher
// orders (IDIV=0), so that their own errors show.
std::vector<double> observed_two_theta(const RunState& problem, const std::string& text,
                                       int lines_before);

}  // namespace korva
