// libFuzzer target: the fuzzer's bytes describe a small folder tree and the
// arguments of a series (files, folders, @lists, -o/--json/--plot/--peaks/
// --write-input/--summary). The series' input expansion and output plan run
// on it; a run fails when an exception escapes, two unique stems fold to
// one name, a byte-order mark stays in a name, or an output the plan
// accepts is another output, one of the inputs, or a peak table or written
// input in an input folder.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "run_series_inputs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (const std::string problem = korva::fuzz::series_inputs_problem(bytes); !problem.empty()) {
    std::fprintf(stderr, "BROKEN: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
