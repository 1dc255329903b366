// Timing of whole default runs: reading the problem, every trial phase, the
// reviews, the refinements and both listings, written to memory.

#include "bench_support.hpp"

namespace korva {
namespace {

void whole_run(benchmark::State& state, const char* file) {
  bench::whole_run_of(state, bench::file_text(file), file);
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
