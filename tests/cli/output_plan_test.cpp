/*
 * Checks how a run's output files are named and when a set of names is refused, before any pattern
 * is indexed. Options go into one_input_outputs or series_file_outputs, which give a FileOutputs
 * with one name per kind of output; one_input_problem and series_problem then judge those names
 * and answer with a message, or an empty string when there is nothing to object to. The naming
 * tests work on path text alone and touch no file. The refusal tests run in a scratch folder,
 * because links and missing folders only mean something on a real disk.
 */
#include "cli/output_plan.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace korva {
namespace {

namespace fs = std::filesystem;

// A stem that is shared, ignoring case, first takes its extension; if that still leaves equals,
// they are numbered from 1, skipping numbers in use. With a/x.csv, b/x.csv and x_csv_1.dat, the
// first two both become x_csv, the third already owns x_csv_1, so they end as x_csv_2 and x_csv_3.
TEST(OutputPlan, UniqueStemsFromInputNames) {
  struct Case {
    const char* what;
    std::vector<std::string> inputs;
    std::vector<std::string> stems;
  };
  const Case cases[] = {
      {"distinct names stay", {"a/x.csv", "b/y.dat"}, {"x", "y"}},
      {"same stem, other extensions", {"x.csv", "x.xy", "y.dat"}, {"x_csv", "x_xy", "y"}},
      {"same name in two folders", {"a/x.csv", "b/x.csv"}, {"x_csv_1", "x_csv_2"}},
      {"case does not make names differ", {"X.csv", "x.dat"}, {"X_csv", "x_dat"}},
      {"a numbered name already taken",
       {"a/x.csv", "b/x.csv", "x_csv_1.dat"},
       {"x_csv_2", "x_csv_3", "x_csv_1"}},
      {"the same file twice", {"x.csv", "x.csv"}, {"x_csv_1", "x_csv_2"}},
      {"no stem", {".csv"}, {".csv"}},
  };
  for (const Case& c : cases) EXPECT_EQ(unique_stems(c.inputs), c.stems) << c.what;
}

// One input and a file of a series are named by the same table: the
// listings from the stem, each result option as a file or a folder.
TEST(OutputPlan, NamesForOneInputAndForASeries) {
  struct Case {
    const char* what;
    bool series;
    // Filled by position, in another order than names below: listings, JSON, plot, peak table,
    // written input, summary, page, CIF. So "j/" stands second here while j/run.json is fifth
    // among the names.
    OutputOptions options;
    std::vector<std::string> names;  // peak table, full, condensed, input, JSON, plot, page, CIF
  };
  // A trailing slash makes an option a folder, and the file in it takes the stem; without the
  // slash a result name is used as given. For the listings of one input, a value without a slash
  // is itself the stem: "o/run" gives o/run.lis and also renames the results put into folders,
  // such as j/run.json.
  const Case cases[] = {
      {"one input, beside it", false, {}, {"", "d/x.lis", "d/x.short", "", "", "", "", ""}},
      {"one input, a stem", false, {"o/run"}, {"", "o/run.lis", "o/run.short", "", "", "", "", ""}},
      {"one input, folders take the stem's name",
       false,
       {"o/run", "j/", "p/", "t/", "w/", "", "h/", "c/"},
       {"t/run.csv", "o/run.lis", "o/run.short", "w/run.dat", "j/run.json", "p/run.svg", "h/run.html",
        "c/run.cif"}},
      {"one input, -o names a folder", false, {"out/"}, {"", "out/x.lis", "out/x.short", "", "", "", "", ""}},
      {"one input, file names as given",
       false,
       {"", "r.json", "r.svg", "t.csv", "w.dat"},
       {"t.csv", "d/x.lis", "d/x.short", "w.dat", "r.json", "r.svg", "", ""}},
      {"series, beside the input", true, {}, {"", "d/x_csv.lis", "d/x_csv.short", "", "", "", "", ""}},
      {"series, folders",
       true,
       {"out/", "j/", "one.svg", "t/", "w/"},
       {"t/x_csv.csv", "out/x_csv.lis", "out/x_csv.short", "w/x_csv.dat", "j/x_csv.json",
        "one.svg", "", ""}},
  };
  for (const Case& c : cases) {
    // A series is handed its stem, since only the whole list of inputs can show which stems clash;
    // a single input derives its own from the path.
    const FileOutputs f = c.series ? series_file_outputs("d/x.csv", "x_csv", c.options)
                                   : one_input_outputs("d/x.csv", c.options);
    EXPECT_EQ(std::vector<std::string>(f.names.begin(), f.names.end()), c.names) << c.what;
    // In a series the peak table's name counts only if the input turns out to be a profile, so the
    // flag is set there; a single input has that answer passed to one_input_problem instead.
    EXPECT_EQ(f.peak_table_if_profile, c.series) << c.what;
  }
  // index.html is a series' index page: an input named "index" takes
  // index_EXT.html (and, without an extension, index_file.html).
  OutputOptions pages;
  // The reserved name is matched whole and without regard to case: INDEX has to give way, while
  // "indexes" keeps its name.
  pages.page = "h/";
  EXPECT_EQ(series_file_outputs("d/index.csv", "index", pages)[Output::Page], "h/index_csv.html");
  EXPECT_EQ(one_input_outputs("d/INDEX", pages)[Output::Page], "h/INDEX_file.html");
  EXPECT_EQ(series_file_outputs("d/indexes.xy", "indexes", pages)[Output::Page], "h/indexes.html");
  EXPECT_EQ(series_index_name(pages), "h/index.html");
  pages.page = "one.html";
  // With a single page file there is no folder to hold an index, and the empty name says so.
  EXPECT_EQ(series_index_name(pages), "");
}

class OutputChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number and the test name keep tests that run at the same time out of each
    // other's folder.
    dir_ = fs::temp_directory_path() /
           ("korva_plan_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier process with the same number may have left; a folder that does not
    // exist is no error here.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "in");
    // The unnamed stream closes at the end of the statement, so the file is complete before a test
    // looks at it.
    std::ofstream(path("in/x.xy")) << "1\n";
    std::ofstream(path("in/y.csv")) << "1\n";
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Keeps a trailing slash, which the plan needs to tell a folder from a file.
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

// One rule for "the same file": the same path once made absolute and
// normal (the file need not exist), or another name of an existing file.
TEST_F(OutputChecks, OneInputRefusesAnOutputThatIsTheInputOrAnotherOutput) {
  // The path text of these two names differs from x.xy even when normalised, so only a comparison
  // of the files on disk can catch them.
  fs::create_hard_link(path("in/x.xy"), path("in/hard.xy"));
  fs::create_symlink(path("in/x.xy"), path("in/link.xy"));
  struct Case {
    const char* what;
    Output kind;
    std::string name;
    bool profile;
    std::string problem;
  };
  // Messages are expected with these plain spellings. The folder in/sub is never made, so
  // in/sub/../x.lis can match x.lis only by normalising the text.
  const std::string x = path("in/x.xy"), lis = path("in/x.lis");
  const Case cases[] = {
      {"peak table over the profile", Output::PeakTable, path("in/./x.xy"), true,
       "refusing to write the peak table over the profile \"" + x + "\""},
      {"through a hard link", Output::Json, path("in/hard.xy"), true,
       "refusing to write the JSON file over the profile \"" + x + "\""},
      {"through a symbolic link", Output::WrittenInput, path("in/link.xy"), true,
       "refusing to write the input file over the profile \"" + x + "\""},
      {"peak table and listing (not yet written)", Output::PeakTable, path("in/sub/../x.lis"), true,
       "the peak table and the full listing would be the same file \"" + lis + "\""},
      {"a peak list writes no peak table", Output::PeakTable, path("in/x.lis"), false, ""},
      {"plot and listing", Output::Plot, path("in/x.short"), false,
       "the condensed listing and the plot would be the same file \"" + path("in/x.short") + "\""},
  };
  for (const Case& c : cases) {
    // Empty options put the listings beside the input, as in/x.lis and in/x.short; changing one
    // name afterwards leaves a single possible cause for each refusal.
    FileOutputs f = one_input_outputs(x, {});
    f[c.kind] = c.name;
    EXPECT_EQ(one_input_problem(f, c.profile ? "profile" : "peak list", c.profile), c.problem)
        << c.what;
  }
  FileOutputs f = one_input_outputs(x, {});
  // The folder "none" does not exist, so no file can be created in it, and the system's own error
  // text must close the message.
  f[Output::Plot] = path("none/p.svg");
  EXPECT_EQ(unwritable_result(f),
            "cannot write the plot \"" + path("none/p.svg") + "\": No such file or directory");
}

TEST_F(OutputChecks, SeriesRefusesBeforeAnyFileRuns) {
  const std::vector<std::string> inputs = {path("in/x.xy"), path("in/y.csv")};
  // Makes the folder itself an input of the series. --peaks into it would also put the table of y
  // on in/y.csv, yet the message expected below is the one about the folder.
  const std::vector<std::string> folders = {path("in"), path("in")};
  struct Case {
    const char* what;
    OutputOptions options;
    std::string problem;  // its start
  };
  // In the index page case, "h/" as page folder yields h/index.html, the very name given to the
  // summary. In the last case JSON and listings share o/ without harm, because x.json and x.lis
  // differ by extension.
  const Case cases[] = {
      {"folders elsewhere", {path("o/"), path("j/"), "", path("t/"), path("w/"), path("s.csv")}, ""},
      {"--peaks names one file", {"", "", "", path("t.csv")}, "--peaks \"" + path("t.csv") + "\" names one file"},
      {"--peaks into the input folder", {"", "", "", path("in") + "/"},
       "--peaks \"" + path("in") + "/\": the folder \"" + path("in") + "\" is an input of the series"},
      {"--write-input into the input folder, another name of it",
       {"", "", "", "", path("in/../in/")},
       "--write-input \"" + path("in/../in/") + "\": the folder"},
      {"the summary over an input", {"", "", "", "", "", path("in/y.csv")},
       "refusing to write the summary \"" + path("in/y.csv") + "\" over the input"},
      {"--html names one page", {"", "", "", "", "", "", path("p.html")},
       "--html \"" + path("p.html") + "\" names one file"},
      {"the summary as the index page", {"", "", "", "", "", path("h/index.html"), path("h/")},
       "the summary and the index page would be the same file"},
      {"a JSON folder holding the listings",
       {path("o/"), path("o/"), "", "", "", ""},
       ""},
  };
  for (const Case& c : cases) {
    std::vector<FileOutputs> planned;
    OutputOptions o = c.options;
    planned.push_back(series_file_outputs(inputs[0], "x", o));
    planned.push_back(series_file_outputs(inputs[1], "y", o));
    const std::string p = series_problem(inputs, folders, planned, o);
    // An empty text is a prefix of everything, so the prefix test below would accept an unexpected
    // message; a plan without a problem needs this exact comparison.
    if (c.problem.empty()) {
      EXPECT_EQ(p, "") << c.what;
    } else {
      EXPECT_EQ(p.rfind(c.problem, 0), 0u) << c.what << ": " << p;
    }
  }
  // Outputs of two inputs that are one file, and the summary's own names.
  std::vector<FileOutputs> planned = {series_file_outputs(inputs[0], "x", {}),
                                      series_file_outputs(inputs[1], "y", {})};
  planned[1][Output::Json] = path("in/x.lis");
  EXPECT_EQ(series_problem(inputs, folders, planned, {}),
            "the full listing of \"" + inputs[0] + "\" and the JSON file of \"" + inputs[1] +
                "\" would be the same file \"" + path("in/x.lis") + "\"");
  // The summary claims the names it is written under before the rename.
  OutputOptions s;
  s.summary = path("s.csv");
  std::vector<FileOutputs> one = {series_file_outputs(inputs[0], "x", {})};
  // s.csv itself is free; the clash is with the temporary name alone, where the plot and the
  // unfinished summary would overwrite each other.
  one[0][Output::Plot] = path("s.csv.tmp");
  EXPECT_EQ(series_problem(inputs, folders, one, s),
            "the summary and the plot of \"" + inputs[0] + "\" would be the same file \"" +
                path("s.csv.tmp") + "\"");
  // A peak table named as its own input is left to the run, which writes it
  // only for a profile.
  one = {series_file_outputs(inputs[1], "y", {})};
  one[0][Output::PeakTable] = inputs[1];
  // No folders are passed, so the rule about input folders cannot be what decides this case.
  EXPECT_EQ(series_problem(inputs, {}, one, {}), "");
}

}  // namespace
}  // namespace korva
