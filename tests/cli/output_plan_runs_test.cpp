// The output plan seen from the command line: what it refuses before
// anything is written, the peak tables of a series, the folders it makes,
// the reasons of files that cannot be written, and the summary of a series
// that is stopped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../pattern/synthetic_profile.hpp"
#include "cli/summary_file.hpp"
#include "run_fixture.hpp"

namespace korva {
namespace {

namespace fs = std::filesystem;

// A Cu K-alpha-1 scan of a cubic F cell (edge a) from 20 to 80 degrees as
// x y text: quick to search and to index.
std::string cubic_scan(double a) {
  SynthSpec s;
  s.start = 20.0;
  s.step = 0.02;
  s.points = 3000;
  s.b0 = 100.0;
  s.b1 = s.b2 = 0.0;
  const int hkl[][3] = {{1, 1, 1}, {2, 0, 0}, {2, 2, 0}, {3, 1, 1}, {2, 2, 2}, {4, 0, 0}, {3, 3, 1}};
  for (const auto& h : hkl) {
    const double d = a / std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
    const double tth = 2.0 * std::asin(1.5405981 / (2.0 * d)) * 180.0 / 3.14159265358979;
    if (tth < 79.0) s.peaks.push_back({tth, 2000.0});
  }
  const Profile p = make_profile(s);
  std::string t = "# cubic test scan\n";
  for (std::size_t i = 0; i < p.x.size(); ++i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f %.0f\n", p.x[i], p.y[i]);
    t += buf;
  }
  return t;
}

constexpr const char* kPeakList = "2theta\n28.44\n47.30\n56.12\n69.13\n76.38\n88.03\n94.95\n";

class OutputPlanRun : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    fs::create_directories(file("in"));
    write("in/a.xy", cubic_scan(5.431));
    write("in/b.xy", cubic_scan(5.65));
    write("in/list.csv", kPeakList);
  }
  // The arguments with DIR replaced by the scratch folder.
  std::vector<std::string> args(std::vector<std::string> a) const {
    for (std::string& s : a) {
      for (auto at = s.find("DIR"); at != std::string::npos; at = s.find("DIR", at))
        s.replace(at, 3, dir_.string());
    }
    return a;
  }
  std::vector<std::string> files_in(const std::string& folder) const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(file(folder))) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
};

// Each is refused with its one line before anything is written: the input
// folder keeps exactly its three inputs.
TEST_F(OutputPlanRun, RefusedBeforeAnythingIsWritten) {
  write("folders.txt", file("in") + "\n");
  fs::create_directories(file("one"));
  write("one/list.csv", kPeakList);
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {"peak table over the full listing",
       {"index", "DIR/in/a.xy", "--peaks", "DIR/in/a.lis"},
       "korva90: the peak table and the full listing would be the same file \"DIR/in/a.lis\"\n"},
      {"peak table over the JSON file",
       {"index", "DIR/in/a.xy", "--peaks", "DIR/in/r.json", "--json", "DIR/in/r.json"},
       "korva90: the peak table and the JSON file would be the same file \"DIR/in/r.json\"\n"},
      {"peak table over the written input",
       {"index", "DIR/in/a.xy", "--peaks", "DIR/in/w.dat", "--write-input", "DIR/in/./w.dat"},
       "korva90: the peak table and the input file would be the same file \"DIR/in/./w.dat\"\n"},
      {"peak table over the profile",
       {"index", "DIR/in/a.xy", "--peaks", "DIR/in/../in/a.xy", "--peaks-only"},
       "korva90: refusing to write the peak table over the profile \"DIR/in/a.xy\"\n"},
      {"--peaks FILE with several inputs",
       {"index", "DIR/in/a.xy", "DIR/in/b.xy", "--peaks", "DIR/p.csv"},
       "korva90: index: --peaks \"DIR/p.csv\" names one file; for several inputs name a folder "
       "with a trailing slash (--peaks DIR/p.csv/)\n"},
      {"--peaks into the input folder",
       {"index", "DIR/in", "--peaks", "DIR/in/"},
       "korva90: index: --peaks \"DIR/in/\": the folder \"DIR/in\" is an input of the series, "
       "whose next run would take the files written there as inputs; name another folder\n"},
      {"--write-input into a folder a list names",
       {"index", "@DIR/folders.txt", "--write-input", "DIR/in/"},
       "korva90: index: --write-input \"DIR/in/\": the folder \"DIR/in\" is an input of the "
       "series, whose next run would take the files written there as inputs; name another "
       "folder\n"},
      {"the written input of a folder of one file, into that folder",
       {"index", "DIR/one", "--write-input", "DIR/one/w.dat"},
       "korva90: index: --write-input \"DIR/one/w.dat\": the folder \"DIR/one\" is an input of "
       "the series, whose next run would take the files written there as inputs; name another "
       "folder\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run(args(c.args)), 1);
    EXPECT_EQ(errors_.str(), args({c.error})[0]);
    EXPECT_EQ(files_in("in"), (std::vector<std::string>{"a.xy", "b.xy", "list.csv"}));
    EXPECT_EQ(files_in("one"), (std::vector<std::string>{"list.csv"}));
  }
}

