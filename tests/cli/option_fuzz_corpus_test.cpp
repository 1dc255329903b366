// Replays the seed corpora of the index-option and --reduce fuzz targets
// with the targets' own checks: every input ends soundly.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "run_index_options.hpp"
#include "run_reduce.hpp"

namespace korva {
namespace {

std::vector<std::filesystem::path> corpus(const char* target) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(KORVA_FUZZ_CORPUS) / target)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(OptionFuzzCorpus, EveryInputEndsSoundly) {
  const struct {
    const char* target;
    std::string (*problem)(const std::string&);
  } targets[] = {{"index_options", fuzz::index_options_problem}, {"reduce", fuzz::reduce_problem}};
  for (const auto& t : targets) {
    const auto files = corpus(t.target);
    EXPECT_GT(files.size(), 10u) << t.target;
    for (const auto& path : files) {
      EXPECT_EQ(t.problem(fuzz::read_file(path)), "") << t.target << "/" << path.filename();
    }
  }
}

}  // namespace
}  // namespace korva
