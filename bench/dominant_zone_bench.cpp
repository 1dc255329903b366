// Timing of the two dominant-zone searches on 25-line patterns computed from
// cells whose lowest lines lie in one zone: TWODIM on a monoclinic cell with a
// short b axis (oblique h0l zone) and one with a short c axis (rectangular
// hk0 zone, both completions), SHORTY on a triclinic cell with a dominant hk0
// zone.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "state/run_state.hpp"
#include "trials/monoclinic_dominant_zone.hpp"
#include "trials/triclinic_dominant_zone.hpp"

namespace korva {
namespace {

// The lowest 25 distinct values of the general form over a half space,
// values closer than 0.0003 merged into the first.
std::vector<float> pattern(const float A[6]) {
  std::vector<float> v;
  for (int h = -6; h <= 6; ++h)
    for (int k = -6; k <= 6; ++k)
      for (int l = 0; l <= 6; ++l) {
        const float fh = static_cast<float>(h), fk = static_cast<float>(k),
                    fl = static_cast<float>(l);
        const float q = A[0] * fh * fh + A[1] * fk * fk + A[2] * fl * fl + A[3] * fh * fk +
                        A[4] * fh * fl + A[5] * fk * fl;
        if (q > 1e-6f && q < 0.327f) v.push_back(q);
      }
  std::sort(v.begin(), v.end());
  std::vector<float> out;
  for (float q : v) {
    if (!out.empty() && q - out.back() < 0.0003f) continue;
    out.push_back(q);
    if (out.size() == 25u) break;
  }
  return out;
}

// A run state as the input reader leaves it with the default keywords plus
// MONO = 130; no channels attached, so every report line is dropped.
std::unique_ptr<RunState> problem(const std::vector<float>& sq) {
  auto p = std::make_unique<RunState>();
  RunState& s = *p;
  s.IOUT = 10;
  s.LIN(11) = 6;
  s.LIN(12) = 9;
  s.N1 = static_cast<int>(sq.size());
  for (int i = 1; i <= s.N1; ++i) s.T1(i) = sq[static_cast<std::size_t>(i - 1)];
  s.D1 = 0.0002f;
  s.D2 = 0.0004f;
  s.SSQTL = 0.05f;
  s.WAVE = 1.5405981f;
  s.CEM = 25.0f;
  s.VOL = 2000.0f;
  s.IB = std::min(s.N1, 19);
  s.IQ = s.IB - 3;
  s.IT20 = static_cast<int>(s.D1 * 100000.0f + 0.5f);
  s.IT40 = static_cast<int>(s.D2 * 100000.0f + 0.5f);
  s.XL = s.WAVE * s.WAVE / (s.CEM * s.CEM * 4.0f);
  const float w2 = s.WAVE * s.WAVE;
  s.VSK = w2 * w2 * w2 / 64.0f;
  s.VTEST = s.VSK / (s.VOL * s.VOL);
  const float c = 0.6427876f;  // cos 50 degrees: MONO = 130
  s.UL = 4.0f * (c * c);
  for (int i = 1; i <= s.IB; ++i) s.IC(i) = static_cast<int>(s.T1(i) * 100000.0f + 0.5f);
  s.ISQM = s.IC(s.IB) + 60;
  return p;
}

void monoclinic(benchmark::State& state, const float A[6]) {
  auto s = problem(pattern(A));
  s->ISYM = 5;
  s->MONO = 130;
  for (auto _ : state) {
    s->ID = 0;
    s->LIN(6) = 0;
    TWODIM(*s, trial_limits(*s));
    benchmark::DoNotOptimize(s->ID);
  }
  state.counters["accepted"] = static_cast<double>(s->LIN(6));
  state.counters["stored"] = static_cast<double>(s->ID);
}

// Monoclinic forms A11, A22, A33, 0, A13, 0 of a = 8, b = 3.5, c = 9 A,
// beta = 100 degrees, and of a = 9, b = 11, c = 3.4 A, beta = 110 degrees.
void BM_TwodimObliqueZone(benchmark::State& state) {
  const float A[6] = {0.0095595f, 0.0484376f, 0.0075532f, 0.0f, 0.0029511f, 0.0f};
  monoclinic(state, A);
}
void BM_TwodimRectangularZone(benchmark::State& state) {
  const float A[6] = {0.0082959f, 0.0049038f, 0.0581285f, 0.0f, 0.0150213f, 0.0f};
  monoclinic(state, A);
}
BENCHMARK(BM_TwodimObliqueZone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwodimRectangularZone)->Unit(benchmark::kMillisecond);

void BM_Shorty(benchmark::State& state) {
  const float A[6] = {0.02f, 0.008f, 0.03f, 0.001f, 0.012f, -0.002f};
  auto s = problem(pattern(A));
  s->ISYM = 6;
  for (auto _ : state) {
    s->ID = 0;
    s->LIN(7) = 0;
    SHORTY(*s, trial_limits(*s));
    benchmark::DoNotOptimize(s->ID);
  }
  state.counters["accepted"] = static_cast<double>(s->LIN(7));
  state.counters["stored"] = static_cast<double>(s->ID);
}
BENCHMARK(BM_Shorty)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korva
