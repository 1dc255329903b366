#include "recheck/zero_lists.hpp"

#include <cmath>
#include <exception>
#include <numbers>
#include <sstream>

#include "input/card_changes.hpp"
#include "input/input_reader.hpp"
#include "state/channels.hpp"

namespace korva {

namespace {

// The problem's complete line list as the input reader reads it with a
// change; the problem's own list where the change makes it unreadable.
std::unique_ptr<RunState> read_list(const RunState& problem, const std::string& text,
                                    int lines_before, const CardChanges& change) {
  auto copy = std::make_unique<RunState>(problem);
  auto read = std::make_unique<RunState>();
  std::istringstream input(text);
  read->IIN = UNIT_INPUT;
  read->IOUT = UNIT_FULL;
  read->LIN(12) = UNIT_CONDENSED;
  read->LIN(11) = UNIT_SCREEN;
  read->io.attach_input(read->IIN, &input, problem.io.input_name(problem.IIN), lines_before);
  read->card_changes = &change;
  try {
    PWINL(*read);
    copy->NDELN1 = read->NDELN1;
    for (int i = 1; i <= read->NDELN1; ++i) {
      copy->SQD(i) = read->SQD(i);
      copy->SQDI(i) = read->SQDI(i);
    }
  } catch (const std::exception&) {
    // Guard: a list the change makes unreadable keeps the list as given; no
    // run with that change gets as far as a cell either.
  }
  return copy;
}

}  // namespace

const RunState& ZeroLists::on(double zero) {
  if (zero == 0.0) return problem_;
  for (const auto& [z, state] : states_) {
    if (z == zero) return *state;
  }
  CardChanges change;
  change.zero_given = true;
  change.zero = zero;
  states_.emplace_back(zero, read_list(problem_, text_, lines_before_, change));
  return *states_.back().second;
}

std::vector<double> observed_two_theta(const RunState& problem, const std::string& text,
                                       int lines_before) {
  CardChanges change;
  change.unsharpened = true;
  return two_theta_list(*read_list(problem, text, lines_before, change));
}

std::vector<double> two_theta_list(const RunState& problem) {
  std::vector<double> t;
  for (int i = 1; i <= problem.NDELN1; ++i) {
    const double sq = static_cast<double>(problem.SQD(i));
    // SQD holds sin^2 theta: 0.25 gives theta = 30 and 60 degrees 2-theta.
    t.push_back(2.0 * std::asin(std::sqrt(sq)) * 180.0 / std::numbers::pi);
  }
  return t;
}

}  // namespace korva
