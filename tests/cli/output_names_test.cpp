/*
 * Checks how output names are made for one or several inputs: unique_stems gives each input its
 * own stem, output_paths and results_in_folders turn a stem into file paths, and output_clash
 * looks for outputs that would hit an input or each other. The tests create none of the files they
 * name.
 */
#include "cli/output_names.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korva {
namespace {

TEST(OutputNames, UniqueStemsFromInputNames) {
  struct Case {
    const char* what;
    std::vector<std::string> inputs;
    std::vector<std::string> stems;
  };
  // In the numbered case both x.csv files want x_csv, so they need numbers; the third input
  // already owns x_csv_1, so counting goes on with 2 and 3.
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

TEST(OutputNames, PathsBesideTheInputOrInFolders) {
  OutputOptions beside;
  OutputPaths p = output_paths("data/x.csv", "x_csv", beside);
  EXPECT_EQ(p.stem, "data/x_csv");
  EXPECT_TRUE(p.json.empty());

  // A closing slash marks a folder, which receives the stem plus the extension.
  OutputOptions folders{"out/", "json/", "one.svg", ""};
  p = output_paths("data/x.csv", "x", folders);
  EXPECT_EQ(p.stem, "out/x");
  EXPECT_EQ(p.json, "json/x.json");
  EXPECT_EQ(p.plot, "one.svg");  // a file name: a series of one file

  ResultFiles r{"res/", "pic/"};
  EXPECT_EQ(results_in_folders(r, "data/x").json, "res/x.json");
  EXPECT_EQ(results_in_folders(r, "data/x").plot, "pic/x.svg");
}

TEST(OutputNames, ClashesOfOutputsWithInputsAndEachOther) {
  const std::vector<std::string> inputs = {"/tmp/korva_clash/x.dat", "/tmp/korva_clash/y.csv"};
  OutputPaths a;
  a.stem = "/tmp/korva_clash/x";
  OutputPaths b;
  b.stem = "/tmp/korva_clash/y";
  // An empty text means no clash: the stem x stands for x.lis and x.short, which leave x.dat
  // alone.
  EXPECT_EQ(output_clash(inputs, {a, b}, "/tmp/korva_clash/s.csv"), "");
  b.write_input = "/tmp/korva_clash/x.dat";
  EXPECT_NE(output_clash(inputs, {a, b}, "").find("over the input"), std::string::npos);
  b.write_input.clear();
  // The path is spelled differently but names the listing of the first stem.
  b.json = "/tmp/korva_clash/./x.lis";
  EXPECT_NE(output_clash(inputs, {a, b}, "").find("the same file"), std::string::npos);
  EXPECT_NE(output_clash(inputs, {a}, "/tmp/korva_clash/x.short").find("the same file"),
            std::string::npos);
}

}  // namespace
}  // namespace korva
