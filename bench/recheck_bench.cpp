// Timing of the recheck: a doubtful monoclinic pattern run once, and with
// RECHECK=1 on four threads; a pattern through the triclinic stage on one
// and four threads (wall time; run under `taskset -c 0-3` to hold
// the machine to four cores).

#include <benchmark/benchmark.h>

#include "bench_support.hpp"

namespace korva {
namespace {

void recheck_run(benchmark::State& state, const char* file, const char* card) {
  bench::whole_run_of(state, bench::file_text(file, card), file);
}

// CdWO4, monoclinic: run 0 accepts a cell with M(20) = 12; stage one settles it.
void BM_RecheckCdwo4Single(benchmark::State& state) {
  recheck_run(state, "mcm_cdwo4.dat", "MONO=130,");
}
// Stage one's two-volume run alone: the recheck cannot end before run 0 and
// this run have.
void BM_RecheckCdwo4TwoVolumeRun(benchmark::State& state) {
  recheck_run(state, "mcm_cdwo4.dat", "MONO=130,VOL=-2000,MERIT=20,");
}
void BM_RecheckCdwo4Recheck(benchmark::State& state) {
  recheck_run(state, "mcm_cdwo4.dat", "MONO=130,RECHECK=1,JOBS=4,");
}
// A synthetic monoclinic pattern whose doubtful answer needs both stages.
void BM_RecheckDev011Single(benchmark::State& state) {
  recheck_run(state, "dev_011.dat", "MONO=130,");
}
void BM_RecheckDev011TwoVolumeRun(benchmark::State& state) {
  recheck_run(state, "dev_011.dat", "MONO=130,VOL=-2000,MERIT=20,");
}
void BM_RecheckDev011Recheck(benchmark::State& state) {
  recheck_run(state, "dev_011.dat", "MONO=130,RECHECK=1,JOBS=4,");
}
// A synthetic pattern nothing accepts in stages 1 and 2: the recheck goes on
// to the triclinic stage, whose doubtful triclinic cell ends it (19 runs).
void BM_RecheckDev006ThroughStageThreeOneThread(benchmark::State& state) {
  recheck_run(state, "dev_006.dat", "RECHECK=1,JOBS=1,");
}
void BM_RecheckDev006ThroughStageThreeFourThreads(benchmark::State& state) {
  recheck_run(state, "dev_006.dat", "RECHECK=1,JOBS=4,");
}
BENCHMARK(BM_RecheckCdwo4Single)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecheckCdwo4TwoVolumeRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecheckCdwo4Recheck)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecheckDev011Single)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecheckDev011TwoVolumeRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecheckDev011Recheck)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecheckDev006ThroughStageThreeOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecheckDev006ThroughStageThreeFourThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace korva
