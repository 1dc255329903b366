// Timing of the two line counters that dominate the searches, on their own:
// COUNT (triclinic forms) and MAEG (monoclinic forms), each over a set of
// trial forms on the line list of a sample problem. One iteration counts
// every form of the set once; the counters printed are the CPU time per form
// of the counters as they stood before (line_counters_before.hpp), the
// speed-up against them, and whether both gave the same K for every form.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "input/input_reader.hpp"
#include "line_counters_before.hpp"
#include "state/run_state.hpp"
#include "trials/line_counters.hpp"

namespace korva {
namespace {

// A problem read through the input reader, listings not attached.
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

// Seeded numbers, the same on every machine.
struct Draw {
  std::uint32_t state;
  explicit Draw(std::uint32_t seed) : state(seed) {}
  double unit() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 16777216.0;
  }
  double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
};

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// CPU seconds per pass of `run` over the set, the best of a few passes.
template <class Run>
double seconds_per_pass(Run&& run) {
  double best = 1e30;
  for (int rep = 0; rep < 5; ++rep) {
    const double t0 = cpu_seconds();
    run();
    const double t = cpu_seconds() - t0;
    if (t < best) best = t;
  }
  return best;
}

// The coefficients of sin^2 theta = lambda^2 / (4 d^2) for a cell (edges in
// A, angles in degrees): A11..A33 and the cross terms A12, A13, A23.
std::array<double, 6> sin2_form(double a, double b, double c, double al, double be, double ga,
                                double wave) {
  const double r = 3.14159265358979323846 / 180.0;
  const double ca = std::cos(al * r), cb = std::cos(be * r), cg = std::cos(ga * r);
  const double v = std::sqrt(1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg);
  const double as = std::sin(al * r) / (a * v), bs = std::sin(be * r) / (b * v),
               cs = std::sin(ga * r) / (c * v);
  const double cas = (cb * cg - ca) / (std::sin(be * r) * std::sin(ga * r));
  const double cbs = (ca * cg - cb) / (std::sin(al * r) * std::sin(ga * r));
  const double cgs = (ca * cb - cg) / (std::sin(al * r) * std::sin(be * r));
  const double f = wave * wave / 4.0;
  return {f * as * as,           f * bs * bs,           f * cs * cs,
          f * 2 * as * bs * cgs, f * 2 * as * cs * cbs, f * 2 * bs * cs * cas};
}

// Solves the n x n system M x = r (row-major, n <= 6) by elimination with
// partial pivoting; false when it is singular.
bool solve(int n, double* M, double* r, double* x) {
  for (int c = 0; c < n; ++c) {
    int p = c;
    for (int i = c + 1; i < n; ++i)
      if (std::fabs(M[i * n + c]) > std::fabs(M[p * n + c])) p = i;
    if (std::fabs(M[p * n + c]) < 1e-9) return false;
    for (int j = 0; j < n; ++j) std::swap(M[c * n + j], M[p * n + j]);
    std::swap(r[c], r[p]);
    for (int i = c + 1; i < n; ++i) {
      const double f = M[i * n + c] / M[c * n + c];
      for (int j = c; j < n; ++j) M[i * n + j] -= f * M[c * n + j];
      r[i] -= f * r[c];
    }
  }
  for (int i = n - 1; i >= 0; --i) {
    double v = r[i];
    for (int j = i + 1; j < n; ++j) v -= M[i * n + j] * x[j];
    x[i] = v / M[i * n + i];
  }
  return true;
}

// True when the form is positive definite with no edge beyond about 25 A.
bool plausible(const std::array<double, 6>& x, double wave) {
  const double lo = wave * wave / (4.0 * 25.0 * 25.0);
  if (x[0] < lo || x[1] < lo || x[2] < lo) return false;
  const double a = x[0], b = x[1], c = x[2], d = x[3] / 2, e = x[4] / 2, f = x[5] / 2;
  return a * b - d * d > 0.0 &&
         a * (b * c - f * f) - d * (d * c - f * e) + e * (d * f - b * e) > 0.0;
}

// A trial set like a search's: most forms solved from the first lines with
// indices drawn at random (the rejections that make up most of a search),
// one in ten within 3 % of a cell that indexes the lines and one in twenty
// within 0.3 % of it (they pass, some reach the full count). Monoclinic
// forms keep A11, A22, A33 and A13 (X, Y, Z, U), solved from four lines.
std::vector<std::array<float, 6>> trial_set(const RunState& s, const std::array<double, 6>& cell,
                                            bool monoclinic, int n) {
  Draw d(20240531u);
  std::vector<std::array<float, 6>> set;
  const int unknowns = monoclinic ? 4 : 6;
  while (static_cast<int>(set.size()) < n) {
    std::array<double, 6> x{};
    const int i = static_cast<int>(set.size());
    if (i % 20 == 0 || i % 10 == 5) {
      const double w = i % 20 == 0 ? 0.003 : 0.03;
      for (int j = 0; j < 6; ++j)
        x[static_cast<std::size_t>(j)] = cell[static_cast<std::size_t>(j)] * d.range(1 - w, 1 + w);
    } else {
      double M[36], r[6], y[6];
      for (int e = 0; e < unknowns; ++e) {
        const int line = 1 + static_cast<int>(d.unit() * 10.0);
        const int h = static_cast<int>(d.unit() * 5.0) - 2, k = static_cast<int>(d.unit() * 3.0),
                  l = static_cast<int>(d.unit() * 3.0);
        const double t[6] = {1.0 * h * h, 1.0 * k * k, 1.0 * l * l,
                             1.0 * h * k, 1.0 * h * l, 1.0 * k * l};
        const int use[6] = {0, 1, 2, 4, 3, 5};  // X, Y, Z, U first
        for (int j = 0; j < unknowns; ++j) M[e * unknowns + j] = t[use[j]];
        r[e] = s.T1(line);
      }
      if (!solve(unknowns, M, r, y)) continue;
      x = {y[0], y[1], y[2], 0.0, y[3], 0.0};
      if (!monoclinic) x = {y[0], y[1], y[2], y[4], y[3], y[5]};
      if (!plausible(x, s.WAVE)) continue;
    }
    if (monoclinic) x[3] = x[5] = 0.0;  // U is carried in x[4]
    std::array<float, 6> f{};
    for (int j = 0; j < 6; ++j)
      f[static_cast<std::size_t>(j)] = static_cast<float>(x[static_cast<std::size_t>(j)]);
    set.push_back(f);
  }
  return set;
}

constexpr int kForms = 3000;

// COUNT on the 25 lines of K2S2O8 (triclinic, a = 5.117 b = 5.512 c = 7.034
// A, 73.73 73.92 90.20 deg), as the triclinic searches call it.
void BM_CountTriclinicForms(benchmark::State& state) {
  auto p = read_problem("mcm_k2s2o8.dat");
  RunState& s = *p;
  const float SSQM = s.T1(s.IB) + s.D1 + s.D2;
  const auto set = trial_set(
      s, sin2_form(5.11743, 5.51163, 7.03425, 73.732, 73.916, 90.204, s.WAVE), false, kForms);
  std::vector<int> now(set.size()), before(set.size());
  // The line-slot tables kept for a whole pass, as one trial call keeps them.
  auto run_now = [&] {
    CountTables tables;
    for (std::size_t i = 0; i < set.size(); ++i) {
      const auto& x = set[i];
      COUNT(s.T1, x[0], x[1], x[2], x[3], x[4], x[5], SSQM, s.D1, s.D2, s.SSQTL, s.IB, s.IQ,
            now[i], tables);
    }
  };
  auto run_before = [&] {
    for (std::size_t i = 0; i < set.size(); ++i) {
      const auto& x = set[i];
      before::COUNT(s.T1, x[0], x[1], x[2], x[3], x[4], x[5], SSQM, s.D1, s.D2, s.SSQTL, s.IB, s.IQ,
                    before[i]);
    }
  };
  for (auto _ : state) {
    run_now();
    benchmark::DoNotOptimize(now.data());
  }
  const double t_before = seconds_per_pass(run_before);
  const double t_now = seconds_per_pass(run_now);
  int accepted = 0;
  for (int k : now) accepted += k >= s.IQ ? 1 : 0;
  state.counters["forms"] = static_cast<double>(set.size());
  state.counters["accepted"] = accepted;
  state.counters["before_us_per_form"] = 1e6 * t_before / static_cast<double>(set.size());
  state.counters["now_us_per_form"] = 1e6 * t_now / static_cast<double>(set.size());
  state.counters["speedup"] = t_before / t_now;
  state.counters["same_K"] = now == before ? 1 : 0;
}
BENCHMARK(BM_CountTriclinicForms)->Unit(benchmark::kMillisecond);

// MAEG on the lines of (NH4)2Ni(SO4)2.6H2O (monoclinic, a = 9.188 b = 12.472
// c = 6.242 A, beta = 106.92 deg), as the monoclinic trials call it.
void BM_MaegMonoclinicForms(benchmark::State& state) {
  auto p = read_problem("mcm_nh4_2ni_so4_2_6h2o.dat");
  RunState& s = *p;
  const int ITLIM = static_cast<int>(s.SSQTL * 100000.0f + 0.5f);
  const auto set = trial_set(s, sin2_form(9.18784, 12.47182, 6.24150, 90.0, 106.917, 90.0, s.WAVE),
                             true, kForms);
  std::vector<int> now(set.size()), before(set.size());
  auto run_now = [&] {
    for (std::size_t i = 0; i < set.size(); ++i) {
      const auto& x = set[i];
      MAEG(s.T1, s.IC, x[0], x[1], x[2], x[4], s.IB, s.IQ, s.ISQM, now[i], s.IT20, s.IT40, ITLIM);
    }
  };
  auto run_before = [&] {
    for (std::size_t i = 0; i < set.size(); ++i) {
      const auto& x = set[i];
      before::MAEG(s.T1, s.IC, x[0], x[1], x[2], x[4], s.IB, s.IQ, s.ISQM, before[i], s.IT20,
                   s.IT40, ITLIM);
    }
  };
  for (auto _ : state) {
    run_now();
    benchmark::DoNotOptimize(now.data());
  }
  const double t_before = seconds_per_pass(run_before);
  const double t_now = seconds_per_pass(run_now);
  int accepted = 0;
  for (int k : now) accepted += k >= s.IQ ? 1 : 0;
  state.counters["forms"] = static_cast<double>(set.size());
  state.counters["accepted"] = accepted;
  state.counters["before_us_per_form"] = 1e6 * t_before / static_cast<double>(set.size());
  state.counters["now_us_per_form"] = 1e6 * t_now / static_cast<double>(set.size());
  state.counters["speedup"] = t_before / t_now;
  state.counters["same_K"] = now == before ? 1 : 0;
}
BENCHMARK(BM_MaegMonoclinicForms)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korva
