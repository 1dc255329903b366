/*
 * Repeats a problem with changed parameters when its result is doubtful, and chooses among the
 * cells found. ProblemWatch records the input text and the refined cells while the problem runs;
 * recheck() then replays that text in parallel runs, stage by stage, and collects distinct
 * accepted cells in one pool that is judged anew after each stage. Later stages run only while the
 * pool calls for them. recheck_problem() ties this to the running program: it logs a record for
 * the caller and prints the section and the choice.
 */
#include "driver/recheck.hpp"

#include <cmath>
#include <mutex>
#include <stop_token>
#include <thread>

#include "driver/recheck_choice.hpp"
#include "driver/recheck_doubt.hpp"
#include "driver/recheck_figures.hpp"
#include "driver/recheck_pool.hpp"
#include "driver/recheck_report.hpp"
#include "driver/recheck_runs.hpp"
#include "recheck/recheck_stages.hpp"
#include "recheck/run_order_screen.hpp"
#include "refine/refinement_driver.hpp"
#include "report/channels.hpp"
#include "report/print.hpp"

namespace korva {

// The input recorder and, without a caller's log, the refinement log point into this object, so it
// has to outlive the run it watches. first_ marks where the problem's cells begin: if the log
// already holds 7 cells, cells() starts at index 7.
ProblemWatch::ProblemWatch(RunState& s) : s_(s), lines_before_(s.io.line_number(s.IIN)) {
  s_.io.record_input(s_.IIN, &text_);
  if (s_.refinement_log == nullptr) {
    s_.refinement_log = &own_;
    attached_ = true;
  }
  first_ = s_.refinement_log->cells.size();
}

// Takes both pointers back before text_ and own_ disappear; a caller's log stays attached.
ProblemWatch::~ProblemWatch() {
  s_.io.record_input(s_.IIN, nullptr);
  if (attached_) s_.refinement_log = nullptr;
}

std::vector<RefinedCell> ProblemWatch::cells() const {
  const RefinementLog* log = attached_ ? &own_ : s_.refinement_log;
  if (log == nullptr || log->cells.size() < first_) return {};
  return {log->cells.begin() + static_cast<std::ptrdiff_t>(first_), log->cells.end()};
}

// TRIC is the stage as it was read, not the value that run_problem may set later. If the
// parameters were never read, the answer is false.
bool ProblemWatch::triclinic_card() const {
  const RefinementLog* log = attached_ ? &own_ : s_.refinement_log;
  if (log == nullptr || log->problems.empty() || !log->problems.back().parameters_read) return false;
  return log->problems.back().parameters.TRIC == 1;
}

namespace {

// Guard: two listed cells are one candidate when their systems agree and their
// constants agree closely (the same cell refined on another list or found by
// another run); orthorhombic edges in any order.
bool same_cell(const RefinedCell& a, const RefinedCell& b) {
  if (a.ISYM != b.ISYM) return false;
  // Edges are compared relative to the first cell, within 0.2 percent, and angles within a fixed
  // 0.1: an edge of 10.00 matches 10.01 but not 10.03.
  const auto edge = [](float x, float y) { return std::fabs(x - y) <= 0.002f * std::fabs(x); };
  const auto angle = [](float x, float y) { return std::fabs(x - y) <= 0.1f; };
  const CellConstants& p = a.cell;
  const CellConstants& q = b.cell;
  if (!(angle(p.AL, q.AL) && angle(p.BE, q.BE) && angle(p.GA, q.GA))) return false;
  if (edge(p.A, q.A) && edge(p.B, q.B) && edge(p.C, q.C)) return true;
  if (a.ISYM != 3) return false;
  const float pa[3] = {p.A, p.B, p.C};
  // The unchanged order was tested above, so these are the other five arrangements of three edges.
  const int orders[5][3] = {{0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (const auto& o : orders) {
    if (edge(pa[o[0]], q.A) && edge(pa[o[1]], q.B) && edge(pa[o[2]], q.C)) return true;
  }
  return false;
}

// The first of several equal cells stays in the pool with its run number, so the order of the
// calls decides which run gets the credit. The figures are worked out only for a cell that is
// really new.
void add_candidate(const RunState& problem, std::vector<Candidate>& pool, int run, int log_index,
                   const RefinedCell& cell) {
  for (const Candidate& c : pool) {
    if (same_cell(c.cell, cell)) return;
  }
  Candidate c;
  c.run = run;
  c.log_index = log_index;
  c.cell = cell;
  c.fig = figures_on_complete_list(problem, cell);
  pool.push_back(c);
}

// Judges the whole pool from the start, so it has to be called again whenever candidates were
// added. The choice is an index into r.pool, which stays valid because the pool only grows.
void choose_in(RecheckResult& r) {
  std::vector<CellFigures> figures;
  figures.reserve(r.pool.size());
  for (const Candidate& c : r.pool) figures.push_back(c.fig);
  r.choice = choose(figures);
  // Guard: the chosen cell is judged as run 0's cell was, on its own
  // indexed-line table over the complete line list (for run 0's cell that
  // table is the one its listing shows).
  if (r.choice.chosen < 0) {
    r.chosen_doubt = doubt_of(false, 0, 0);
    return;
  }
  const CellFigures& f = r.pool[static_cast<std::size_t>(r.choice.chosen)].fig;
  r.chosen_doubt = doubt_of(true, f.table_M20, f.table_first_unindexed);
}

void finish_run(const RunState& problem, RecheckRun& run) {
  if (run.accepted >= 0) {
    run.accepted_figures =
        figures_on_complete_list(problem, run.log.cells[static_cast<std::size_t>(run.accepted)]);
  }
}

}  // namespace

// The cells must belong to this problem alone, and text has to be its recorded input. Without
// doubt about run 0 the result comes back with no runs and an empty pool, so callers test run0
// before they use the rest.
RecheckResult recheck(const RunState& problem, const std::vector<RefinedCell>& cells,
                      const std::string& text, int threads, const RecheckProgress& progress,
                      int lines_before, bool tric_card) {
  RecheckResult r;
  const RefinedCell* accepted = nullptr;
  int accepted_index = -1;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // There is no early exit, so the last accepted cell in the list counts if there are several.
    if (cells[i].accepted) {
      accepted = &cells[i];
      accepted_index = static_cast<int>(i);
    }
  }
  if (accepted != nullptr) {
    const CellFigures f = figures_on_complete_list(problem, *accepted);
    // The two measures have different sources: the merit is the one from the cell's own
    // refinement, while the first unindexed line comes from the table over the complete line list.
    r.run0 = doubt_of(true, accepted->M20, f.table_first_unindexed);
  } else {
    r.run0 = doubt_of(false, 0, 0);
  }
  if (!r.run0.doubtful()) return r;

  std::vector<RecheckRun> runs = recheck_plan(problem.NDELN1);
  // Asked with doubt assumed and no candidates yet, because the announcement below needs an upper
  // limit before any run has finished. The final 1 in the sum stands for the single run of stage
  // four.
  const bool third_possible = stage_three_due(tric_card, true, problem.NDELN1, {});
  const std::size_t most = runs.size() + (third_possible ? kStageThreeRuns : 0) + 1;
  progress("RECHECK: " + doubt_text(r.run0) + ", UP TO " + std::to_string(most) + " MORE RUNS");
  const auto run_line = [](const RecheckRun& run) {
    return (Line() << "RECHECK RUN" << I(3, run.number) << ": " << change_text(run.change)).str();
  };
  const std::string input_name = problem.io.input_name(problem.IIN);
  const auto add_accepted = [&](RecheckRun& run) {
    finish_run(problem, run);
    // A run without an accepted candidate adds nothing to the pool, but it stays in the list of
    // runs.
    if (const RefinedCell* c = accepted_candidate(run); c != nullptr) {
      add_candidate(problem, r.pool, run.number, run.accepted, *c);
    }
  };

  // Guard: stage two starts at once beside stage one, so that free threads
  // are not idle; it is stopped, and its runs are dropped, when stage one
  // settles the answer. What is used depends only on stage one's results,
  // never on how far a stopped run got. The progress lines come out in run
  // order, and those of a dropped stage never.
  std::size_t first_stage = 0;
  while (first_stage < runs.size() && runs[first_stage].stage == 1) first_stage = first_stage + 1;
  std::stop_source stage_two;
  {
    RunOrderScreen screen(runs.size(), progress);
    screen.open_to(first_stage);
    std::vector<std::function<void()>> jobs;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      // i is copied, while runs and screen are shared by reference. Each job touches only its own
      // run, so the elements need no lock, but the vector must not be resized until the pool has
      // ended.
      jobs.emplace_back([&, i] {
        RecheckRun& run = runs[i];
        const bool second = run.stage == 2;
        // Covers the stage-two jobs still waiting when the stop comes; those already under way
        // receive it through the token.
        if (second && stage_two.stop_requested()) return;
        screen.give(i, run_line(run));
        execute_run(text, input_name, run, second ? stage_two.get_token() : std::stop_token{},
                    lines_before);
      });
    }
    // Declared after the screen and therefore destroyed before it, so no job can outlive the
    // screen it writes to.
    JobPool pool(threads, std::move(jobs));
    for (std::size_t i = 0; i < first_stage; ++i) pool.wait(i);
    // Run 0 goes in first and the others follow by number, not by the time they finished. Equal
    // cells are thus credited in the same way whatever the number of threads.
    if (accepted != nullptr) add_candidate(problem, r.pool, 0, accepted_index, *accepted);
    for (std::size_t i = 0; i < first_stage; ++i) add_accepted(runs[i]);
    choose_in(r);
    if (!r.chosen_doubt.doubtful()) {
      stage_two.request_stop();
    } else {
      r.stage2 = true;
      screen.open_to(runs.size());
      for (std::size_t i = 0; i < runs.size(); ++i) pool.wait(i);
    }
  }  // every thread has ended here

