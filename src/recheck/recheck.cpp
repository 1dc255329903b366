#include "recheck/recheck.hpp"

#include <cmath>
#include <optional>
#include <span>
#include <stop_token>
#include <thread>

#include "jobs/work_pool.hpp"
#include "recheck/recheck_choice.hpp"
#include "recheck/recheck_doubt.hpp"
#include "recheck/recheck_figures.hpp"
#include "recheck/recheck_report.hpp"
#include "recheck/recheck_runs.hpp"
#include "recheck/recheck_stages.hpp"
#include "recheck/recheck_threads.hpp"
#include "recheck/run_order_screen.hpp"
#include "recheck/zero_fit.hpp"
#include "recheck/zero_lists.hpp"
#include "refine/refinement_driver.hpp"
#include "state/channels.hpp"
#include "report/print.hpp"

namespace korva {

// The line number is taken before recording starts, so it counts just the lines ahead of this
// problem. A log that is already attached is shared; otherwise the watch lends its own until it is
// destroyed.
ProblemWatch::ProblemWatch(RunState& s) : s_(s), lines_before_(s.io.line_number(s.IIN)) {
  s_.io.record_input(s_.IIN, &text_);
  if (s_.refinement_log == nullptr) {
    s_.refinement_log = &own_;
    attached_ = true;
  }
  // A shared log may already hold cells of earlier problems; cells() starts its copy from this
  // count.
  first_ = s_.refinement_log->cells.size();
}

// The run state must let go of text_ and own_ here, since both end with the watch.
ProblemWatch::~ProblemWatch() {
  s_.io.record_input(s_.IIN, nullptr);
  if (attached_) s_.refinement_log = nullptr;
}

// Returns a copy, so the result stays valid when the log grows later. A log now shorter than it
// was at the start gives an empty list.
std::vector<RefinedCell> ProblemWatch::cells() const {
  const RefinementLog* log = attached_ ? &own_ : s_.refinement_log;
  if (log == nullptr || log->cells.size() < first_) return {};
  return {log->cells.begin() + static_cast<std::ptrdiff_t>(first_), log->cells.end()};
}

// Looks at the last problem in the log, so it has to be asked before another one is begun.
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
  // Edges are compared relatively and angles absolutely: a 10 Å edge may differ by 0.02 Å, an
  // angle by 0.1 degrees.
  const auto edge = [](float x, float y) { return std::fabs(x - y) <= 0.002f * std::fabs(x); };
  const auto angle = [](float x, float y) { return std::fabs(x - y) <= 0.1f; };
  const CellConstants& p = a.cell;
  const CellConstants& q = b.cell;
  if (!(angle(p.AL, q.AL) && angle(p.BE, q.BE) && angle(p.GA, q.GA))) return false;
  if (edge(p.A, q.A) && edge(p.B, q.B) && edge(p.C, q.C)) return true;
  if (a.ISYM != 3) return false;
  const float pa[3] = {p.A, p.B, p.C};
  // The five orders left after the unchanged one, which was tested above.
  const int orders[5][3] = {{0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (const auto& o : orders) {
    if (edge(pa[o[0]], q.A) && edge(pa[o[1]], q.B) && edge(pa[o[2]], q.C)) return true;
  }
  return false;
}

// run.accepted is an index into the run's own log; when it is negative the figures keep their
// defaults.
void finish_run(const RunState& list, RecheckRun& run) {
  if (run.accepted >= 0) {
    run.accepted_figures =
        figures_on_complete_list(list, run.log.cells[static_cast<std::size_t>(run.accepted)]);
  }
}

// Zero stands for the uncorrected list throughout, so a run without a given zero is judged on the
// list as read.
double run_zero(const RecheckRun& run) { return run.change.zero_given ? run.change.zero : 0.0; }

// chosen_list stays empty when the chosen cell came from the uncorrected list; reference_state
// then keeps the problem's own lines.
void keep_chosen_list(RecheckResult& r, ZeroLists& lists) {
  if (r.choice.chosen < 0) return;
  const double zero = r.pool[static_cast<std::size_t>(r.choice.chosen)].zero;
  if (zero == 0.0) return;
  const RunState& list = lists.on(zero);
  for (int i = 1; i <= list.NDELN1; ++i) r.chosen_list.push_back(list.SQD(i));
}

// The choice within one group of the pool, with the chosen cell judged again.
struct GroupChoice {
  Choice choice;
  DoubtVerdict doubt;
  bool doubtful() const { return choice.chosen < 0 || doubt.doubtful(); }
};

// Whether stage two starts beside stage one instead of after it: where the
// doubt before stage one is a low line left unindexed. Measured on the
// samples' rechecks (unshifted and shifted copies), stage one left the answer
// doubtful, so that stage two was needed, after 3 of 3 such doubts, but only
// after 38 of 105 where nothing was accepted and 4 of 21 where M(20) was low:
// there, starting stage two early mostly burns threads on runs thrown away.
bool stage_two_early(const GroupChoice& before) {
  return before.choice.chosen >= 0 && before.doubt.why == Doubt::LineUnindexed;
}

// The runs of one problem's recheck and of the rechecks inside stages 5 and
// 6, on one pool of threads; the runs and candidates go into one result.
class Rechecker {
 public:
  Rechecker(const RunState& problem, const std::string& text, int lines_before, bool tric_card,
            WorkPool& workers, const RecheckProgress& progress, RecheckResult& r)
      : problem_(problem),
        text_(text),
        lines_before_(lines_before),
        tric_card_(tric_card),
        input_name_(problem.io.input_name(problem.IIN)),
        workers_(workers),
        progress_(progress),
        r_(r),
        lists_(problem, text, lines_before) {}

  ZeroLists& lists() { return lists_; }
  std::vector<RecheckRun>& runs() { return runs_; }
  int next_number() const { return static_cast<int>(runs_.size()) + 1; }

  // Guard: a cell enters the pool once for each list: the same cell found
  // on lists corrected by different zeros stays two candidates, each judged
  // on its own list.
  void add_candidate(const RunState& list, int group, const RecheckRun* run, int log_index,
                     const RefinedCell& cell, double zero) {
    for (const Candidate& c : r_.pool) {
      if (c.group == group && c.zero == zero && same_cell(c.cell, cell)) return;
    }
    Candidate c;
    c.run = run != nullptr ? run->number : 0;
    c.stage = run != nullptr ? run->stage : 0;
    c.inner_stage = run != nullptr ? run->inner_stage : -1;
    c.group = group;
    c.log_index = log_index;
    c.cell = cell;
    c.zero = zero;
    c.fig = figures_on_complete_list(list, cell);
    r_.pool.push_back(c);
  }

  // A run's accepted cell into the group's pool. `as_given`: the run stands
  // for the problem as given (a trial zero's run, the first run of stage 5
  // or 6), so its accepted cell enters as run 0's does, whatever its M(20).
  void add_accepted(RecheckRun& run, int group, bool as_given) {
    const RunState& list = lists_.on(run_zero(run));
    finish_run(list, run);
    const RefinedCell* c = nullptr;
    if (as_given) {
      if (run.accepted >= 0) c = &run.log.cells[static_cast<std::size_t>(run.accepted)];
    } else {
      c = accepted_candidate(run);
    }
    if (c != nullptr) add_candidate(list, group, &run, run.accepted, *c, run_zero(run));
    for (int i : failed_on_complete_list(run.log.cells)) {
      add_candidate(list, group, &run, i, run.log.cells[static_cast<std::size_t>(i)], run_zero(run));
    }
  }

  // The choice over the group's candidates. With `merit_first` (where the
  // zero treatment ran), candidates whose own listed M(20) is below 20 are
  // dropped first when any candidate reaches 20.
  GroupChoice choose_in(int group, bool merit_first) const {
    std::vector<int> members;
    for (std::size_t i = 0; i < r_.pool.size(); ++i) {
      if (r_.pool[i].group == group) members.push_back(static_cast<int>(i));
    }
    bool any = false;
    for (int i : members) any = any || at(i).cell.M20 >= kRecheckMerit;
    std::vector<int> index;
    for (int i : members) {
      if (!(merit_first && any) || at(i).cell.M20 >= kRecheckMerit) index.push_back(i);
    }
    std::vector<CellFigures> figures;
    figures.reserve(index.size());
    for (int i : index) figures.push_back(at(i).fig);
    GroupChoice g;
    g.choice = choose(figures);
    const auto back = [&](int k) { return k < 0 ? k : index[static_cast<std::size_t>(k)]; };
    g.choice.chosen = back(g.choice.chosen);
    g.choice.highest = back(g.choice.highest);
    g.choice.merit_dropped = index.size() < members.size();
    g.choice.considered = static_cast<int>(members.size());
    // Guard: the chosen cell is judged as run 0's cell was, on its own
    // indexed-line table over the complete line list (for run 0's cell that
    // table is the one its listing shows).
    if (g.choice.chosen < 0) {
      g.doubt = doubt_of(false, 0, 0);
    } else {
      const CellFigures& f = at(g.choice.chosen).fig;
      g.doubt = doubt_of(true, f.table_M20, f.table_first_unindexed);
    }
    return g;
  }

  // A stage on the pool once the one before has settled.
  void run_stage(std::vector<RecheckRun> stage, int group, bool as_given = false) {
    {
      RunOrderScreen screen(stage.size(), progress_);
      screen.open_to(stage.size());
      std::vector<std::function<void()>> jobs;
      for (std::size_t i = 0; i < stage.size(); ++i) {
        jobs.emplace_back([&, i] {
          screen.give(i, run_line(stage[i]));
          execute_run(text_, input_name_, stage[i], std::stop_token{}, lines_before_);
        });
      }
      WorkPool::Batch batch(workers_, std::move(jobs));
    }
    for (RecheckRun& run : stage) {
      add_accepted(run, group, as_given);
      runs_.push_back(std::move(run));
    }
  }

  // Stages 1 to 4 of a group on the list corrected by `list_zero`, each run
  // with `base` added and numbered on from the runs so far; `g` is the
  // choice before them and after them. The stage flags say which ran.
  // With `stage_one_done` stage 1 has run already (on several lists) and
  // `g` is the choice after it.
  void stages_one_to_four(int group, const CardChanges& base, int stage_label, double list_zero,
                          bool merit_first, bool triclinic_stage, GroupChoice& g, bool& stage2,
                          bool& stage3, bool& stage4, bool stage_one_done = false) {
    const auto label = [&](RecheckRun& run) {
      run.change = with_base(run.change, base);
      if (list_zero != 0.0) {
        run.change.zero_given = true;
        run.change.zero = list_zero;
      }
      if (stage_label > 0) {
        run.inner_stage = run.stage;
        run.stage = stage_label;
      }
    };
    std::vector<RecheckRun> planned = recheck_plan(problem_.NDELN1);
    if (stage_one_done) std::erase_if(planned, [](const RecheckRun& run) { return run.stage == 1; });
    const int first_number = next_number();
    for (std::size_t i = 0; i < planned.size(); ++i) {
      planned[i].number = first_number + static_cast<int>(i);
      label(planned[i]);
    }
    const auto stage_of = [&](const RecheckRun& run) { return stage_label > 0 ? run.inner_stage : run.stage; };

    // Guard: where stage two is likely needed (see stage_two_early) it
    // starts at once beside stage one, so that free threads are not idle; it
    // is stopped, and its runs are dropped, when stage one settles the
    // answer. Elsewhere it starts only once stage one has left the answer
    // doubtful, so that no work is thrown away on problems stage one
    // settles. What is used depends only on stage one's results, never on
    // how far a stopped run got. The progress lines come out in run order,
    // and those of a dropped stage never.
    std::size_t first_stage = 0;
    while (first_stage < planned.size() && stage_of(planned[first_stage]) == 1) first_stage = first_stage + 1;
    const bool early = stage_two_early(g);
    std::stop_source stage_two;
    {
      RunOrderScreen screen(planned.size(), progress_);
      screen.open_to(first_stage);
      const auto job = [&](std::size_t i) {
        return [&, i] {
          RecheckRun& run = planned[i];
          const bool second = stage_of(run) == 2;
          if (second && stage_two.stop_requested()) return;
          screen.give(i, run_line(run));
          execute_run(text_, input_name_, run, second ? stage_two.get_token() : std::stop_token{},
                      lines_before_);
        };
      };
      std::vector<std::function<void()>> jobs;
      for (std::size_t i = 0; i < (early ? planned.size() : first_stage); ++i) jobs.emplace_back(job(i));
      WorkPool::Batch batch(workers_, std::move(jobs));
      batch.wait_first(first_stage);
      for (std::size_t i = 0; i < first_stage; ++i) add_accepted(planned[i], group, false);
      g = choose_in(group, merit_first);
      if (!g.doubt.doubtful()) {
        stage_two.request_stop();
      } else {
        stage2 = true;
        screen.open_to(planned.size());
        if (early) {
          batch.wait_all();
        } else {
          std::vector<std::function<void()>> later;
          for (std::size_t i = first_stage; i < planned.size(); ++i) later.emplace_back(job(i));
          WorkPool::Batch(workers_, std::move(later)).wait_all();
        }
      }
    }  // every job of the batch has returned here

    if (stage2) {
      for (std::size_t i = first_stage; i < planned.size(); ++i) add_accepted(planned[i], group, false);
      g = choose_in(group, merit_first);
    } else {
      planned.resize(first_stage);
    }
    for (RecheckRun& run : planned) runs_.push_back(std::move(run));

    const auto group_pool = [&] {
      std::vector<Candidate> p;
      for (const Candidate& c : r_.pool) {
        if (c.group == group) p.push_back(c);
      }
      return p;
    };
    if (stage2 && triclinic_stage &&
        stage_three_due(tric_card_, g.doubtful(), problem_.NDELN1, group_pool())) {
      stage3 = true;
      std::vector<RecheckRun> three = stage_three_plan(next_number());
      for (RecheckRun& run : three) label(run);
      run_stage(std::move(three), group);
      g = choose_in(group, merit_first);
    }
    if (stage2 && stage_four_due(group_pool())) {
      stage4 = true;
      RecheckRun four = stage_four_run(next_number());
      label(four);
      run_stage({four}, group);
      g = choose_in(group, merit_first);
    }
  }

  // Stage 1 once on each list corrected by one of `zeros` (0: the list as
  // given), in that order; the choice after it.
  GroupChoice stage_one_on(std::span<const double> zeros, bool merit_first) {
    std::vector<RecheckRun> runs;
    for (double z : zeros) {
      for (RecheckRun run : recheck_plan(problem_.NDELN1)) {
        if (run.stage != 1) continue;
        run.number = next_number() + static_cast<int>(runs.size());
        if (z != 0.0) {
          run.change.zero_given = true;
          run.change.zero = z;
        }
        runs.push_back(run);
      }
    }
    run_stage(std::move(runs), 0);
    return choose_in(0, merit_first);
  }

  // Stage 5 or 6: the recheck again with `base`, from a first run of its own
  // on the list corrected by `list_zero`; its answer.
  GroupChoice inner_recheck(int stage, const CardChanges& base, double list_zero) {
    RecheckRun first;
    first.number = next_number();
    first.stage = stage;
    first.inner_stage = 0;
    first.change = base;
    if (list_zero != 0.0) {
      first.change.zero_given = true;
      first.change.zero = list_zero;
    }
    run_stage({first}, stage, true);
    GroupChoice g = choose_in(stage, false);
    if (!g.doubtful()) return g;
    bool two = false, three = false, four = false;
    // Guard: without the triclinic stage. Its runs at |VOL| 10000 cost ten
    // times the others, and stage 6 takes no triclinic answer.
    stages_one_to_four(stage, base, stage, list_zero, false, false, g, two, three, four);
    return g;
  }

  StageAnswer answer_of(const GroupChoice& g) const {
    StageAnswer a;
    if (g.choice.chosen < 0) return a;
    const Candidate& c = at(g.choice.chosen);
    a.any = true;
    a.ISYM = c.cell.ISYM;
    a.doubtful = g.doubt.doubtful();
    a.M20 = c.fig.table_M20;
    a.from_stage_three = c.stage == 3 || c.inner_stage == 3;
    return a;
  }

 private:
  const Candidate& at(int i) const { return r_.pool[static_cast<std::size_t>(i)]; }

  static std::string run_line(const RecheckRun& run) {
    return (Line() << "RECHECK RUN" << I(3, run.number) << ": " << change_text(run.change)).str();
  }

  const RunState& problem_;
  const std::string& text_;
  int lines_before_;
  bool tric_card_;
  std::string input_name_;
  WorkPool& workers_;
  const RecheckProgress& progress_;
  RecheckResult& r_;
  ZeroLists lists_;
  std::vector<RecheckRun> runs_;
};

// The most runs a recheck can make: step Z, stages 1 to 4, and stages 5 and
// 6 each with a first run of their own and stages 1, 2 and 4 again.
std::size_t most_runs(std::size_t zero_runs, bool grid, int lines, bool tric_card) {
  const std::size_t planned = recheck_plan(lines).size();
  const bool third = stage_three_due(tric_card, true, lines, {});
  const std::size_t grid_stage_one = grid ? zero_runs * recheck_plan(0).size() : 0;  // stage 1 on each
  return zero_runs + grid_stage_one + planned + (third ? kStageThreeRuns : 0) + 1 +
         2 * (1 + planned + 1);
}

}  // namespace

RecheckResult recheck(const RunState& problem, const std::vector<RefinedCell>& cells,
                      const std::string& text, int threads, const RecheckProgress& progress,
                      int lines_before, bool tric_card) {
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
  // The zero treatment: 2-theta and theta lists only, and not when the card
  // gives the zero (ZERO) or turns the treatment off (ZEROFIT=0).
  const bool two_theta = problem.zerofit == 1 && (problem.choice == 2 || problem.choice == 3);
  if (two_theta) r.observed = observed_two_theta(problem, text, lines_before);
  if (!r.run0.doubtful()) return r;
  // The runs go on the caller's pool (a series lends its own threads), else
  // on a pool of the recheck's own.
  std::optional<WorkPool> own;
  WorkPool& workers = problem.work_pool != nullptr ? *problem.work_pool : own.emplace(threads);

  r.zero_treatment = two_theta && problem.zero == 0.0f;
  if (r.zero_treatment) r.estimate = estimate_zero(r.observed);
  Rechecker k(problem, text, lines_before, tric_card, workers, progress, r);

  std::vector<RecheckRun> step;
  for (double z : r.estimate.trial_zeros) {
    RecheckRun run;
    run.number = static_cast<int>(step.size()) + 1;
    run.stage = 0;
    run.change.zero_given = true;
    run.change.zero = z;
    step.push_back(run);
  }
  const std::size_t zero_runs = step.size();
  progress("RECHECK: " + doubt_text(r.run0) + ", UP TO " +
           std::to_string(most_runs(zero_runs, r.estimate.grid, problem.NDELN1, tric_card)) + " MORE RUNS");
  // Guard: "where the zero treatment runs" is read as "where step Z ran":
  // a list that looks unshifted gets no trial zeros and today's choice, so
  // its outcome cannot change.
  const bool merit_first = zero_runs > 0;

  if (accepted != nullptr) k.add_candidate(problem, 0, nullptr, accepted_index, *accepted, 0.0);
  for (int i : failed_on_complete_list(cells)) {
    k.add_candidate(problem, 0, nullptr, i, cells[static_cast<std::size_t>(i)], 0.0);
  }
  GroupChoice g;
  // Step Z: the card as given on the list corrected by each trial zero; each
  // run's accepted cell enters the pool as run 0's does.
  double list_zero = 0.0;
  if (zero_runs > 0) {
    k.run_stage(std::move(step), 0, true);
    g = k.choose_in(0, merit_first);
    r.choice = g.choice;
    r.chosen_doubt = g.doubt;
    if (!g.doubtful()) {
      r.runs = std::move(k.runs());
      keep_chosen_list(r, k.lists());
      return r;
    }
    if (g.choice.chosen >= 0) {
      list_zero = r.pool[static_cast<std::size_t>(g.choice.chosen)].zero;
    } else if (r.estimate.grid) {
      r.stage_one_on_grid = true;
    } else if (!r.estimate.peaks.empty() && std::fabs(r.estimate.peaks.front().Z) >= kUnshiftedZero) {
      list_zero = std::round(r.estimate.peaks.front().Z * 1000.0) / 1000.0;
    }
  }
  // Guard: the grid is no estimate, and a card that found nothing on any of
  // its lists may need stage 1's changes and the zero together; so stage 1
  // runs on the list as given and on each grid zero's, and the later stages
  // on the list of the cell chosen after it.
  if (r.stage_one_on_grid) {
    std::vector<double> zeros{0.0};
    zeros.insert(zeros.end(), r.estimate.trial_zeros.begin(), r.estimate.trial_zeros.end());
    g = k.stage_one_on(zeros, merit_first);
    r.choice = g.choice;
    r.chosen_doubt = g.doubt;
    if (!g.doubtful()) {
      r.runs = std::move(k.runs());
      keep_chosen_list(r, k.lists());
      return r;
    }
    if (g.choice.chosen >= 0) list_zero = r.pool[static_cast<std::size_t>(g.choice.chosen)].zero;
  }
  r.list_zero = list_zero;
  k.stages_one_to_four(0, CardChanges{}, 0, list_zero, merit_first, true, g, r.stage2, r.stage3,
                       r.stage4, r.stage_one_on_grid);
  r.choice = g.choice;
  r.chosen_doubt = g.doubt;

  // Stages 5 and 6: the recheck again with a larger volume, then with wider
  // monoclinic limits, each from a first run of its own on the same list.
  if (stage_five_due(k.answer_of(g))) {
    r.stage5 = true;
    const GroupChoice five = k.inner_recheck(5, stage_five_change(), list_zero);
    if (stage_five_replaces(k.answer_of(g), k.answer_of(five))) {
      g = five;
      r.from_stage = 5;
    }
  }
  if (stage_six_due(k.answer_of(g))) {
    r.stage6 = true;
    const GroupChoice six = k.inner_recheck(6, stage_six_change(problem.MONO), list_zero);
    if (stage_six_replaces(k.answer_of(six))) {
      g = six;
      r.from_stage = 6;
    }
  }
  r.choice = g.choice;
  r.chosen_doubt = g.doubt;
  r.runs = std::move(k.runs());
  keep_chosen_list(r, k.lists());
  return r;
}

namespace {

RecheckFiguresRecord figures_record(const CellFigures& f) {
  return {f.U, f.eps, f.N20, f.M, f.M_rounded, f.volume};
}

}  // namespace

RecheckRecord recheck_record(const RecheckResult& r, int problem) {
  RecheckRecord rec;
  rec.problem = problem;
  rec.doubt = doubt_key(r.run0.why);
  rec.doubt_M20 = r.run0.why == Doubt::LowMerit ? r.run0.M20 : 0;
  rec.doubt_line = r.run0.why == Doubt::LineUnindexed ? r.run0.line : 0;
  rec.stage2 = r.stage2;
  rec.stage3 = r.stage3;
  rec.stage4 = r.stage4;
  rec.stage5 = r.stage5;
  rec.stage6 = r.stage6;
  rec.from_stage = r.from_stage;
  rec.considered = r.choice.considered;
  for (const RecheckRun& run : r.runs) {
    RecheckRunRecord x;
    x.number = run.number;
    x.stage = run.stage;
    x.inner_stage = run.inner_stage;
    x.vol_at_least = run.change.vol_at_least;
    for (int i = 0; i < 3; ++i) x.ms_at_least[i] = run.change.ms_at_least[i];
    x.mono = run.change.mono_if_none;
    x.change = change_text(run.change);
    x.omit_line = run.change.omit_line;
    x.two_volume = run.change.two_volume;
    x.double_tolerances = run.change.double_tolerances;
    x.merit = run.change.merit;
    x.triclinic = run.change.triclinic;
    x.volume_factor = run.change.volume_factor;
    x.cem_at_least = run.change.cem_at_least;
    x.zero_given = run.change.zero_given;
    x.zero = run.change.zero;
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
    rec.candidates.push_back({c.run, c.cell, figures_record(c.fig), c.zero});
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
  rec.zero_treated = r.zero_treatment;
  if (!r.estimate.peaks.empty()) {
    rec.has_estimate = true;
    rec.estimate_zero = r.estimate.peaks.front().Z;
    rec.estimate_pairs = r.estimate.peaks.front().votes;
  }
  if (r.zero_fitted && r.zero_fit.ok) {
    rec.zero_refined = true;
    rec.refined_zero = r.zero_fit.Z;
    rec.refined_sigma = r.zero_fit.sigma;
    rec.refined_lines = r.zero_fit.lines_used;
    rec.refined_cell = r.zero_fit.cell;
    rec.refined_M20 = r.zero_fit.M20;
    rec.refined_U20 = r.zero_fit.U20;
    rec.refined_start = r.zero_fit.start;
    rec.refined_ISYM = r.zero_fit_cell;
  }
  if (r.choice.chosen >= 0 && r.pool[static_cast<std::size_t>(r.choice.chosen)].zero != 0.0) {
    rec.has_trial_zero = true;
    rec.trial_zero = r.pool[static_cast<std::size_t>(r.choice.chosen)].zero;
  }
  return rec;
}

namespace {

// The chosen cell as the recheck section lists it, refined again on the
// complete line list with nothing printed.
void log_chosen_listing(const RunState& s, const RecheckResult& r, RecheckRecord& rec) {
  if (rec.chosen < 0) return;
  auto state =
      reference_state(s, rec.candidates[static_cast<std::size_t>(rec.chosen)].cell, r.chosen_list);
  // Fresh channels cut the copy off from the listings that reference_state leaves attached.
  state->io = Channels{};
  RefinementLog log;
  log.problems.emplace_back();
  state->refinement_log = &log;
  list_chosen_cell(*state);
  if (log.cells.empty()) return;
  rec.chosen_listed = true;
  rec.chosen_listing = log.cells.back();
  rec.chosen_listing.complete_list = true;
  // The local log has a single problem, so its index is replaced by the one in the caller's log.
  rec.chosen_listing.problem = rec.problem;
}

}  // namespace


void recheck_problem(RunState& s, const ProblemWatch& watch) {
  const int threads =
      recheck_threads(s.jobs, std::thread::hardware_concurrency(), kDefaultThreadCap);
  const std::vector<RefinedCell> cells = watch.cells();
  RecheckResult r = recheck(s, cells, watch.text(), threads,
                            [&](const std::string& line) { to_screen(s, free_form(line)); },
                            watch.lines_before(), watch.triclinic_card());
  fit_zero(s, cells, r);
  // Only a caller's log gets the record: without result files nothing is kept.
  if (RefinementLog* log = watch.caller_log(); log != nullptr && !log->problems.empty()) {
    log->rechecks.push_back(recheck_record(r, static_cast<int>(log->problems.size()) - 1));
    log->rechecks.back().given_zero = s.choice == 2 || s.choice == 3 ? s.zero : 0.0f;
    log_chosen_listing(s, r, log->rechecks.back());
  }
  if (r.run0.doubtful()) {
    print_recheck_section(s, r);
    if (r.choice.chosen < 0) {
      to_screen(s, free_form("RECHECK: NO ACCEPTED CANDIDATE"));
    } else {
      const Candidate& c = r.pool[static_cast<std::size_t>(r.choice.chosen)];
      to_screen(s, free_form((Line() << "RECHECK: CHOSEN A " << system_name(c.cell.ISYM)
                                     << " CELL FROM RUN" << I(3, c.run)).str()));
    }
  } else if (r.zero_treatment || r.zero_fitted) {
    print_zero_section(s, r);
  }
  if (r.zero_fitted && r.zero_fit.ok && zero_is_answer(r.zero_fit.Z, r.zero_fit.sigma)) {
    to_screen(s, free_form((Line() << "ZERO POINT: Z=" << F(8, 4, static_cast<float>(r.zero_fit.Z))
                                   << " DEG.; THE CELL REFINED WITH IT IS THE ANSWER")
                               .str()));
  }
}

}  // namespace korva