// --peaks DIR/ in a series writes each profile's own table, the one a run
// on that file alone writes; the peak list among the inputs runs without
// one and is not refused for it.
TEST_F(OutputPlanRun, SeriesWritesOnePeakTableAFile) {
  ASSERT_EQ(run({"index", file("in"), "--anode", "Cu", "--no-recheck", "-o", file("lis"),
                 "--peaks", file("tables") + "/"}),
            0)
      << errors_.str();
  EXPECT_EQ(files_in("tables"), (std::vector<std::string>{"a.csv", "b.csv"}));
  EXPECT_NE(screen_.str().find("list.csv: CUBIC F (cF) A=5.43"), std::string::npos) << screen_.str();
  EXPECT_NE(screen_.str().find("b.xy: CUBIC F (cF) A=5.65"), std::string::npos) << screen_.str();
  for (const char* name : {"a", "b"}) {
    ASSERT_EQ(run({"index", file("in/") + name + ".xy", "--anode", "Cu", "--peaks-only", "--peaks",
                   file(std::string(name) + "_alone.csv")}),
              0);
    EXPECT_EQ(slurp(file("tables/") + name + ".csv"), slurp(file(std::string(name) + "_alone.csv")))
        << name;
  }
  // The tables read back as peak lists; another run of the folder takes them
  // from where they are, not from the input folder.
  EXPECT_EQ(run({"index", file("tables/a.csv"), "--no-recheck", "-o", file("back")}), 0)
      << errors_.str();
}

// -o DIR/ (and a result folder) is made for one input as for a series.
TEST_F(OutputPlanRun, OneInputMakesItsFolders) {
  ASSERT_EQ(run({"index", file("in/list.csv"), "--no-recheck", "-o", file("new/deep") + "/",
                 "--json", file("js") + "/", "--write-input", file("wi") + "/"}),
            0)
      << errors_.str();
  EXPECT_EQ(files_in("new/deep"), (std::vector<std::string>{"list.lis", "list.short"}));
  EXPECT_TRUE(fs::exists(file("js/list.json")));
  EXPECT_TRUE(fs::exists(file("wi/list.dat")));
  // A classic input file given to index names its listings by the same plan.
  ASSERT_EQ(run({"index", file("wi/list.dat"), "-o", file("cl") + "/"}), 0) << errors_.str();
  EXPECT_EQ(files_in("cl"), (std::vector<std::string>{"list.lis", "list.short"}));
}

