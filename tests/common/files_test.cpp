/*
 * Checks, on real files, when two names mean one file, which path a rename should replace, and
 * what text a failed write returns. The fixture gives each test its own temporary folder with a
 * file, a hard link to it and a symbolic link to its folder, so the same file can be reached by
 * several names. The folder is removed after the test.
 */
#include "common/files.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace korva {
namespace {

namespace fs = std::filesystem;

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests running at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() /
           ("korva_files_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers under this name would make the link calls below throw, since they refuse an
    // existing name.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "d");
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is linked.
    std::ofstream(path("d/x.csv")) << "x\n";
    fs::create_hard_link(path("d/x.csv"), path("hard.csv"));
    fs::create_symlink(path("d"), path("link"));
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(Files, OneRuleForTheSameFile) {
  const struct {
    const char* what;
    std::string a, b;
    bool same;
  } cases[] = {
      {"dot and dot-dot", path("d/x.csv"), path("d/./../d/x.csv"), true},
      {"a folder with and without its slash", path("d/"), path("d"), true},
      {"through a linked folder", path("link/x.csv"), path("d/x.csv"), true},
      {"a hard link", path("hard.csv"), path("d/x.csv"), true},
      {"two new names, one path", path("d/new.csv"), path("link/new.csv"), true},
      {"two new names", path("d/new.csv"), path("d/other.csv"), false},
      {"a relative and an absolute name", "x.csv", (fs::current_path() / "x.csv").string(), true},
  };
  for (const auto& c : cases) EXPECT_EQ(same_file(c.a, c.b), c.same) << c.what;

  // A claim made under one name is found through the file's other names; -1 means unclaimed.
  ClaimedFiles claimed;
  claimed.add(path("d/x.csv"), 7);
  EXPECT_EQ(claimed.find(path("hard.csv")), 7);
  EXPECT_EQ(claimed.find(path("link/x.csv")), 7);
  EXPECT_EQ(claimed.find(path("d/y.csv")), -1);
}

// A file replaced by a rename is the one a link names; a device is never
// replaced.
TEST_F(Files, RenameTargets) {
  fs::create_symlink(path("d/x.csv"), path("to_x.csv"));
  EXPECT_EQ(rename_target(path("new.csv")), path("new.csv"));
  EXPECT_EQ(rename_target(path("d/x.csv")), path("d/x.csv"));
  EXPECT_EQ(rename_target(path("to_x.csv")), path("d/x.csv"));
  // An empty result means there is nothing a rename may replace, here a device and then a folder.
  EXPECT_EQ(rename_target("/dev/null"), "");
  EXPECT_EQ(rename_target(path("d")), "");
}

TEST_F(Files, WritesSayWhyTheyFail) {
  EXPECT_EQ(write_text_file(path("d/y.txt"), "text\n"), "");
  EXPECT_EQ(write_text_file(path("d"), "text\n"), "it is a directory");
  EXPECT_EQ(write_text_file(path("none/y.txt"), "text\n"), "No such file or directory");
  // This device opens normally and fails on writing, so the error must be caught after the open;
  // not every system has it.
  if (fs::exists("/dev/full")) {
    EXPECT_EQ(write_text_file("/dev/full", std::string(100000, 'x')), "No space left on device");
  }
  EXPECT_EQ(unwritable_reason(path("none/y.txt")), "No such file or directory");
  EXPECT_EQ(unwritable_reason(path("d/new.txt")), "");
  // Asking whether a new file could be written must not leave one behind.
  EXPECT_FALSE(fs::exists(path("d/new.txt")));
}

}  // namespace
}  // namespace korva
