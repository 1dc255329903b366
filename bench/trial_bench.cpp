// Timing of the trial phase: one trial call of each of the cubic, tetragonal,
// hexagonal and orthorhombic groups on a sample problem, and the four line
// counters on a fixed orthorhombic form.

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "input/input_reader.hpp"
#include "state/run_state.hpp"
#include "trials/line_counters.hpp"
#include "trials/trial_driver.hpp"

namespace korva {
namespace {

// A problem read through the input reader; the listings are not attached,
// so every report line is dropped.
std::unique_ptr<RunState> read_problem(const char* name) {
  auto s = std::make_unique<RunState>();
  const std::string path = std::string(KORVA_TEST_DATA) + "/" + name;
  std::ifstream in(path);
  s->IIN = 8;
  s->IOUT = 10;
  s->LIN(11) = 6;
  s->LIN(12) = 9;
  s->io.attach_input(8, &in, path);
  PWINL(*s);
  s->io.attach_input(8, nullptr, "");
  return s;
}

void trial_call(benchmark::State& state, const char* file, int isym) {
  auto s = read_problem(file);
  for (auto _ : state) {
    s->ISYM = isym;
    s->ID = 0;
    TREOB(*s);
    benchmark::DoNotOptimize(s->MRA);
  }
  state.counters["stored"] = static_cast<double>(s->MRA);
}

void BM_CubicTrials(benchmark::State& state) { trial_call(state, "dev_001.dat", 1); }
void BM_TetragonalTrials(benchmark::State& state) { trial_call(state, "dev_022.dat", 2); }
void BM_HexagonalTrials(benchmark::State& state) { trial_call(state, "dev_010.dat", 4); }
void BM_OrthorhombicTrials(benchmark::State& state) { trial_call(state, "dev_009.dat", 3); }
BENCHMARK(BM_CubicTrials)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TetragonalTrials)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HexagonalTrials)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrthorhombicTrials)->Unit(benchmark::kMicrosecond);

// The counters on the orthorhombic sample dev_009 (a = 7.452, b = 5.970,
// c = 4.947 A), with its cell as the form: every test line is indexed.
struct CounterForm {
  std::unique_ptr<RunState> s = read_problem("dev_009.dat");
  int ITLIM = static_cast<int>(s->SSQTL * 100000.0f + 0.5f);
  float SSQM = s->T1(s->IB) + s->D1 + s->D2;
  float X = 0.010685f, Y = 0.016649f, Z = 0.024243f;
};

void BM_COUNT(benchmark::State& state) {
  CounterForm f;
  RunState& s = *f.s;
  int K = 0;
  for (auto _ : state) {
    COUNT(s.T1, f.X, f.Y, f.Z, 0.0f, 0.0f, 0.0f, f.SSQM, s.D1, s.D2, s.SSQTL, s.IB, s.IQ, K);
    benchmark::DoNotOptimize(K);
  }
  state.counters["K"] = K;
}

void BM_TETAL(benchmark::State& state) {
  CounterForm f;
  RunState& s = *f.s;
  int K = 0;
  for (auto _ : state) {
    TETAL(s.T1, f.X, f.Z, s.IB, s.IQ, s.ISQM, K, s.IC, 2, s.IT20, s.IT40, f.ITLIM);
    benchmark::DoNotOptimize(K);
  }
  state.counters["K"] = K;
}

void BM_ORTAL(benchmark::State& state) {
  CounterForm f;
  RunState& s = *f.s;
  int K = 0;
  for (auto _ : state) {
    ORTAL(s.T1, f.X, f.Y, f.Z, s.N1, s.IB, s.IQ, s.ISQM, K, s.IC, s.IT20, s.IT40, f.ITLIM);
    benchmark::DoNotOptimize(K);
  }
  state.counters["K"] = K;
}

void BM_MAEG(benchmark::State& state) {
  CounterForm f;
  RunState& s = *f.s;
  int K = 0;
  for (auto _ : state) {
    MAEG(s.T1, s.IC, f.X, f.Y, f.Z, 0.0f, s.IB, s.IQ, s.ISQM, K, s.IT20, s.IT40, f.ITLIM);
    benchmark::DoNotOptimize(K);
  }
  state.counters["K"] = K;
}

BENCHMARK(BM_COUNT);
BENCHMARK(BM_TETAL);
BENCHMARK(BM_ORTAL);
BENCHMARK(BM_MAEG);

}  // namespace
}  // namespace korva
