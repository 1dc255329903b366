// libFuzzer target: the fuzzer's bytes are the input data file of a whole
// run. Besides the sanitizers' reports, a run fails when it ends with a
// status other than 0 or 1, changes its input file, or reports an error that
// is not one line naming the input file.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "run_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const korva::fuzz::InputRun r = korva::fuzz::run_input(bytes);
  if (r.status != 0 && r.status != 1) std::abort();
  if (!r.input_unchanged) std::abort();
  if (r.status == 1) {
    // Warnings may come first; the error itself is the last line.
    const std::string& e = r.errors;
    if (e.empty() || e.back() != '\n') std::abort();
    const std::size_t start = e.rfind('\n', e.size() - 2);
    const std::string last = e.substr(start == std::string::npos ? 0 : start + 1);
    if (last.rfind("korva90: ", 0) != 0 || last.find("input.dat:") == std::string::npos) std::abort();
  }
  return 0;
}
