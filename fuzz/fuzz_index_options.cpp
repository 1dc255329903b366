// libFuzzer target: the fuzzer's bytes are the options of an index run, one
// argument a line. Besides the sanitizers' reports, a run fails when it ends
// with a status other than 0 or 1, changes the peak list, or reports an error
// that is not one line of the program's own or that names a line of the
// generated input file.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "run_index_options.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!korva::fuzz::index_options_problem(bytes).empty()) std::abort();
  return 0;
}
