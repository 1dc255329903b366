// Whole runs of the program against a build of the code as it stood before:
// a doubtful monoclinic problem rechecked, a 2-theta list shifted by a zero
// error and rechecked, and a series of 100 patterns, each on one thread.
// Both programs run as child processes on the same files, and the CPU time
// of each (user + system, from the child's resource usage) is reported with
// the speed-up before / now. Name the earlier build's program in the
// environment variable KORVA_BENCH_BEFORE; without it only the CPU time of
// this build is reported.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.hpp"

extern char** environ;

namespace korva {
namespace {

namespace fs = std::filesystem;

constexpr int kSeriesPatterns = 100;

// CPU seconds of one run of `argv` as a child process, its output thrown
// away; negative when it could not run or failed.
double child_cpu_seconds(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1.0;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return -1.0;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

fs::path scratch(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() /
                       ("korva_before_after_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Runs `args` (without the program) with this build and, when named, the
// earlier one, and reports both CPU times and the speed-up.
void compare(benchmark::State& state, const std::vector<std::string>& args) {
  const char* before = std::getenv("KORVA_BENCH_BEFORE");
  double now_s = 0.0, before_s = 0.0;
  for (auto _ : state) {
    std::vector<std::string> now_argv = {KORVA_PROGRAM};
    now_argv.insert(now_argv.end(), args.begin(), args.end());
    now_s = child_cpu_seconds(now_argv);
    if (before != nullptr && *before != '\0') {
      std::vector<std::string> before_argv = {before};
      before_argv.insert(before_argv.end(), args.begin(), args.end());
      before_s = child_cpu_seconds(before_argv);
    }
  }
  if (now_s < 0.0) {
    state.SkipWithError("the program of this build failed");
    return;
  }
  state.counters["cpu_now_s"] = now_s;
  if (before != nullptr && *before != '\0') {
    if (before_s < 0.0) {
      state.SkipWithError("the program named by KORVA_BENCH_BEFORE failed");
      return;
    }
    state.counters["cpu_before_s"] = before_s;
    state.counters["speedup"] = now_s > 0.0 ? before_s / now_s : 0.0;
  }
}

// A classic input of tests/data with keywords added to its card, written to
// `dir`, and the three names of the classic form.
std::vector<std::string> classic_run(const fs::path& dir, const std::string& text) {
  const std::string in = (dir / "in.dat").string();
  std::ofstream(in) << text;
  return {in, (dir / "out.lis").string(), (dir / "out.short").string()};
}

// The 2-theta lines of a classic input (CHOICE=3), each moved by `zero`
// degrees: columns 1-16 hold the angle.
std::string shifted(const std::string& text, double zero) {
  std::istringstream in(text);
  std::ostringstream out;
  std::string line;
  std::getline(in, line);
  out << line << '\n';  // the title
  bool lines = true;
  while (std::getline(in, line)) {
    if (lines) {
      const double v = std::atof(line.substr(0, 16).c_str());
      if (v > 0.0) {
        char angle[32];
        std::snprintf(angle, sizeof angle, "%16.6f", v + zero);
        out << angle << (line.size() > 16 ? line.substr(16) : std::string()) << '\n';
        continue;
      }
      lines = false;
    }
    out << line << '\n';
  }
  return out.str();
}

// CdWO4, monoclinic: run 0's cell is doubtful (M(20) 12), the recheck settles it.
void BM_DoubtfulMonoclinicRecheck(benchmark::State& state) {
  const fs::path dir = scratch("cdwo4");
  compare(state, classic_run(dir, bench::file_text("mcm_cdwo4.dat", "MONO=130,RECHECK=1,JOBS=1,")));
  fs::remove_all(dir);
}
BENCHMARK(BM_DoubtfulMonoclinicRecheck)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The fluorapatite list with every line moved by +0.10 degrees: the recheck
// estimates the zero and runs on the corrected lists.
void BM_ZeroShiftedProblem(benchmark::State& state) {
  const fs::path dir = scratch("zero");
  compare(state, classic_run(dir, shifted(bench::file_text("g2_fluorapatite_cu.dat",
                                                           "RECHECK=1,JOBS=1,"),
                                          0.10)));
  fs::remove_all(dir);
}
BENCHMARK(BM_ZeroShiftedProblem)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// 100 files: the classic inputs of tests/data again and again, on one thread.
void BM_Series100(benchmark::State& state) {
  const fs::path dir = scratch("series");
  fs::create_directories(dir / "in");
  std::vector<fs::path> samples;
  for (const auto& e : fs::directory_iterator(KORVA_TEST_DATA)) {
    if (e.path().extension() == ".dat") samples.push_back(e.path());
  }
  std::sort(samples.begin(), samples.end());
  for (int i = 0; i < kSeriesPatterns; ++i) {
    const fs::path& s = samples[static_cast<std::size_t>(i) % samples.size()];
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%03d_", i);
    fs::copy_file(s, dir / "in" / (prefix + s.filename().string()));
  }
  compare(state, {"index", (dir / "in").string(), "-o", (dir / "out").string(), "--jobs", "1",
                  "--summary", (dir / "s.csv").string()});
  fs::remove_all(dir);
}
BENCHMARK(BM_Series100)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace korva
