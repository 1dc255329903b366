// Reproducers found by fuzzing and by hand tests of the index options, the
// result files and --reduce: each command ends with its status and message,
// names the option rather than a line of the generated input, and leaves no
// file it was not asked for.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../cli/run_fixture.hpp"

namespace korva {
namespace {

// Case tables write paths with short markers, because the real folders are known only from the
// build setting and the fixture's dir_. Whatever reaches the program or the file system has to go
// through expand first.
class OptionReproducers : public ProgramRun {
 protected:
  // FIX/ names the fixture folder, DIR/ the test's scratch folder.
  std::string expand(std::string s) const {
    const std::pair<std::string, std::string> subst[] = {
        {"FIX/", std::string(KORVA_TEST_DATA) + "/fuzz/index/"}, {"DIR/", dir_.string() + "/"}};
    for (const auto& [from, to] : subst) {
      // The search resumes behind the inserted text, so a folder name that itself contains the
      // marker is not expanded again, which would never end. Text without a marker comes back
      // unchanged, and DIR/ alone becomes the scratch folder with its closing slash, as the stem
      // case needs.
      for (auto at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    }
    return s;
  }
  // Takes the name with its marker, as the tables hold it.
  bool exists(const std::string& name) const { return std::filesystem::exists(expand(name)); }
};

// The cases share one scratch folder, so a file left by one case is still there for the next.
// DIR/o.lis must be absent in more than one case, so a new case that succeeds with the stem DIR/o
// would make later ones fail.
TEST_F(OptionReproducers, EachEndsAsExpected) {
  const std::string peaks = "FIX/option_refused_by_card_reader.xy";
  const std::string failed = "FIX/failed_run_leaves_empty_result_files.xy";
  // The message is looked for as a part of the stream, so a case may give just the telling end of
  // it. Empty file lists check nothing.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string message;                // in the error stream (status 1) or the screen (status 0)
    std::vector<std::string> present;   // files the run leaves
    std::vector<std::string> absent;    // files it must not leave
  };
  // The skewed --reduce cells can be checked by hand: with b=8, c=60 and alpha=10, c reaches
  // 59.088 along b, and taking off 7b leaves 3.088 beside the height 10.419, so c'=10.867. With
  // c=100 and alpha=20 it takes 12b: 93.969-96=-2.031 beside 34.202 gives 34.262. In the exact
  // arithmetic case alpha and beta differ by 0.000173 degrees, more than gamma, so no three axes
  // make these angles. Edges of 1e13 multiply to 1e39, above the largest float of about 3.4e38.
  const std::vector<Case> cases = {
      {"wavelength out of range",
       {"index", peaks, "-o", "DIR/o", "--wave", "20"},
       1,
       "korva90: index: --wave \"20\": expected a wavelength from 0.1 to 10 A\n",
       {},
       {"DIR/o.lis"}},
      {"wavelength below single precision",
       {"index", peaks, "-o", "DIR/o", "--wave=0.00000000000000000000000000000000000000001"},
       1,
       "expected a wavelength from 0.1 to 10 A\n",
       {},
       {"DIR/o.lis"}},
      {"density without molar weight",
       {"index", peaks, "-o", "DIR/o", "--card", "DENS=2.5"},
       1,
       "korva90: index: --card \"DENS=2.5\": DENS is given, so MOLW must be given as a positive "
       "molar weight\n",
       {},
       {}},
      {"integer beyond the card reader's limit",
       {"index", peaks, "-o", "DIR/o", "--card", "RECHECK=99999999999"},
       1,
       "korva90: index: --card \"RECHECK=99999999999\": the value of RECHECK is beyond what the "
       "keyword card can hold (whole numbers up to 2147483647)\n",
       {},
       {}},
      {"negative USE on a --card",
       {"index", peaks, "-o", "DIR/o", "--card", "USE=-5"},
       1,
       "korva90: index: --card \"USE=-5\": USE=-5 is outside its range 0 to 20\n",
       {},
       {}},
      {"negative USE in a classic input",
       {"FIX/use_negative.dat", "DIR/f.lis", "DIR/s.short"},
       1,
       "use_negative.dat:34: USE=-5 is outside its range 0 to 20\n",
       {},
       {}},
      {"a run that fails before it starts leaves no result files",
       {"index", failed, "--json", "DIR/new.json", "--plot", "DIR/new.svg", "-o", "DIR/missing/x"},
       1,
       "cannot open full listing \"DIR/missing/x.lis\": No such file or directory\n",
       {},
       {"DIR/new.json", "DIR/new.svg"}},
      {"an input file that cannot be written says why",
       {"index", failed, "-o", "DIR/o", "--write-input", "DIR/missing/in.dat"},
       1,
       "korva90: cannot write the input file \"DIR/missing/in.dat\": No such file or directory\n",
       {},
       {"DIR/o.lis"}},
      {"a stem naming a folder gets the peak list's stem",
       {"index", "FIX/stem_ending_in_slash.xy", "--no-recheck", "-o", "DIR/"},
       0,
       "SUCCESSFUL END OF KORVA90\n",
       {"DIR/stem_ending_in_slash.lis", "DIR/stem_ending_in_slash.short"},
       {"DIR/.lis", "DIR/.short"}},
      {"a cell skewed beyond the restarts reduces (c' = c - 7b)",
       {"--reduce", "5", "8", "60", "10", "90", "90"},
       0,
       "       *** REDUCED-CELL *** \n"
       "      A=  5.00000 B=  8.00000 C= 10.86703\n"
       "      ALFA=106.5114 BETA= 90.0000 GAMMA= 90.0000\n",
       {},
       {}},
      {"a cell skewed further still",
       {"--reduce", "5", "8", "100", "20", "90", "90"},
       0,
       "      A=  5.00000 B=  8.00000 C= 34.26226\n",
       {},
       {}},
      {"no volume after the reduction's sign normalisation",
       {"--reduce", "1", "1", "1", "0.001", "90", "90"},
       1,
       "korva90: --reduce: the angles 0.001 90 90 make no cell (no positive volume)\n",
       {},
       {}},
      {"no volume in exact arithmetic",
       {"--reduce", "1.27548182", "0.00271834061", "0.746446073", "0.746893227", "0.747066438",
        "6.30269115e-10"},
       1,
       "make no cell (no positive volume)\n",
       {},
       {}},
      {"edge below single precision's range",
       {"--reduce", "1e-30", "1", "1", "90", "90", "90"},
       1,
       "korva90: --reduce: edge a must lie between 0.001 and 200 A, got 1e-30\n",
       {},
       {}},
      {"edges whose volume overflows",
       {"--reduce", "1e13", "1e13", "1e13", "90", "90", "90"},
       1,
       "korva90: --reduce: edge a must lie between 0.001 and 200 A, got 1e13\n",
       {},
       {}},
      {"edge below the normal floats",
       {"--reduce", "1e-40", "1", "1", "90", "90", "90"},
       1,
       "korva90: --reduce: edge a must lie between 0.001 and 200 A, got 1e-40\n",
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(expand(a));
    EXPECT_EQ(run(args), c.status);
    const std::string err = errors_.str();
    // The conditional yields a temporary string on either branch, and binding it to the const
    // reference keeps it alive to the end of the loop body.
    const std::string& where = c.status == 0 ? screen_.str() : err;
    // Messages can quote paths, so they need the same expansion as the arguments.
    EXPECT_NE(where.find(expand(c.message)), std::string::npos) << where;
    EXPECT_EQ(err.find("(as input file)"), std::string::npos) << err;
    // A refused command prints exactly one line; the substring search above would not notice
    // further ones.
    if (c.status == 1) EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    for (const std::string& f : c.present) EXPECT_TRUE(exists(f)) << f;
    for (const std::string& f : c.absent) EXPECT_FALSE(exists(f)) << f;
  }
}

}  // namespace
}  // namespace korva
