// Timing of the monoclinic trials: whole runs with the monoclinic passes on,
// and the four-line solution with its line count, the innermost step of the
// general test.

#include <benchmark/benchmark.h>

#include "bench_support.hpp"
#include "trials/line_counters.hpp"
#include "trials/monoclinic_solver.hpp"

namespace korva {
namespace {

void monoclinic_run(benchmark::State& state, const char* file, const char* card) {
  bench::whole_run_of(state, bench::file_text(file, card), file);
}

// A 25-line monoclinic pattern solved by the monoclinic trials.
void BM_MonoclinicRunSolved(benchmark::State& state) {
  monoclinic_run(state, "mcm_nh4_2ni_so4_2_6h2o.dat", "MONO=130,");
}
// A monoclinic pattern that no cell fits: every pass, every general set.
void BM_MonoclinicRunUnsolvedAllSets(benchmark::State& state) {
  monoclinic_run(state, "dev_023.dat", "MONO=130,MONOSET=7,");
}
// The two-volume mode: every system in both volume ranges.
void BM_MonoclinicRunTwoVolumes(benchmark::State& state) {
  monoclinic_run(state, "dev_023.dat", "VOL=-2000,");
}
BENCHMARK(BM_MonoclinicRunSolved)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonoclinicRunUnsolvedAllSets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonoclinicRunTwoVolumes)->Unit(benchmark::kMillisecond);

// MOC with only line four changed (the minors of rows one to three cached),
// then MAEG on the solved form, as in the innermost loop of the general test.
void BM_MocAndMaeg(benchmark::State& state) {
  FVec<float, 100> T1;
  FVec<int, 20> IC;
  const float X = 0.0105f, Y = 0.0213f, Z = 0.0152f, U = 0.0041f;
  int n = 0;
  for (int l = 0; l <= 3 && n < 20; ++l)
    for (int k = 0; k <= 3 && n < 20; ++k)
      for (int h = -3; h <= 3 && n < 20; ++h) {
        if (h == 0 && k == 0 && l == 0) continue;
        const float fh = static_cast<float>(h), fk = static_cast<float>(k), fl = static_cast<float>(l);
        const float q = X * fh * fh + Y * fk * fk + Z * fl * fl + U * fh * fl;
        if (q > 0.2f) continue;
        ++n;
        T1(n) = q;
      }
  for (int i = 1; i <= n; ++i) IC(i) = static_cast<int>(T1(i) * 100000.0f + 0.5f);
  const FVec<float, 100> VOL1{}, VOL2{};
  MocMinors M;
  const int fourth[4][3] = {{1, 0, 1}, {-1, 0, 1}, {2, 0, 1}, {1, 1, 1}};
  int IO1 = 1, IO2 = 1, IO3 = 1;
  int i = 0;
  for (auto _ : state) {
    const int* t = fourth[i++ & 3];
    const float fh = static_cast<float>(t[0]), fk = static_cast<float>(t[1]),
                fl = static_cast<float>(t[2]);
    const float SQ4 = X * fh * fh + Y * fk * fk + Z * fl * fl + U * fh * fl;
    float x = 0.0f, y = 0.0f, z = 0.0f, u = 0.0f, VST2 = 0.0f;
    int ISOLV = 0, K = 0;
    MOC(1, 0, 0, 0, 1, 0, 0, 0, 1, t[0], t[1], t[2], X, Y, Z, SQ4, x, y, z, u, IO1, IO2, IO3,
        ISOLV, 0.0001f, 3.0f, 0.0f, 0.0f, 0, VOL1, VOL2, VST2, M);
    if (ISOLV == 1) MAEG(T1, IC, x, y, z, u, n, n - 3, IC(n) + 60, K, 20, 40, 5000);
    benchmark::DoNotOptimize(K);
  }
}
BENCHMARK(BM_MocAndMaeg);

}  // namespace
}  // namespace korva
