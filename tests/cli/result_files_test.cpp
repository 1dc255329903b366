/*
 * Runs the program in the classic three-file form with and without --json and --plot, and checks
 * that asking for result files leaves the listings and the screen unchanged. Two tests do this by
 * running the same input twice, first plain into the a files and then with both options into the b
 * files, and comparing the pairs. The last test gives faulty options and expects a refusal before
 * anything is printed on the screen.
 */
#include "cli/result_files.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "run_fixture.hpp"

namespace korva {
namespace {

// Adds nothing to the base; it gives these tests a suite name of their own.
class ResultFilesRun : public ProgramRun {};

// Result files change nothing in the listings or on the screen of a classic
// run, on every bundled example.
TEST_F(ResultFilesRun, ClassicListingsAndScreenUnchanged) {
  for (const char* sample : {"y2o3_cubic", "two_problems"}) {
    SCOPED_TRACE(sample);
    const std::string in = std::string(KORVA_EXAMPLES) + "/" + sample + ".dat";
    ASSERT_EQ(run({in, file("a.lis"), file("a.short")}), 0);
    // Kept as a copy, because the next run puts its own output in screen_.
    const std::string screen = screen_.str();
    ASSERT_EQ(run({in, file("b.lis"), file("b.short"), "--json", file("b.json"), "--plot",
                   file("b.svg")}),
              0)
        << errors_.str();
    EXPECT_EQ(screen_.str(), screen);
    EXPECT_EQ(errors_.str(), "");
    EXPECT_EQ(slurp(file("b.lis")), slurp(file("a.lis")));
    EXPECT_EQ(slurp(file("b.short")), slurp(file("a.short")));
    // For the result files it is enough here that something was written; their content is not
    // compared.
    EXPECT_FALSE(slurp(file("b.json")).empty());
    EXPECT_FALSE(slurp(file("b.svg")).empty());
  }
}

// The same with the recheck on and off: the recheck's record for the JSON
// leaves the listings and the screen as they are.
TEST_F(ResultFilesRun, RecheckListingsAndScreenUnchanged) {
  struct Case {
    const char* sample;
    const char* cards;
  };
  const Case cases[] = {
      {"mcm_cdwo4", "MONO=130, RECHECK=1, "},        {"mcm_cdwo4", "MONO=130, RECHECK=0, "},
      {"mcm_y2o3", "MONO=130, RECHECK=1, JOBS=2, "}, {"mcm_benactyzine_hcl", "RECHECK=1, "},
      {"dev_011", "MONO=130, RECHECK=1, "},          {"dev_001", "RECHECK=1, "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sample) + ": " + c.cards);
    std::string text = slurp(std::string(KORVA_TEST_DATA) + "/" + c.sample + ".dat");
    // The keywords go in front of the last END*, so only the last card of the input gets them, and
    // their closing comma separates them from what follows: "END*" becomes "RECHECK=1, END*". A
    // sample without END* would make insert throw, since rfind then returns npos.
    text.insert(text.rfind("END*"), c.cards);
    write("in.dat", text);
    ASSERT_EQ(run({file("in.dat"), file("a.lis"), file("a.short")}), 0) << errors_.str();
    const std::string screen = screen_.str();
    ASSERT_EQ(run({file("in.dat"), file("b.lis"), file("b.short"), "--json", file("b.json"),
                   "--plot", file("b.svg")}),
              0)
        << errors_.str();
    // The recheck's progress lines come in run order.
    EXPECT_EQ(screen_.str(), screen);
    EXPECT_EQ(slurp(file("b.lis")), slurp(file("a.lis")));
    EXPECT_EQ(slurp(file("b.short")), slurp(file("a.short")));
  }
}

TEST_F(ResultFilesRun, ClassicOptionErrors) {
  // A scratch copy stands in for the example, because one case below names the input itself as the
  // JSON file.
  write("in.dat", slurp(std::string(KORVA_EXAMPLES) + "/y2o3_cubic.dat"));
  const std::string in = file("in.dat");
  struct Case {
    std::vector<std::string> extra;
    std::string message;
  };
  // The clash cases cover the input, a listing that the same command would write, and one name for
  // both result files. The listing case is refused by name alone, as no run has created f.lis yet.
  const std::vector<Case> cases = {
      {{"--json"}, "korva90: --json needs a file name (see korva90 --help)\n"},
      {{"--svg", "x"}, "korva90: unknown option \"--svg\" (see korva90 --help)\n"},
      {{"--json", "a", "--json", "b"}, "korva90: --json is given twice (see korva90 --help)\n"},
      {{"--json", in}, "korva90: refusing to write the JSON file over \"" + in + "\"\n"},
      {{"--plot", file("f.lis")},
       "korva90: refusing to write the plot over \"" + file("f.lis") + "\"\n"},
      {{"--json", file("r"), "--plot", file("r")},
       "korva90: the JSON file and the plot must be two different files\n"},
      {{"--plot", dir_.string()},
       "korva90: cannot write the plot \"" + dir_.string() + "\": it is a directory\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {in, file("f.lis"), file("s.lis")};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    EXPECT_EQ(run(args), 1);
    // The whole stream is compared, so any additional line fails the case.
    EXPECT_EQ(errors_.str(), c.message);
    EXPECT_EQ(screen_.str(), "");  // refused before the run starts
  }
  // After all the refusals the input must still hold its original text, also after being named as
  // the JSON file.
  EXPECT_EQ(slurp(in), slurp(std::string(KORVA_EXAMPLES) + "/y2o3_cubic.dat"));
  // Two arguments stay an error of the classic form.
  EXPECT_EQ(run({in, file("f.lis")}), 1);
  EXPECT_NE(errors_.str().find("expected no arguments or the three file names"), std::string::npos);
}

}  // namespace
}  // namespace korva
