// libFuzzer target: the fuzzer's bytes are a peak file given to `index`.
// Besides the sanitizers' reports, a reading fails when it breaks one of the
// promises check_peak_file tests (finite values, peaks naming real lines,
// lines out of reach left out, one-line messages naming the file).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "run_peak_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const korva::PeakListOptions& o : korva::fuzz::peak_option_sets()) {
    const std::string broken = korva::fuzz::check_peak_file(bytes, o);
    if (!broken.empty()) {
      std::fprintf(stderr, "%s\n", broken.c_str());
      std::abort();
    }
  }
  return 0;
}
