#include "cli/series_inputs.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "cli/summary_table.hpp"

namespace korva {
namespace {

namespace fs = std::filesystem;

class SeriesInputs : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("korva_inputs_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void write(const std::string& name, const std::string& text = "10.0\n") const {
    fs::create_directories(fs::path(path(name)).parent_path());
    std::ofstream(path(name)) << text;
  }
  static std::vector<std::string> paths(const std::vector<SeriesInput>& in) {
    std::vector<std::string> out;
    for (const SeriesInput& s : in) out.push_back(s.path + (s.problem.empty() ? "" : " !"));
    return out;
  }
  fs::path dir_;
};

// A folder gives its inputs sorted by name; the program's own outputs, a
// summary written as CSV (by this version or an earlier one), hidden files
// and subfolders stay out.
TEST_F(SeriesInputs, FolderTakesInputsByExtensionSortedByName) {
  for (const char* name :
       {"b.csv", "a.xy", "c.dat", "d.XRDML", "e.jcpds", "f.D", "g.raw", "a.lis", "a.short",
        "a.json", "a.svg", "s.jsonl", ".hidden.csv", "notes.md", "sub/inner.csv"}) {
    write(name);
  }
  write("s.csv", summary_header(SummaryFormat::Csv) + "\n");
  write("earlier.csv", "file,problem,status,system,a\nx.csv,1,indexed,cubic,5.431\n");
  const std::string d = dir_.string();
  EXPECT_EQ(paths(expand_inputs({d})),
            (std::vector<std::string>{d + "/a.xy", d + "/b.csv", d + "/c.dat", d + "/d.XRDML",
                                      d + "/e.jcpds", d + "/f.D", d + "/g.raw"}));
  EXPECT_EQ(expand_inputs({d})[0].folder, d);  // an input folder, for the output checks
  EXPECT_EQ(expand_inputs({d + "/b.csv"})[0].folder, "");
}

// A list file: one name a line, blank lines, comments and CR line ends
// skipped, a folder expanded; arguments keep their order, and a file that
// does not exist is kept (it becomes a failed row when run).
TEST_F(SeriesInputs, ListFilesAndArgumentsInOrder) {
  write("x/one.csv");
  write("x/two.csv");
  write("three.xy");
  write("list.txt", "# the series\r\n\r\n" + path("three.xy") + "\r\n  " + path("x") + "\n" +
                        path("missing.csv") + "\n");
  EXPECT_EQ(
      paths(expand_inputs({path("three.xy"), "@" + path("list.txt"), path("x/two.csv")})),
      (std::vector<std::string>{path("three.xy"), path("three.xy"), path("x") + "/one.csv",
                                path("x") + "/two.csv", path("missing.csv"), path("x/two.csv")}));
}

// What cannot be expanded is one input with its problem, and the rest goes on.
TEST_F(SeriesInputs, UnreadableListsAndEmptyFoldersAreOneInputEach) {
  fs::create_directories(path("empty"));
  write("ok.csv");
  const std::vector<SeriesInput> in =
      expand_inputs({"@" + path("nolist.txt"), path("empty"), path("ok.csv")});
  ASSERT_EQ(in.size(), 3u);
  EXPECT_NE(in[0].problem.find("cannot read the list of files"), std::string::npos);
  EXPECT_NE(in[1].problem.find("holds no peak list"), std::string::npos);
  EXPECT_TRUE(in[2].problem.empty());
  EXPECT_TRUE(names_several(path("empty")));
  EXPECT_TRUE(names_several("@list"));
  EXPECT_FALSE(names_several(path("ok.csv")));
}

}  // namespace
}  // namespace korva
