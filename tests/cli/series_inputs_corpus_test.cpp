// Replays the seed corpus of the series-inputs fuzz target with the
// target's own checks: every plan it accepts writes no input and no file
// twice.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "run_series_inputs.hpp"

namespace korva {
namespace {

TEST(SeriesInputsFuzzCorpus, EveryPlanIsSound) {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(KORVA_FUZZ_CORPUS) /
                                                           "series_inputs")) {
    if (e.is_regular_file()) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  EXPECT_GE(files.size(), 10u);
  for (const auto& path : files) {
    EXPECT_EQ(fuzz::series_inputs_problem(fuzz::read_file(path)), "") << path.filename();
  }
}

}  // namespace
}  // namespace korva
