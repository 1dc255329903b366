#include "recheck/recheck.hpp"

#include <cmath>
#include <mutex>
#include <stop_token>
#include <thread>

#include "recheck/recheck_choice.hpp"
#include "recheck/recheck_doubt.hpp"
#include "recheck/recheck_figures.hpp"
#include "recheck/recheck_pool.hpp"
#include "recheck/recheck_report.hpp"
#include "recheck/recheck_runs.hpp"
#include "refine/refinement_driver.hpp"
#include "state/channels.hpp"
#include "report/print.hpp"

namespace korva {

ProblemWatch::ProblemWatch(RunState& s) : s_(s), lines_before_(s.io.line_number(s.IIN)) {
  s_.io.record_input(s_.IIN, &text_);
  if (s_.refinement_log == nullptr) {
    s_.refinement_log = &own_;
    attached_ = true;
  }
  first_ = s_.refinement_log->cells.size();
}

ProblemWatch::~ProblemWatch() {
  s_.io.record_input(s_.IIN, nullptr);
  if (attached_) s_.refinement_log = nullptr;
}

std::vector<RefinedCell> ProblemWatch::cells() const {
  const RefinementLog* log = attached_ ? &own_ : s_.refinement_log;
  if (log == nullptr || log->cells.size() < first_) return {};
  return {log->cells.begin() + static_cast<std::ptrdiff_t>(first_), log->cells.end()};
}

namespace {

// Guard: two listed cells are one candidate when their systems agree and their
// constants agree closely (the same cell refined on another list or found by
// another run); orthorhombic edges in any order.
bool same_cell(const RefinedCell& a, const RefinedCell& b) {
  if (a.ISYM != b.ISYM) return false;
  const auto edge = [](float x, float y) { return std::fabs(x - y) <= 0.002f * std::fabs(x); };
  const auto angle = [](float x, float y) { return std::fabs(x - y) <= 0.1f; };
  const CellConstants& p = a.cell;
  const CellConstants& q = b.cell;
  if (!(angle(p.AL, q.AL) && angle(p.BE, q.BE) && angle(p.GA, q.GA))) return false;
  if (edge(p.A, q.A) && edge(p.B, q.B) && edge(p.C, q.C)) return true;
  if (a.ISYM != 3) return false;
  const float pa[3] = {p.A, p.B, p.C};
  const int orders[5][3] = {{0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (const auto& o : orders) {
    if (edge(pa[o[0]], q.A) && edge(pa[o[1]], q.B) && edge(pa[o[2]], q.C)) return true;
  }
  return false;
}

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

bool candidate_cell(const RefinedCell& c) { return c.refined && c.M20 >= kRecheckMerit; }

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

RecheckResult recheck(const RunState& problem, const std::vector<RefinedCell>& cells,
                      const std::string& text, int threads, const RecheckProgress& progress,
                      int lines_before) {
  RecheckResult r;
  const RefinedCell* accepted = nullptr;
  int accepted_index = -1;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].accepted) {
      accepted = &cells[i];
      accepted_index = static_cast<int>(i);
    }
  }
  if (accepted != nullptr) {
    const CellFigures f = figures_on_complete_list(problem, *accepted);
    r.run0 = doubt_of(true, accepted->M20, f.table_first_unindexed);
  } else {
    r.run0 = doubt_of(false, 0, 0);
  }
  if (!r.run0.doubtful()) return r;

  std::mutex screen;
  const auto say = [&](const std::string& line) {
    std::lock_guard<std::mutex> lock(screen);
    progress(line);
  };
  std::vector<RecheckRun> runs = recheck_plan(problem.NDELN1);
  say("RECHECK: " + doubt_text(r.run0) + ", UP TO " + std::to_string(runs.size()) + " MORE RUNS");

