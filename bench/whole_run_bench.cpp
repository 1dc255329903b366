// Timing of whole default runs: reading the problem, every trial phase, the
// reviews, the refinements and both listings, written to memory.

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "driver/problem_loop.hpp"
#include "state/run_state.hpp"

namespace korva {
namespace {

std::string file_text(const char* name) {
  std::ifstream in(std::string(KORVA_TEST_DATA) + "/" + name);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void whole_run(benchmark::State& state, const char* file) {
  const std::string text = file_text(file);
  std::size_t listing_bytes = 0;
  for (auto _ : state) {
    auto s = std::make_unique<RunState>();
    std::istringstream in(text);
    std::ostringstream full, condensed, screen;
    s->IIN = UNIT_INPUT;
    s->IOUT = UNIT_FULL;
    s->LIN(11) = UNIT_SCREEN;
    s->LIN(12) = UNIT_CONDENSED;
    s->io.attach_input(UNIT_INPUT, &in, file);
    s->io.attach_output(UNIT_FULL, &full);
    s->io.attach_output(UNIT_CONDENSED, &condensed);
    s->io.attach_output(UNIT_SCREEN, &screen);
    run_problems(*s);
    listing_bytes = full.str().size();
    benchmark::DoNotOptimize(listing_bytes);
  }
  state.counters["full_listing_bytes"] = static_cast<double>(listing_bytes);
}

// Cubic, tetragonal, hexagonal and orthorhombic patterns solved by their own
// group, and a triclinic one that runs every group and ends unsolved.
void BM_WholeRunCubic(benchmark::State& state) { whole_run(state, "dev_001.dat"); }
void BM_WholeRunTetragonal(benchmark::State& state) { whole_run(state, "dev_022.dat"); }
void BM_WholeRunHexagonal(benchmark::State& state) { whole_run(state, "dev_010.dat"); }
void BM_WholeRunOrthorhombic(benchmark::State& state) { whole_run(state, "dev_009.dat"); }
void BM_WholeRunUnsolved(benchmark::State& state) { whole_run(state, "dev_002.dat"); }
void BM_WholeRunMeasuredCubic(benchmark::State& state) { whole_run(state, "mcm_y2o3.dat"); }
BENCHMARK(BM_WholeRunCubic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRunTetragonal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRunHexagonal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRunOrthorhombic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRunUnsolved)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRunMeasuredCubic)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korva
