// Replays the profile fuzz corpus: every seed, under each file name, is
// either no profile, or read and searched keeping the search's promises, or
// refused with one line naming the file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "run_profile.hpp"

namespace korva {
namespace {

TEST(ProfileCorpus, EverySeedEndsCleanly) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("korva_profile_corpus_" + std::to_string(static_cast<long>(getpid())));
  std::filesystem::create_directories(dir);
  std::vector<std::filesystem::path> files;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(KORVA_FUZZ_CORPUS) / "profile")) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 10u);
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(fuzz::check_profile_bytes(bytes, dir), "");
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace korva
