#pragma once
// The recheck of a doubtful result (RECHECK=1): the problem is run again
// with changed cards or with one line left out, each run from a fresh run
// state and on a pool of threads (the caller's or its own), and the best of
// the cells found is chosen on the complete line list.

#include <functional>
#include <string>
#include <vector>

#include "recheck/recheck_result.hpp"
#include "refine/refinement_log.hpp"
#include "state/run_state.hpp"

namespace korva {

// Watches one problem of the main run: records the input lines the problem
// reads and gives it a log of its refined cells (the caller's own log when
// one is attached). Create it before the problem is read.
class ProblemWatch {
 public:
  explicit ProblemWatch(RunState& s);
  ~ProblemWatch();
  ProblemWatch(const ProblemWatch&) = delete;
  ProblemWatch& operator=(const ProblemWatch&) = delete;

  const std::string& text() const { return text_; }
  // Lines of the input file read before the problem.
  int lines_before() const { return lines_before_; }
  // The problem's own refined cells (a caller's log may hold earlier ones).
  std::vector<RefinedCell> cells() const;
  // The log the caller attached, null when the watch gave the problem its own.
  RefinementLog* caller_log() const { return attached_ ? nullptr : s_.refinement_log; }
  // The problem's card has TRIC=1.
  bool triclinic_card() const;

 private:
  RunState& s_;
  std::string text_;
  int lines_before_ = 0;
  RefinementLog own_;
  bool attached_ = false;
  std::size_t first_ = 0;
};

// Progress lines of a recheck ("which run is going"), in run order; called
// from several threads, one call at a time.
using RecheckProgress = std::function<void(const std::string&)>;

// The recheck as data. `problem` is the state of the problem as given after
// its run; `cells` its refined cells, `text` its input, which follows
// `lines_before` lines of its file; `tric_card` says its card has TRIC=1. A
// 2-theta (or theta) list with ZEROFIT=1 and no ZERO is checked for a
// constant zero error first (step Z).
// The runs go on `problem.work_pool` when a caller lends one, else on a
// pool of `threads` threads of the recheck's own.
// When the result is not doubtful, nothing is run and the result says so
// (run0.why = None).
RecheckResult recheck(const RunState& problem, const std::vector<RefinedCell>& cells,
                      const std::string& text, int threads, const RecheckProgress& progress,
                      int lines_before = 0, bool tric_card = false);

// The recheck as a record for a caller's log (result files); `problem` is
// the index of the problem in that log.
RecheckRecord recheck_record(const RecheckResult& r, int problem);

// The end of a problem with RECHECK=1: the recheck, its screen lines and its
// section in both listings.
void recheck_problem(RunState& s, const ProblemWatch& watch);

}  // namespace korva
