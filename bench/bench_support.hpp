#pragma once
// Shared set-up of the benchmarks: input files of tests/data, optionally with
// keywords added to the card, run as whole problems with every channel
// written to memory.

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "driver/problem_loop.hpp"
#include "recheck/recheck_hook.hpp"
#include "state/run_state.hpp"

namespace korva::bench {

// The text of tests/data/NAME with `extra` put before each END* of a card.
inline std::string file_text(const char* name, const std::string& extra = "") {
  std::ifstream in(std::string(KORVA_TEST_DATA) + "/" + name);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  if (extra.empty()) return text;
  for (std::size_t p = text.find("END*"); p != std::string::npos;
       p = text.find("END*", p + extra.size() + 4)) {
    text.insert(p, extra);
  }
  return text;
}

// Times whole runs of the problems in `text`.
inline void whole_run_of(benchmark::State& state, const std::string& text, const char* name) {
  std::size_t listing_bytes = 0;
  for (auto _ : state) {
    auto s = std::make_unique<RunState>();
    std::istringstream in(text);
    std::ostringstream full, condensed, screen;
    s->IIN = UNIT_INPUT;
    s->IOUT = UNIT_FULL;
    s->LIN(11) = UNIT_SCREEN;
    s->LIN(12) = UNIT_CONDENSED;
    s->io.attach_input(UNIT_INPUT, &in, name);
    s->io.attach_output(UNIT_FULL, &full);
    s->io.attach_output(UNIT_CONDENSED, &condensed);
    s->io.attach_output(UNIT_SCREEN, &screen);
    RecheckHook recheck;
    run_problems(*s, &recheck);
    listing_bytes = full.str().size();
    benchmark::DoNotOptimize(listing_bytes);
  }
  state.counters["full_listing_bytes"] = static_cast<double>(listing_bytes);
}

}  // namespace korva::bench
