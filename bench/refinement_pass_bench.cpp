// Timing of one refinement pass on its own: the walk of the index triples of
// a form, each matched to the observed lines and recorded in the indexed-line
// list. The forms are those a refinement sees (a cell that indexes the lines,
// a few tenths of a percent off), as refinement passes (observed positions)
// and listing passes (calculated ones). The counters printed are the CPU
// time per pass of the pass as it stood before (a call per triple, the
// observed and listed lines scanned from the first), the speed-up against
// it, and whether both left the same list, counts and IA for every form.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "input/input_reader.hpp"
#include "refine/index_enumeration.hpp"
#include "refine/least_squares.hpp"
#include "refine/line_matching.hpp"
#include "state/run_state.hpp"

namespace korva {
namespace before {

int iabs(int v) { return v < 0 ? -v : v; }

bool next_k_layer(int IKM, int ILM, int& IK, int& IL) {
  if (IK < IKM) {
    IK = IK + 1;
  } else if (IL < ILM) {
    IK = 0;
    IL = IL + 1;
  } else {
    return false;
  }
  return true;
}

// The enumeration and positions as they stood: one switch per triple.
bool advance_triple(int ISYM, int IHM, int IKM, int ILM, int& IH, int& IK, int& IL) {
  switch (ISYM) {
    case 2:
    case 4:
      if (IH < IHM) {
        IH = IH + 1;
      } else if (IK < IKM) {
        IK = IK + 1;
        IH = IK;
      } else if (IL < ILM) {
        IL = IL + 1;
        IH = 0;
        IK = 0;
      } else {
        return false;
      }
      return true;
    case 3:
      if (IH < IHM) {
        IH = IH + 1;
        return true;
      }
      IH = 0;
      return next_k_layer(IKM, ILM, IK, IL);
    case 5:
      if (IH * IL > 0) {
        IH = -IH;
        return true;
      }
      if (iabs(IH) < IHM) {
        IH = iabs(IH) + 1;
        return true;
      }
      IH = 0;
      return next_k_layer(IKM, ILM, IK, IL);
    case 6:
      if (iabs(IK) + IL != 0 && IH > 0) {
        IH = -IH;
        return true;
      }
      if (iabs(IH) < IHM) {
        IH = iabs(IH) + 1;
        return true;
      }
      IH = 0;
      if (IL > 0 && IK > 0) {
        IK = -IK;
        return true;
      }
      if (iabs(IK) < IKM) {
        IK = iabs(IK) + 1;
        return true;
      }
      IK = 0;
      if (IL < ILM) {
        IL = IL + 1;
        return true;
      }
      return false;
    default:
      if (IH < IHM) {
        IH = IH + 1;
      } else if (IK < IKM) {
        IK = IK + 1;
        IH = IK;
      } else if (IL < ILM) {
        IL = IL + 1;
        IK = IL;
        IH = IL;
      } else {
        return false;
      }
      return true;
  }
}

float calculated_position(float A11, float A22, float A33, float A13, float A12, float A23,
                          int ISYM, int IH, int IK, int IL) {
  if (ISYM == 6) {
    float q = A11 * static_cast<float>(IH * IH);
    q = q + A22 * static_cast<float>(IK * IK);
    q = q + A33 * static_cast<float>(IL * IL);
    q = q + A13 * static_cast<float>(IH * IL);
    q = q + A12 * static_cast<float>(IH * IK);
    q = q + A23 * static_cast<float>(IK * IL);
    return q;
  }
  const float coef[6] = {A11, A22, A33, A13, A12, A23};
  int u[6];
  parameter_multipliers(ISYM, IH, IK, IL, u);
  const int n = free_parameter_count(ISYM);
  float q = coef[0] * static_cast<float>(u[0]);
  for (int j = 1; j < n; ++j) q = q + coef[j] * static_cast<float>(u[j]);
  return q;
}

void PW50(float A11, float A22, float A33, float A13, float A12, float A23, int ISYM, int IHM,
          int IKM, int ILM, int& IH, int& IK, int& IL, float& SSQT, int& IA) {
  IA = 1;
  if (!advance_triple(ISYM, IHM, IKM, ILM, IH, IK, IL)) {
    IA = 0;
    return;
  }
  SSQT = calculated_position(A11, A22, A33, A13, A12, A23, ISYM, IH, IK, IL);
}

// The pass as it stood, with the scans of PW51, PW80 and PW53.
void refinement_pass(RunState& s, LeastSquaresWork& w) {
  IndexedLines& L = w.list;
  L.N2 = 0;
  int IH = 0, IK = 0, IL = 0;
  w.N20 = 0;
  w.N30 = 0;
  w.NFI = 0;
  w.SQFI = s.T1(s.N1);
  float SSQT = 0.0f;
  float SSQTO = 0.0f;
  for (;;) {
    PW50(s.A11, s.A22, s.A33, s.A13, s.A12, s.A23, s.ISYM, s.IHM, s.IKM, s.ILM, IH, IK, IL, SSQT,
         s.IA);
    if (s.IA == 0) return;
    if (SSQT - w.SSQTM > 0.0f) continue;
    PW51(SSQT, s.T1, s.N1, s.SSQTL, s.D1, s.D2, SSQTO, s.IA);
    int INNE = 0;
    if (SSQT <= w.SQFI) {
      PW80(SSQT, L.T2, L.N2, L.IHT, L.IKT, L.ILT, IH, IK, IL, s.ISYM, INNE);
      if (INNE == 0) w.NFI = w.NFI + 1;
    }
    if (INNE == 0) {
      if (SSQT <= w.SQ30) w.N30 = w.N30 + 1;
      if (SSQT <= w.SQ20) w.N20 = w.N20 + 1;
    }
    if (s.IA == 0) continue;
    float value = s.INR != 0 ? SSQTO : SSQT;
    const bool before = std::signbit(value);
    PW53(value, L.T2, L.N2, L.IHT, L.IKT, L.ILT, L.IQE, IH, IK, IL, s.ISYM);
    if (std::signbit(value) != before) {
      L.N2 = L.N2 + 1;
      if (L.N2 >= kIndexedLineCapacity) return;
    }
  }
}

}  // namespace before

namespace {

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

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

template <class Run>
double seconds_per_run(Run&& run) {
  double best = 1e30;
  for (int rep = 0; rep < 5; ++rep) {
    const double t0 = cpu_seconds();
    run();
    const double t = cpu_seconds() - t0;
    if (t < best) best = t;
  }
  return best;
}

// sin^2 theta = lambda^2 / (4 d^2) of a cell (A, degrees) as A11, A22, A33,
// A13, A12, A23.
std::array<float, 6> cell_form(double a, double b, double c, double al, double be, double ga,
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
  const double x[6] = {f * as * as,           f * bs * bs,           f * cs * cs,
                       f * 2 * as * cs * cbs, f * 2 * as * bs * cgs, f * 2 * bs * cs * cas};
  std::array<float, 6> out{};
  for (int j = 0; j < 6; ++j) out[static_cast<std::size_t>(j)] = static_cast<float>(x[j]);
  return out;
}

// What a pass leaves: the list, the counts and IA.
std::vector<std::uint32_t> outcome(const RunState& s, const LeastSquaresWork& w) {
  std::vector<std::uint32_t> o = {static_cast<std::uint32_t>(w.list.N2),
                                  static_cast<std::uint32_t>(w.N20),
                                  static_cast<std::uint32_t>(w.N30),
                                  static_cast<std::uint32_t>(w.NFI),
                                  static_cast<std::uint32_t>(s.IA)};
  for (int i = 1; i <= w.list.N2; ++i) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &w.list.T2(i), sizeof bits);
    o.push_back(bits);
    o.push_back(static_cast<std::uint32_t>(w.list.IHT(i) * 1000000 + w.list.IKT(i) * 1000 +
                                           w.list.ILT(i)));
    o.push_back(static_cast<std::uint32_t>(w.list.IQE(i)));
  }
  return o;
}

