// Timing of the cell reduction: REDUCT on a nearly reduced cell (found in
// the first few matrices), on a badly skewed one (three space-diagonal
// restarts, each a full pass of the search) and on a nearly flat cell that
// runs into the restart limit (the worst case).

#include <benchmark/benchmark.h>

#include <memory>

#include "reduce/cell_reduction.hpp"
#include "reduce/cell_setting.hpp"
#include "state/run_state.hpp"

namespace korva {
namespace {

struct Cell {
  float a, b, c, al, be, ga;
};

void reduce(benchmark::State& state, Cell cell) {
  auto s = std::make_unique<RunState>();  // no listing attached: lines are dropped
  s->IOUT = 10;
  s->LIN(12) = 9;
  for (auto _ : state) {
    Cell c = cell;
    int IOUT = s->IOUT, LDAT = s->LIN(12);
    REDUCT(*s, IOUT, LDAT, c.a, c.b, c.c, c.al, c.be, c.ga);
    benchmark::DoNotOptimize(c);
  }
}

// c + 5a + 6b of the triclinic cell 5.1, 6.2, 7.3 A, 81, 84, 97 degrees.
Cell skewed_cell() {
  const Metric base = metric_of_cell(5.1f, 6.2f, 7.3f, 81.0f, 84.0f, 97.0f);
  IntMatrix M;
  M(1, 1) = M(2, 2) = M(3, 3) = 1;
  M(3, 1) = 5;
  M(3, 2) = 6;
  Metric S;
  TCELL(base, S, M);
  Cell c;
  CELL(S, c.a, c.b, c.c, c.al, c.be, c.ga, 1.0f / RADIAN, 0);
  return c;
}

void BM_ReduceNearlyReduced(benchmark::State& state) {
  reduce(state, {7.3f, 6.2f, 5.1f, 97.0f, 84.5f, 81.0f});
}
void BM_ReduceSkewed(benchmark::State& state) { reduce(state, skewed_cell()); }
void BM_ReduceRestartLimit(benchmark::State& state) { reduce(state, {5, 6, 7, 179.9f, 90, 90}); }
BENCHMARK(BM_ReduceNearlyReduced)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReduceSkewed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReduceRestartLimit)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korva
