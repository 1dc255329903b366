// libFuzzer target: the fuzzer's bytes are a file given to `index` that may
// be a measured profile. Besides the sanitizers' reports, a run fails when it
// breaks one of the promises check_profile_bytes tests (finite values, peaks
// inside the scan, one-line messages naming the file, no other exception).

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "run_profile.hpp"

// xylib keeps a few small allocations of its pdCIF reader and of a failed
// format guess: the leak checker leaves the library's own aside.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libxy.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() /
             ("korva_fuzz_profile_" + std::to_string(static_cast<long>(getpid())));
    std::filesystem::create_directories(d);
    return d;
  }();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string broken = korva::fuzz::check_profile_bytes(bytes, dir);
  if (!broken.empty()) {
    std::fprintf(stderr, "%s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
