// Timing of the peak search of a measured profile: 60 pseudo-Voigt peaks on
// a curved background with Poisson noise, at 2 500 to 40 000 points over the
// same 2-theta range (so the peaks cover as many points more), with
// K-alpha-2 ignored and fitted. The cost should grow about linearly with
// the number of points; 10 000 points should take well under 50 ms.

#include <benchmark/benchmark.h>

#include "../tests/pattern/synthetic_profile.hpp"
#include "pattern/peak_search.hpp"

namespace korva {
namespace {

Profile sixty_peaks(int points, bool doublets) {
  SynthSpec s;
  s.start = 10.0;
  s.points = points;
  s.step = 100.0 / points;
  s.fwhm = 0.08;
  s.alpha2_ratio = doublets ? 0.5 : 0.0;
  for (int k = 0; k < 60; ++k) s.peaks.push_back({12.0 + 1.6 * k, 300.0 + 97.0 * ((k * 37) % 41)});
  return make_profile(s);
}

void search(benchmark::State& state, bool doublets) {
  const Profile p = sixty_peaks(static_cast<int>(state.range(0)), doublets);
  SearchSettings st;
  st.alpha2 = doublets ? Alpha2Mode::Fit : Alpha2Mode::None;
  st.wave2 = doublets ? 1.5444260 : 0.0;
  std::size_t found = 0;
  for (auto _ : state) {
    const SearchResult r = search_peaks(p, st, "bench");
    found = r.peaks.size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["peaks"] = static_cast<double>(found);
  state.SetComplexityN(state.range(0));
}

void BM_PeakSearch(benchmark::State& state) { search(state, false); }
void BM_PeakSearchDoublets(benchmark::State& state) { search(state, true); }

void point_counts(benchmark::internal::Benchmark* b) {
  for (int n : {2500, 5000, 10000, 20000, 40000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

BENCHMARK(BM_PeakSearch)->Apply(point_counts);
BENCHMARK(BM_PeakSearchDoublets)->Apply(point_counts);

}  // namespace
}  // namespace korva
