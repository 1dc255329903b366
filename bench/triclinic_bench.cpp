// Timing of the triclinic trials: whole TRIC=1 runs, the line-combination
// search on its own, and one index assignment with its nine line
// combinations.

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "driver/problem_loop.hpp"
#include "input/input_reader.hpp"
#include "state/run_state.hpp"
#include "trials/trial_common.hpp"
#include "trials/trial_driver.hpp"
#include "trials/triclinic_line_combinations.hpp"

namespace korva {
namespace {

// A problem of tests/data with TRIC=1 added to its keyword card.
std::string triclinic_problem(const char* name) {
  std::ifstream in(std::string(KORVA_TEST_DATA) + "/" + name);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  if (text.find("TRIC=1") == std::string::npos) {
    text = text.substr(0, text.rfind("END*")) + "TRIC=1, END*\n";
  }
  return text;
}

struct Run {
  std::unique_ptr<RunState> owner = std::make_unique<RunState>();
  RunState& s = *owner;
  std::istringstream in;
  std::ostringstream full, condensed, screen;
  Run(const std::string& text, const char* name) : in(text) {
    s.IIN = UNIT_INPUT;
    s.IOUT = UNIT_FULL;
    s.LIN(11) = UNIT_SCREEN;
    s.LIN(12) = UNIT_CONDENSED;
    s.io.attach_input(UNIT_INPUT, &in, name);
    s.io.attach_output(UNIT_FULL, &full);
    s.io.attach_output(UNIT_CONDENSED, &condensed);
    s.io.attach_output(UNIT_SCREEN, &screen);
  }
};

void whole_run(benchmark::State& state, const char* name) {
  const std::string text = triclinic_problem(name);
  int cells = 0;
  for (auto _ : state) {
    Run run(text, name);
    run_problems(run.s);
    cells = run.s.LIN(7);
    benchmark::DoNotOptimize(cells);
  }
  state.counters["triclinic_cells"] = static_cast<double>(cells);
}

// 25 measured lines, solved by the line-combination search.
void BM_TriclinicRunSolved25(benchmark::State& state) { whole_run(state, "mcm_k2s2o8.dat"); }
// 25 random lines: many trial cells reach IQ, none is accepted.
void BM_TriclinicRunNoFit25(benchmark::State& state) { whole_run(state, "tric_nofit_25.dat"); }
// 29 lines of a synthetic triclinic cell that the search does not find.
void BM_TriclinicRunUnsolved29(benchmark::State& state) { whole_run(state, "dev_006.dat"); }
BENCHMARK(BM_TriclinicRunSolved25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TriclinicRunNoFit25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TriclinicRunUnsolved29)->Unit(benchmark::kMillisecond);

// A problem read and set up for the line-combination search.
struct SearchSetup : Run {
  TrialLimits lim;
  SearchSetup(const std::string& text, const char* name) : Run(text, name) {
    PWINL(s);
    s.ISYM = 6;
    s.VOL = s.CVOL1;
    s.VREL = s.VOL;
    lim.ITLIM = static_cast<int>(s.SSQTL * 100000.0f + 0.5f);
    lim.SSQM = s.T1(s.IB) + s.D1 + s.D2;
    lim.IZTAL = s.LIN(14);
  }
};

// The whole line-combination search (9072 assignments), resumed after every
// interruption as the review would, without the refinements.
void search_only(benchmark::State& state, const char* name) {
  const std::string text = triclinic_problem(name);
  SearchSetup setup(text, name);
  RunState& s = setup.s;
  int calls = 0;
  for (auto _ : state) {
    s.LIN(7) = 0;
    s.LIN(8) = 2;
    s.LIN(21) = 2;
    calls = 0;
    do {
      s.ID = 0;
      TREOB(s);
      ++calls;
    } while (s.LIN(16) == 1);
    benchmark::DoNotOptimize(s.LIN(7));
  }
  state.SetItemsProcessed(state.iterations() * 9072);  // assignments
  state.counters["calls"] = static_cast<double>(calls);
  state.counters["triclinic_cells"] = static_cast<double>(s.LIN(7));
}
void BM_TriclinicSearchNoFit25(benchmark::State& state) { search_only(state, "tric_nofit_25.dat"); }
void BM_TriclinicSearchSolved25(benchmark::State& state) { search_only(state, "mcm_k2s2o8.dat"); }
BENCHMARK(BM_TriclinicSearchNoFit25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TriclinicSearchSolved25)->Unit(benchmark::kMillisecond);

// One index assignment, (1, 2, 3, 5, 7), the first that can be inverted: AMB,
// the inversion and the nine line combinations with their cell checks and
// counts.
void BM_TriclinicOneAssignment(benchmark::State& state) {
  const std::string text = triclinic_problem("tric_nofit_25.dat");
  SearchSetup setup(text, "tric_nofit_25.dat");
  RunState& s = setup.s;
  s.ISTP = 0;
  first_combination(s, setup.lim);  // fills the saved system for (1, 2, 3, 5, .)
  for (auto _ : state) {
    s.ID = 0;
    s.ISTP = 1;
    s.IDX(5) = 6;  // AMB steps position 5 to row 7 and rebuilds that row only
    const bool interrupted = first_combination(s, setup.lim) != AssignmentStart::Evaluated ||
                             remaining_combinations(s, setup.lim);
    benchmark::DoNotOptimize(interrupted);
  }
  state.counters["triclinic_cells"] = static_cast<double>(s.LIN(7)) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TriclinicOneAssignment)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korva
