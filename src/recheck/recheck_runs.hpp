#pragma once
// The further runs of a recheck: which changes they make to the problem, and
// one run of the problem with its change from a fresh run state.

#include <stop_token>
#include <string>
#include <vector>

#include "recheck/recheck_result.hpp"

namespace korva {

inline constexpr int kRecheckMerit = 20;   // MERIT of the stage-one runs and candidate threshold
inline constexpr int kLeftOutLines = 8;    // stage two leaves out each of lines 1..8

// The runs in number order, not yet run: stage one (1: VOL = -|VOL|,
// 2: D1 and D2 doubled, both with MERIT=20), then stage two (line k left out
// for k = 1..8, at most the number of observed lines).
std::vector<RecheckRun> recheck_plan(int observed_lines);

// Runs the problem held in `problem_text` (title, lines, cards, as read)
// with the run's change, from a fresh run state of its own; fills the run's
// log, accepted cell, full listing and finish flag. An input error ends the
// run and is kept in run.error. A stop request ends it between two steps.
// `lines_before` are the file's lines before the problem, so that a message
// names the line of the file.
void execute_run(const std::string& problem_text, const std::string& input_name, RecheckRun& run,
                 std::stop_token stop, int lines_before = 0);

}  // namespace korva
