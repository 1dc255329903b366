// libFuzzer target: the fuzzer's bytes are the six numbers of --reduce.
// Besides the sanitizers' reports, a run fails when a valid cell gets no
// reduced cell or a field that overflows, or an error is not one line.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "run_reduce.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!korva::fuzz::reduce_problem(bytes).empty()) std::abort();
  return 0;
}
