// A series of 200 patterns (the samples of tests/data as their classic
// inputs and as peak lists of d, repeated to 200) indexed in one command on
// one thread and on four. On four threads the wall time must stay within
// 1.2 times a quarter of the processor time the series takes on one (the
// run is marked as an error otherwise).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "cli/program.hpp"

namespace korva {
namespace {

namespace fs = std::filesystem;

constexpr int kPatterns = 200;
constexpr double kAllowed = 1.2;

double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The 2-theta lines of a classic input (CHOICE=3) as a peak list of d.
std::string peak_list_of(const std::string& classic) {
  std::istringstream in(classic);
  std::string line, card;
  std::getline(in, line);  // the title
  std::vector<double> tth;
  while (std::getline(in, line)) {
    const double v = std::atof(line.substr(0, 16).c_str());
    if (v <= 0.0) break;
    tth.push_back(v);
  }
  std::getline(in, card);
  double wave = 1.5405981;
  if (const auto w = card.find("WAVE="); w != std::string::npos)
    wave = std::atof(card.c_str() + w + 5);
  std::string out = "d\n";
  for (double t : tth) {
    const double d = wave / (2.0 * std::sin(t / 2.0 * 3.141592653589793 / 180.0));
    if (d < 0.8) continue;  // out of reach of the default wavelength
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6f\n", d);
    out += buf;
  }
  return out;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The 200 files in a fresh folder.
fs::path make_series() {
  const fs::path dir =
      fs::temp_directory_path() / ("korva_series_bench_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "in");
  std::vector<fs::path> samples;
  for (const auto& e : fs::directory_iterator(KORVA_TEST_DATA)) {
    if (e.path().extension() == ".dat") samples.push_back(e.path());
  }
  std::sort(samples.begin(), samples.end());
  for (int i = 0; i < kPatterns; ++i) {
    const fs::path& s = samples[static_cast<std::size_t>(i / 2) % samples.size()];
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%03d_", i);
    const std::string text = slurp(s);
    if (i % 2 == 0) {
      std::ofstream(dir / "in" / (prefix + s.filename().string())) << text;
    } else {
      std::ofstream(dir / "in" / (prefix + s.stem().string() + ".csv")) << peak_list_of(text);
    }
  }
  return dir;
}

int run_series(const fs::path& dir, const std::string& jobs) {
  const std::string in = (dir / "in").string(), out = (dir / ("out" + jobs)).string(),
                    summary = (dir / ("s" + jobs + ".csv")).string();
  const char* argv[] = {"korva90",    "index",     in.c_str(),     "--unit",
                        "d",          "-o",        out.c_str(),    "--jobs",
                        jobs.c_str(), "--summary", summary.c_str()};
  std::istringstream keyboard;
  std::ostringstream screen, errors;
  return run_program(static_cast<int>(std::size(argv)), argv, keyboard, screen, errors);
}

void BM_Series200(benchmark::State& state) {
  const fs::path dir = make_series();
  double cpu_one = 0.0, wall_one = 0.0, wall_four = 0.0, cpu_four = 0.0;
  for (auto _ : state) {
    const double c0 = process_cpu_seconds();
    auto t0 = std::chrono::steady_clock::now();
    run_series(dir, "1");
    wall_one = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu_one = process_cpu_seconds() - c0;
    const double c4 = process_cpu_seconds();
    t0 = std::chrono::steady_clock::now();
    run_series(dir, "4");
    wall_four = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu_four = process_cpu_seconds() - c4;
  }
  const double limit = kAllowed * cpu_one / 4.0;
  state.counters["cpu_1_thread_s"] = cpu_one;
  state.counters["wall_1_thread_s"] = wall_one;
  state.counters["wall_4_threads_s"] = wall_four;
  // The work itself does not grow on four threads; on a machine busy with
  // other work the wall time may still miss the bound.
  state.counters["cpu_4_threads_s"] = cpu_four;
  state.counters["wall_4_over_quarter_cpu"] = wall_four / (cpu_one / 4.0);
  if (wall_four > limit) {
    state.SkipWithError(("4 threads took " + std::to_string(wall_four) + " s, more than " +
                         std::to_string(limit) + " s")
                            .c_str());
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_Series200)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace korva