  // Guard: stage two starts at once beside stage one, so that free threads
  // are not idle; it is stopped, and its runs are dropped, when stage one
  // settles the answer. What is used depends only on stage one's results,
  // never on how far a stopped run got.
  std::stop_source stage_two;
  const std::string input_name = problem.io.input_name(problem.IIN);
  std::vector<std::function<void()>> jobs;
  for (RecheckRun& run : runs) {
    jobs.emplace_back([&, runp = &run] {
      const bool second = runp->stage == 2;
      if (second && stage_two.stop_requested()) return;
      say((Line() << "RECHECK RUN" << I(3, runp->number) << ": " << change_text(runp->change)).str());
      execute_run(text, input_name, *runp, second ? stage_two.get_token() : std::stop_token{},
                  lines_before);
    });
  }
  {
    JobPool pool(threads, std::move(jobs));
    for (std::size_t i = 0; i < runs.size(); ++i) {
      if (runs[i].stage == 1) pool.wait(i);
    }
    if (accepted != nullptr) add_candidate(problem, r.pool, 0, accepted_index, *accepted);
    for (RecheckRun& run : runs) {
      if (run.stage != 1) continue;
      finish_run(problem, run);
      for (std::size_t i = 0; i < run.log.cells.size(); ++i) {
        if (candidate_cell(run.log.cells[i])) {
          add_candidate(problem, r.pool, run.number, static_cast<int>(i), run.log.cells[i]);
        }
      }
    }
    choose_in(r);
    if (!r.chosen_doubt.doubtful()) {
      stage_two.request_stop();
    } else {
      r.stage2 = true;
      for (std::size_t i = 0; i < runs.size(); ++i) pool.wait(i);
    }
  }  // every thread has ended here

  if (r.stage2) {
    for (RecheckRun& run : runs) {
      if (run.stage != 2) continue;
      finish_run(problem, run);
      if (run.accepted >= 0 && candidate_cell(run.log.cells[static_cast<std::size_t>(run.accepted)])) {
        add_candidate(problem, r.pool, run.number, run.accepted,
                      run.log.cells[static_cast<std::size_t>(run.accepted)]);
      }
    }
    choose_in(r);
  }
  for (RecheckRun& run : runs) {
    if (run.stage == 1 || r.stage2) r.runs.push_back(std::move(run));
  }
  return r;
}

namespace {

RecheckFiguresRecord figures_record(const CellFigures& f) {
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
  rec.doubt_M20 = r.run0.why == Doubt::LowMerit ? r.run0.M20 : 0;
  rec.doubt_line = r.run0.why == Doubt::LineUnindexed ? r.run0.line : 0;
  rec.stage2 = r.stage2;
  for (const RecheckRun& run : r.runs) {
    RecheckRunRecord x;
    x.number = run.number;
    x.stage = run.stage;
    x.change = change_text(run.change);
    x.omit_line = run.change.omit_line;
    x.two_volume = run.change.two_volume;
    x.double_tolerances = run.change.double_tolerances;
    x.merit = run.change.merit;
    x.finished = run.finished;
    x.error = run.error;
    if (run.accepted >= 0) {
      x.has_accepted = true;
      x.accepted = run.log.cells[static_cast<std::size_t>(run.accepted)];
      x.accepted_figures = figures_record(run.accepted_figures);
    }
    rec.runs.push_back(std::move(x));
  }
  for (const Candidate& c : r.pool) {
    rec.candidates.push_back({c.run, c.cell, figures_record(c.fig)});
  }
  rec.chosen = r.choice.chosen;
  rec.highest = r.choice.highest;
  rec.all_over_u = r.choice.all_over_u;
  rec.volume_tie = r.choice.volume_tie;
  rec.divisor = r.choice.divisor;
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
  state->io = Channels{};
  RefinementLog log;
  log.problems.emplace_back();
  state->refinement_log = &log;
  list_chosen_cell(*state);
  if (log.cells.empty()) return;
  rec.chosen_listed = true;
  rec.chosen_listing = log.cells.back();
  rec.chosen_listing.complete_list = true;
  rec.chosen_listing.problem = rec.problem;
}

}  // namespace

void recheck_problem(RunState& s, const ProblemWatch& watch) {
  const int threads = pool_threads(s.jobs, std::thread::hardware_concurrency(), kDefaultThreadCap);
  const RecheckResult r = recheck(s, watch.cells(), watch.text(), threads,
                                  [&](const std::string& line) { to_screen(s, free_form(line)); },
                                  watch.lines_before());
  // Only a caller's log gets the record: without result files nothing is kept.
  if (RefinementLog* log = watch.caller_log(); log != nullptr && !log->problems.empty()) {
    log->rechecks.push_back(recheck_record(r, static_cast<int>(log->problems.size()) - 1));
    log_chosen_listing(s, log->rechecks.back());
  }
  if (!r.run0.doubtful()) return;
  print_recheck_section(s, r);
  if (r.choice.chosen < 0) {
    to_screen(s, free_form("RECHECK: NO CANDIDATE"));
  } else {
    const Candidate& c = r.pool[static_cast<std::size_t>(r.choice.chosen)];
    to_screen(s, free_form((Line() << "RECHECK: CHOSEN A " << system_name(c.cell.ISYM)
                                   << " CELL FROM RUN" << I(3, c.run)).str()));
  }
}

}  // namespace korva