// Passes over forms near the triclinic cell of K2S2O8 (a = 5.117 b = 5.512
// c = 7.034 A, 73.73 73.92 90.20 deg) on its 25 lines, and near the
// monoclinic form that keeps its A13 alone.
void BM_RefinementPasses(benchmark::State& state) {
  auto problem = read_problem("mcm_k2s2o8.dat");
  RunState& s = *problem;
  const std::array<float, 6> cell = cell_form(5.117, 5.512, 7.034, 73.73, 73.92, 90.20, s.WAVE);
  struct Form {
    std::array<float, 6> a;
    int ISYM;
    int INR;
  };
  std::vector<Form> forms;
  std::uint32_t seed = 20240601u;
  for (int i = 0; i < 200; ++i) {
    std::array<float, 6> a = cell;
    for (float& x : a) {
      seed = seed * 1664525u + 1013904223u;
      const double off = 0.003 * (static_cast<double>(seed >> 8) / 16777216.0 - 0.5);
      x = static_cast<float>(static_cast<double>(x) * (1.0 + off));
    }
    const int ISYM = i % 4 == 3 ? 5 : 6;
    if (ISYM == 5) a[4] = a[5] = 0.0f;
    forms.push_back({a, ISYM, i % 2});
  }
  auto run_all = [&](auto&& pass, std::vector<std::vector<std::uint32_t>>* out) {
    for (const Form& f : forms) {
      s.A11 = f.a[0];
      s.A22 = f.a[1];
      s.A33 = f.a[2];
      s.A13 = f.a[3];
      s.A12 = f.a[4];
      s.A23 = f.a[5];
      s.ISYM = f.ISYM;
      s.INR = f.INR;
      LeastSquaresWork w;
      w.SSQTM = s.T1(s.N1) + 2.0f * s.D2;
      w.SQ20 = s.N1 >= 20 ? s.T1(20) : 0.0f;
      w.SQ30 = s.N1 >= 30 ? s.T1(30) : 0.0f;
      index_limits(s, w.SSQTM);
      // The passes of one refinement: several on the same lines.
      for (int p = 0; p < 4; ++p) pass(s, w);
      if (out != nullptr) out->push_back(outcome(s, w));
      benchmark::DoNotOptimize(w.list.N2);
    }
  };
  std::vector<std::vector<std::uint32_t>> now, before;
  run_all([](RunState& st, LeastSquaresWork& w) { refinement_pass(st, w); }, &now);
  run_all([](RunState& st, LeastSquaresWork& w) { before::refinement_pass(st, w); }, &before);
  double t_now = 0.0, t_before = 0.0;
  for (auto _ : state) {
    t_now = seconds_per_run(
        [&] { run_all([](RunState& st, LeastSquaresWork& w) { refinement_pass(st, w); }, nullptr); });
  }
  t_before = seconds_per_run([&] {
    run_all([](RunState& st, LeastSquaresWork& w) { before::refinement_pass(st, w); }, nullptr);
  });
  const double passes = 4.0 * static_cast<double>(forms.size());
  state.counters["passes"] = passes;
  state.counters["before_us_per_pass"] = 1e6 * t_before / passes;
  state.counters["now_us_per_pass"] = 1e6 * t_now / passes;
  state.counters["speedup"] = t_before / t_now;
  state.counters["same_result"] = now == before ? 1 : 0;
}
BENCHMARK(BM_RefinementPasses)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace korva