// A file that cannot be written is named with the system's reason.
TEST_F(OutputPlanRun, FilesThatCannotBeWrittenSayWhy) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  fs::create_symlink("/dev/full", file("full.lis"));
  const std::string full = "No space left on device\n";
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {"JSON file", {"index", "DIR/in/list.csv", "--no-recheck", "-o", "DIR/o", "--json", "/dev/full"},
       "korva90: cannot write the JSON file \"/dev/full\": " + full},
      {"listing", {"index", "DIR/in/list.csv", "--no-recheck", "-o", "DIR/full"},
       "korva90: cannot write the full listing \"DIR/full.lis\": " + full},
      {"peak table", {"index", "DIR/in/a.xy", "--peaks-only", "--peaks", "/dev/full"},
       "korva90: cannot write the peak table \"/dev/full\": " + full},
      {"summary", {"index", "DIR/in/list.csv", "--no-recheck", "-o", "DIR/o/", "--summary", "/dev/full"},
       "korva90: cannot write the summary \"/dev/full\": " + full},
      {"merged summary", {"merge-summaries", "DIR/none.csv", "-o", "DIR/m.csv"},
       "korva90: merge-summaries: cannot read the summary \"DIR/none.csv\": No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run(args(c.args)), 1);
    const std::string e = errors_.str();
    const std::string want = args({c.error})[0];
    ASSERT_GE(e.size(), want.size()) << e;
    EXPECT_EQ(e.substr(e.size() - want.size()), want);
  }
  EXPECT_TRUE(fs::is_character_file("/dev/full"));  // written directly, never replaced
}

// An @list written with a byte-order mark (and CR line ends) names its files.
TEST_F(OutputPlanRun, ListFileWithAByteOrderMark) {
  write("list.txt", "\xEF\xBB\xBF" + file("in/list.csv") + "\r\n");
  EXPECT_EQ(run({"index", "@" + file("list.txt"), "--no-recheck"}), 0) << errors_.str();
  EXPECT_NE(screen_.str().find(file("in/list.csv") + ": CUBIC"), std::string::npos);
}

SummaryRow row_of(const std::string& file) {
  SummaryRow r;
  r.file = file;
  r.problem = 1;
  r.status = kNoCell;
  return r;
}

// A series stopped before its end: the rows of the files that finished are
// in NAME.part (the header first), the old summary is untouched until the
// end renames NAME.tmp, with the rows in input order, over it.
TEST_F(OutputPlanRun, SummaryOfASeriesThatIsStopped) {
  const std::string name = file("s.csv");
  write("s.csv", "old\n");
  const std::string header = summary_header(SummaryFormat::Csv) + "\n";
  {
    SummaryFile stopped(name);
    ASSERT_EQ(stopped.open(), "");
    EXPECT_EQ(slurp(name + ".part"), header);
    stopped.finished({row_of("b.xy")});  // b finished first
    EXPECT_EQ(slurp(name + ".part"), header + summary_line(row_of("b.xy"), SummaryFormat::Csv) + "\n");
    EXPECT_EQ(slurp(name), "old\n");
    // Destroyed without close: the process ended here.
  }
  EXPECT_EQ(slurp(name), "old\n");
  EXPECT_EQ(run({"merge-summaries", name + ".part", "-o", file("m.csv")}), 0) << errors_.str();
  EXPECT_EQ(slurp(file("m.csv")), header + summary_line(row_of("b.xy"), SummaryFormat::Csv) + "\n");

  SummaryFile whole(name);
  ASSERT_EQ(whole.open(), "");
  whole.finished({row_of("b.xy")});
  whole.finished({row_of("a.xy")});
  whole.in_order({row_of("a.xy")});
  whole.in_order({row_of("b.xy")});
  EXPECT_EQ(slurp(name), "old\n");
  ASSERT_EQ(whole.close(), "");
  EXPECT_EQ(slurp(name), header + summary_line(row_of("a.xy"), SummaryFormat::Csv) + "\n" +
                             summary_line(row_of("b.xy"), SummaryFormat::Csv) + "\n");
  EXPECT_FALSE(fs::exists(name + ".part"));
  EXPECT_FALSE(fs::exists(name + ".tmp"));
}

}  // namespace
}  // namespace korva
