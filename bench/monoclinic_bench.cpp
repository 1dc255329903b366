// Timing of the monoclinic trials: whole runs with the monoclinic passes on,
// and the four-line solution with its line count, the innermost step of the
// general test.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <ctime>
#include <vector>

#include "bench_support.hpp"
#include "trials/index_generators.hpp"
#include "trials/monoclinic_fourth_lines.hpp"
#include "trials/trial_common.hpp"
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

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// What a walk over one general line set found: the forms that passed MOC's
// limits, a checksum of their bits, and the X, Y, Z left at the end.
struct LineSetResult {
  int solved = 0;
  std::uint64_t sum = 0;
  float X = 0.0f, Y = 0.0f, Z = 0.0f;
  bool operator==(const LineSetResult&) const = default;
};
void add_form(LineSetResult& r, float X, float Y, float Z, float U) {
  ++r.solved;
  for (float v : {X, Y, Z, U}) r.sum = r.sum * 1000003u + std::bit_cast<std::uint32_t>(v);
}

// The first three base lines of the general test at the default limits,
// each admissible triple (IMP against the lines before) in GEHKL order.
template <class Fourth>
void walk_rows(const float SQ[4], Fourth&& fourth) {
  int h1 = 0, k1 = 0, l1 = 0;
  for (;;) {
    int e1 = 0;
    GEHKL(2, 2, 2, 2, kMirrors, e1, h1, k1, l1);
    if (e1 == 0) return;
    if (h1 >= 0 && h1 < l1) continue;
    int h2 = 0, k2 = 0, l2 = 0;
    for (;;) {
      int e2 = 0, IOK = 1;
      GEHKL(2, 2, 2, 3, kMirrors, e2, h2, k2, l2);
      if (e2 == 0) break;
      IMP(h1, k1, l1, h2, k2, l2, IOK);
      if (IOK == 0) continue;
      int h3 = 0, k3 = 0, l3 = 0;
      for (;;) {
        int e3 = 0;
        GEHKL(2, 2, 2, 3, kMirrors, e3, h3, k3, l3);
        if (e3 == 0) break;
        IMP(h2, k2, l2, h3, k3, l3, IOK);
        if (IOK == 0) continue;
        IMP(h1, k1, l1, h3, k3, l3, IOK);
        if (IOK == 0) continue;
        const int rows[3][3] = {{h1, k1, l1}, {h2, k2, l2}, {h3, k3, l3}};
        fourth(rows, SQ);
      }
    }
  }
}

// Line four of one general line set (the innermost loop of the monoclinic
// test) both ways: triple by triple with GEHKL, IMP and MOC as before, and
// as one pass over the listed triples. The counters give the CPU time of a
// whole line set before, the speed-up, and whether both found the same
// forms bit for bit.
void BM_GeneralLineSetFourthLines(benchmark::State& state) {
  const float X = 0.0105f, Y = 0.0213f, Z = 0.0152f, U = 0.0041f;
  std::vector<float> q;
  for (int h = -3; h <= 3; ++h)
    for (int k = 0; k <= 3; ++k)
      for (int l = 0; l <= 3; ++l) {
        if (h == 0 && k == 0 && l == 0) continue;
        const float fh = static_cast<float>(h), fk = static_cast<float>(k), fl = static_cast<float>(l);
        q.push_back(X * fh * fh + Y * fk * fk + Z * fl * fl + U * fh * fl);
      }
  std::sort(q.begin(), q.end());
  q.erase(std::unique(q.begin(), q.end()), q.end());
  const float SQ[4] = {q[0], q[1], q[2], q[3]};
  const float XL = 0.0001f, UL = 3.0f, VTEST = 0.0f, DEN = 0.0f;
  const FVec<float, 100> VOL1{}, VOL2{};

  auto before = [&] {
    LineSetResult r;
    MocMinors M;
    walk_rows(SQ, [&](const int (&t)[3][3], const float* sq) {
      int IO1 = 1, IO2 = 1, IO3 = 1;
      int h4 = 0, k4 = 0, l4 = 0;
      for (;;) {
        int e4 = 0, IOK = 1;
        GEHKL(2, 2, 2, 4, kMirrors, e4, h4, k4, l4);
        if (e4 == 0) break;
        IMP(t[2][0], t[2][1], t[2][2], h4, k4, l4, IOK);
        if (IOK == 0) continue;
        IMP(t[1][0], t[1][1], t[1][2], h4, k4, l4, IOK);
        if (IOK == 0) continue;
        IMP(t[0][0], t[0][1], t[0][2], h4, k4, l4, IOK);
        if (IOK == 0) continue;
        float u = 0.0f, VST2 = 0.0f;
        int ISOLV = 0;
        MOC(t[0][0], t[0][1], t[0][2], t[1][0], t[1][1], t[1][2], t[2][0], t[2][1], t[2][2], h4,
            k4, l4, sq[0], sq[1], sq[2], sq[3], r.X, r.Y, r.Z, u, IO1, IO2, IO3, ISOLV, XL, UL,
            VTEST, DEN, 0, VOL1, VOL2, VST2, M);
        if (ISOLV == 1) add_form(r, r.X, r.Y, r.Z, u);
      }
    });
    return r;
  };
  auto now = [&] {
    LineSetResult r;
    MocFourthLines L;
    list_fourth_lines(2, 2, 2, 4, L);
    MocMinors M;
    MocFourthResult R;
    walk_rows(SQ, [&](const int (&t)[3][3], const float* sq) {
      moc_minors_12(t[0][0], t[0][1], t[0][2], t[1][0], t[1][1], t[1][2], sq[0], sq[1], M);
      moc_minors_123(t[2][0], t[2][1], t[2][2], sq[2], M);
      const ImpLower lower[3] = {{t[0][0], t[0][1], t[0][2]},
                                 {t[1][0], t[1][1], t[1][2]},
                                 {t[2][0], t[2][1], t[2][2]}};
      solve_fourth_lines(M, sq[3], XL, lower, L, R);
      for (int p = 0; p < R.n_pass; ++p) {
        const int i = R.pass[p];
        float VST2 = 0.0f;
        if (moc_limits(R.X[i], R.Y[i], R.Z[i], R.U[i], XL, UL, VTEST, DEN, 0, VOL1, VOL2,
                       VST2) == 1)
          add_form(r, R.X[i], R.Y[i], R.Z[i], R.U[i]);
      }
      if (R.last_X >= 0) r.X = R.X[R.last_X];
      if (R.last_Y >= 0) r.Y = R.Y[R.last_Y];
      if (R.last_Z >= 0) r.Z = R.Z[R.last_Z];
    });
    return r;
  };
  LineSetResult got;
  for (auto _ : state) {
    got = now();
    benchmark::DoNotOptimize(got);
  }
  auto best = [](auto&& run) {
    double b = 1e30;
    for (int rep = 0; rep < 5; ++rep) {
      const double t0 = cpu_seconds();
      benchmark::DoNotOptimize(run());
      b = std::min(b, cpu_seconds() - t0);
    }
    return b;
  };
  const double t_before = best(before), t_now = best(now);
  state.counters["solved"] = got.solved;
  state.counters["before_ms"] = 1e3 * t_before;
  state.counters["speedup"] = t_before / t_now;
  state.counters["same"] = before() == got ? 1 : 0;
}
BENCHMARK(BM_GeneralLineSetFourthLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korva
