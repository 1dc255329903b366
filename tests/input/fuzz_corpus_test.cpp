// Replays the fuzz corpus through the whole program: every input ends with
// status 0 or 1, leaves its input file unchanged, and an error is one line
// that names the input file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "run_input.hpp"

namespace korva {
namespace {

TEST(FuzzCorpus, EveryInputEndsCleanly) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(KORVA_FUZZ_CORPUS) / "program")) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  ASSERT_GT(files.size(), 100u);
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    const fuzz::InputRun r = fuzz::run_input(fuzz::read_file(path));
    EXPECT_TRUE(r.status == 0 || r.status == 1) << r.status;
    EXPECT_TRUE(r.input_unchanged);
    if (r.status == 1) {
      // Warnings may come first; the error itself is the last line.
      const std::string& e = r.errors;
      ASSERT_FALSE(e.empty());
      const std::size_t start = e.rfind('\n', e.size() - 2);
      const std::string last = e.substr(start == std::string::npos ? 0 : start + 1);
      EXPECT_EQ(last.rfind("korva90: ", 0), 0u) << last;
      EXPECT_NE(last.find("input.dat:"), std::string::npos) << last;
    }
  }
}

}  // namespace
}  // namespace korva