  if (r.stage2) {
    for (std::size_t i = first_stage; i < runs.size(); ++i) add_accepted(runs[i]);
    choose_in(r);
  } else {
    // Possible only now that the pool is gone, since the jobs held references into this vector.
    runs.resize(first_stage);
  }

  // The later stages, each on the pool once the one before has settled.
  const auto run_stage = [&](std::vector<RecheckRun> stage) {
    {
      // The inner block ends the pool before the loop below reads and moves the runs. No wait() is
      // called here: the pool's destructor is what the results depend on.
      RunOrderScreen screen(stage.size(), progress);
      screen.open_to(stage.size());
      std::vector<std::function<void()>> jobs;
      for (std::size_t i = 0; i < stage.size(); ++i) {
        jobs.emplace_back([&, i] {
          screen.give(i, run_line(stage[i]));
          execute_run(text, input_name, stage[i], std::stop_token{}, lines_before);
        });
      }
      JobPool pool(threads, std::move(jobs));
    }
    for (RecheckRun& run : stage) {
      add_accepted(run);
      runs.push_back(std::move(run));
    }
    choose_in(r);
  };
  const bool doubtful = r.choice.chosen < 0 || r.chosen_doubt.doubtful();
  if (r.stage2 && stage_three_due(tric_card, doubtful, problem.NDELN1, r.pool)) {
    r.stage3 = true;
    // Numbering goes on from the runs kept so far: after 12 runs this stage begins with 13. Stage
    // four counts again, so it follows on whether or not stage three ran.
    run_stage(stage_three_plan(static_cast<int>(runs.size()) + 1));
  }
  if (r.stage2 && stage_four_due(r.pool)) {
    r.stage4 = true;
    run_stage({stage_four_run(static_cast<int>(runs.size()) + 1)});
  }
  r.runs = std::move(runs);
  return r;
}

namespace {

RecheckFiguresRecord figures_record(const CellFigures& f) {
  // The values are matched by position, so their order has to follow the fields of
  // RecheckFiguresRecord.
  return {f.U, f.eps, f.N20, f.M, f.M_rounded, f.volume};
}

const char* doubt_key(Doubt why) {
  switch (why) {
    case Doubt::NothingAccepted:
      return "nothing_accepted";
    case Doubt::LowMerit:
      return "low_merit";
    case Doubt::LineUnindexed:
      return "line_unindexed";
    case Doubt::None:
      break;
  }
  return "none";
}

}  // namespace

RecheckRecord recheck_record(const RecheckResult& r, int problem) {
  RecheckRecord rec;
  rec.problem = problem;
  rec.doubt = doubt_key(r.run0.why);
  // The merit and the line number are filled only for the doubt they explain; otherwise they are
  // 0.
  rec.doubt_M20 = r.run0.why == Doubt::LowMerit ? r.run0.M20 : 0;
  rec.doubt_line = r.run0.why == Doubt::LineUnindexed ? r.run0.line : 0;
  rec.stage2 = r.stage2;
  rec.stage3 = r.stage3;
  rec.stage4 = r.stage4;
  for (const RecheckRun& run : r.runs) {
    RecheckRunRecord x;
    x.number = run.number;
    x.stage = run.stage;
    x.change = change_text(run.change);
    x.omit_line = run.change.omit_line;
    x.two_volume = run.change.two_volume;
    x.double_tolerances = run.change.double_tolerances;
    x.merit = run.change.merit;
    x.triclinic = run.change.triclinic;
    x.volume_factor = run.change.volume_factor;
    x.cem_at_least = run.change.cem_at_least;
    x.finished = run.finished;
    x.error = run.error;
    if (run.accepted >= 0) {
      x.has_accepted = true;
      x.accepted = run.log.cells[static_cast<std::size_t>(run.accepted)];
      x.accepted_figures = figures_record(run.accepted_figures);
    }
    rec.runs.push_back(std::move(x));
  }
  // Keeps the order of the pool, because rec.chosen is used as an index into rec.candidates.
  for (const Candidate& c : r.pool) {
    rec.candidates.push_back({c.run, c.cell, figures_record(c.fig)});
  }
  rec.chosen = r.choice.chosen;
  rec.highest = r.choice.highest;
  rec.all_over_u = r.choice.all_over_u;
  rec.volume_tie = r.choice.volume_tie;
  rec.divisor = r.choice.divisor;
  // With nothing chosen this is false and the key below becomes "none", although chosen_doubt
  // itself holds the doubt for a missing cell. A reader of the record has to look at chosen first.
  rec.still_doubtful = r.choice.chosen >= 0 && r.chosen_doubt.doubtful();
  rec.chosen_doubt = doubt_key(rec.still_doubtful ? r.chosen_doubt.why : Doubt::None);
  rec.chosen_doubt_M20 = r.chosen_doubt.why == Doubt::LowMerit ? r.chosen_doubt.M20 : 0;
  rec.chosen_doubt_line = r.chosen_doubt.why == Doubt::LineUnindexed ? r.chosen_doubt.line : 0;
  return rec;
}

namespace {

// The chosen cell as the recheck section lists it, refined again on the
// complete line list with nothing printed.
void log_chosen_listing(const RunState& s, RecheckRecord& rec) {
  if (rec.chosen < 0) return;
  auto state = reference_state(s, rec.candidates[static_cast<std::size_t>(rec.chosen)].cell);
  // Fresh channels cut the copied state off from the real listings, and the local log receives the
  // refined cell in place of the caller's.
  state->io = Channels{};
  RefinementLog log;
  log.problems.emplace_back();
  state->refinement_log = &log;
  list_chosen_cell(*state);
  if (log.cells.empty()) return;
  rec.chosen_listed = true;
  rec.chosen_listing = log.cells.back();
  rec.chosen_listing.complete_list = true;
  // The local log knows only its own single problem, so the number is set to the caller's.
  rec.chosen_listing.problem = rec.problem;
}

}  // namespace

void recheck_problem(RunState& s, const ProblemWatch& watch) {
  const int threads = pool_threads(s.jobs, std::thread::hardware_concurrency(), kDefaultThreadCap);
  const RecheckResult r = recheck(s, watch.cells(), watch.text(), threads,
                                  [&](const std::string& line) { to_screen(s, free_form(line)); },
                                  watch.lines_before(), watch.triclinic_card());
  // Only a caller's log gets the record: without result files nothing is kept.
  if (RefinementLog* log = watch.caller_log(); log != nullptr && !log->problems.empty()) {
    // The problem is stored as an index from zero: the third problem in the log gets 2. The record
    // is written even when run 0 raised no doubt, since the return for that case comes later.
    log->rechecks.push_back(recheck_record(r, static_cast<int>(log->problems.size()) - 1));
    log_chosen_listing(s, log->rechecks.back());
  }
  if (!r.run0.doubtful()) return;
  print_recheck_section(s, r);
  if (r.choice.chosen < 0) {
    to_screen(s, free_form("RECHECK: NO ACCEPTED CANDIDATE"));
  } else {
    const Candidate& c = r.pool[static_cast<std::size_t>(r.choice.chosen)];
    to_screen(s, free_form((Line() << "RECHECK: CHOSEN A " << system_name(c.cell.ISYM)
                                   << " CELL FROM RUN" << I(3, c.run)).str()));
  }
}

}  // namespace korva
