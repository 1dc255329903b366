// Replays the peak-file fuzz corpus (fuzz/corpus/peak_file): every input keeps the
// reader's promises under each option set, and run through `index` it ends
// with status 0 or 1, leaves the peak file unchanged, and an error is one
// line naming the peak file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../cli/run_fixture.hpp"
#include "run_peak_file.hpp"

namespace korva {
namespace {

std::vector<std::filesystem::path> corpus() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(KORVA_PEAK_CORPUS)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(PeakCorpus, EveryInputKeepsTheReadersPromises) {
  const auto files = corpus();
  ASSERT_GE(files.size(), 20u);
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const PeakListOptions& o : fuzz::peak_option_sets()) {
      EXPECT_EQ(fuzz::check_peak_file(bytes, o), "");
    }
  }
}

class PeakCorpusRuns : public ProgramRun {};

TEST_F(PeakCorpusRuns, EveryInputEndsCleanlyInIndex) {
  for (const auto& path : corpus()) {
    SCOPED_TRACE(path.filename().string());
    const std::string bytes = slurp(path.string());
    const std::string peaks = file(path.filename().string());
    std::filesystem::copy_file(path, peaks, std::filesystem::copy_options::overwrite_existing);
    const int status = run({"index", peaks, "--no-recheck", "-o", file("out")});
    EXPECT_TRUE(status == 0 || status == 1) << status;
    EXPECT_EQ(slurp(peaks), bytes);
    if (status == 1) {
      const std::string e = errors_.str();
      ASSERT_FALSE(e.empty());
      const std::size_t start = e.rfind('\n', e.size() - 2);
      const std::string last = e.substr(start == std::string::npos ? 0 : start + 1);
      EXPECT_EQ(last.rfind("korva90: ", 0), 0u) << last;
      EXPECT_NE(last.find(peaks), std::string::npos) << last;
    }
  }
}

}  // namespace
}  // namespace korva
