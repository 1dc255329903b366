/*
 * Runs run_program inside the test process on scratch files and checks its status, screen, error
 * stream and listings. A test writes its input with write(), then passes the file names either
 * through typed(), as answers to the prompts, or through with_args(), as command arguments. Both
 * clear screen_ and errors_ before the run, so a check sees the latest run alone. Listings are
 * read back from disk with slurp() and searched as plain text.
 */
#include "driver/program.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace korva {
namespace {

namespace fs = std::filesystem;

// A path that cannot be opened gives an empty string instead of an error, so a check that some
// text is absent also holds when the file does not exist.
std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The search resumes one character after the start of each match, so overlapping matches count
// separately: "aa" is found twice in "aaa".
int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process number and test name together keep tests that run in parallel processes out of each
    // other's files.
    dir_ = fs::temp_directory_path() /
           ("korva_program_" + std::to_string(::getpid()) + "_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A killed run may have left a directory of the same name; its old listings must not satisfy a
    // check here.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path file(const std::string& name) const { return dir_ / name; }
  void write(const std::string& name, const std::string& text) const {
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // program opens the file.
    std::ofstream(file(name)) << text;
  }

  // Runs the program with the names typed at the prompts.
  int typed(const std::string& keyboard_text) {
    std::istringstream keyboard(keyboard_text);
    // The streams are members and outlive a run, so the text of an earlier call in the same test
    // is dropped first.
    screen_.str("");
    errors_.str("");
    // With the program name alone, run_program takes the three file names from the keyboard
    // stream.
    const char* argv[] = {"korva90"};
    return run_program(1, argv, keyboard, screen_, errors_);
  }
  // Runs the program with the names as arguments.
  int with_args(const std::vector<std::string>& args) {
    std::vector<const char*> argv = {"korva90"};
    // The pointers refer to the strings in args, which the caller keeps alive until run_program
    // returns. No null pointer closes the array; its length goes in as the count.
    for (const auto& a : args) argv.push_back(a.c_str());
    std::istringstream keyboard;
    screen_.str("");
    errors_.str("");
    return run_program(static_cast<int>(argv.size()), argv.data(), keyboard, screen_, errors_);
  }

  fs::path dir_;
  std::ostringstream screen_, errors_;
};

// A small problem in sin2(theta) that the trial phases may or may not solve;
// these tests look only at the driver's own lines.
std::string small_problem(const std::string& cards) {
  // The text has 11 lines: the title, eight observed lines on 2 to 9, the zero line on 10 and the
  // cards on 11. Tests that expect a line number in a message depend on this layout.
  std::string text = "SMALL TEST\n";
  const char* values[] = {".011", ".023", ".035", ".052", ".064", ".077", ".093", ".105"};
  int n = 0;
  for (const char* v : values) {
    char buf[64];
    // The value is right-aligned in columns 1-16 and its number starts in column 20, the layout of
    // an observed line.
    std::snprintf(buf, sizeof buf, "%16s   %-4d\n", v, ++n);
    text += buf;
  }
  return text + "        0.000000\n" + cards + "\n";
}

TEST_F(Program, BannerPromptsAndEndMessage) {
  write("in.dat", small_problem("END*"));
  // The blanks typed after full.lis test the trimming of names; the checks below look for the file
  // without them.
  const int rc = typed(file("in.dat").string() + "\n" + file("full.lis").string() + "   \n" +
                       file("short.lis").string() + "\n");
  EXPECT_EQ(rc, 0) << errors_.str();
  const std::string screen = screen_.str();
  // Searching backwards from position 0 can match only at the start, so this compares a prefix.
  // The three prompts stand on one line because typed answers are not echoed to the screen stream.
  EXPECT_EQ(screen.rfind(" DAVRIN\"S KORVA90\n          FOR VAX/VMS SYSTEMS\n"
                         "          ORIGINAL VERSION   JAN 31,1990\n"
                         "          NORDAL VERSION    MAR 9, 1990\n"
                         " INPUT FILE :  OUTPUT FILE : CONDENSED OUTPUT FILE :",
                         0),
            0u)
      << screen;
  // The closing message is 26 characters long with its newline, so nothing may follow it.
  EXPECT_EQ(screen.substr(screen.size() - 26), "SUCCESSFUL END OF KORVA90\n");
  // Trailing blanks are not part of a name.
  EXPECT_TRUE(fs::exists(file("full.lis")));
  const std::string full = slurp(file("full.lis"));
  EXPECT_EQ(count(full, " USED CPU-TIME=       .00 SEC.\n"), 1);
  EXPECT_EQ(count(slurp(file("short.lis")), " USED CPU-TIME=       .00 SEC.\n"), 1);
}

TEST_F(Program, MissingInputFileStopsTheDialogue) {
  const int rc = typed(file("nothere.dat").string() + "\nfull.lis\nshort.lis\n");
  EXPECT_EQ(rc, 1);
  EXPECT_NE(screen_.str().find("  OPEN ERROR ON KORVA INPUT DATA FILE \n"), std::string::npos);
  // This one search covers both later prompts, since "CONDENSED OUTPUT FILE" contains the same
  // words. The two remaining names are waiting on the keyboard, so their prompts are missing
  // because the dialogue stopped, not for lack of input.
  EXPECT_EQ(screen_.str().find("OUTPUT FILE"), std::string::npos);
  EXPECT_EQ(screen_.str().find("SUCCESSFUL END"), std::string::npos);
  EXPECT_NE(errors_.str().find("nothere.dat"), std::string::npos);
}

TEST_F(Program, ListingsThatCannotBeCreated) {
  write("in.dat", small_problem("END*"));
  // The parent directories do not exist, so the full listing cannot be opened.
  int rc = with_args({file("in.dat").string(), file("no/such/dir/full.lis").string(), file("s.lis").string()});
  EXPECT_EQ(rc, 1);
  EXPECT_NE(screen_.str().find("  OPEN ERROR ON PRINTER OUTPUT FILE \n"), std::string::npos);
  // Here the full listing can be opened, which lets the run get as far as the condensed one; that
  // name is an existing directory and fails.
  rc = with_args({file("in.dat").string(), file("full.lis").string(), dir_.string()});
  EXPECT_EQ(rc, 1);
  EXPECT_NE(screen_.str().find("  OPEN ERROR ON CONDENSED OUTPUT FILE \n"), std::string::npos);
  EXPECT_EQ(screen_.str().find("SUCCESSFUL END"), std::string::npos);
}

TEST_F(Program, RefusesToWriteOverTheInputOrOneListingTwice) {
  const std::string problem = small_problem("END*");
  write("in.dat", problem);
  // The link gives the input a second name, so comparing the names as text would not detect that
  // they are one file.
  fs::create_symlink(file("in.dat"), file("alias.dat"));
  struct Case {
    std::string full, condensed, message;
  };
  // The first two cases aim the full listing at the input, directly and through the link. The
  // third does so with the condensed listing, and the fourth names the full listing again with a
  // "." step in its path.
  const Case cases[] = {
      {file("in.dat").string(), file("s.lis").string(), "  OPEN ERROR ON PRINTER OUTPUT FILE "},
      {file("alias.dat").string(), file("s.lis").string(), "  OPEN ERROR ON PRINTER OUTPUT FILE "},
      {file("f.lis").string(), file("in.dat").string(), "  OPEN ERROR ON CONDENSED OUTPUT FILE "},
      {file("f.lis").string(), (dir_ / "." / "f.lis").string(), "  OPEN ERROR ON CONDENSED OUTPUT FILE "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(with_args({file("in.dat").string(), c.full, c.condensed}), 1) << c.full << " " << c.condensed;
    EXPECT_NE(screen_.str().find(c.message), std::string::npos) << c.full << " " << c.condensed;
    EXPECT_NE(errors_.str().find("refusing"), std::string::npos);
    // Opening the input for writing would already empty it, so the refusal has to come before
    // that; comparing the whole text shows that it did.
    EXPECT_EQ(slurp(file("in.dat")), problem);
  }
}

TEST_F(Program, ExistingListingIsWrittenOverAndLongNamesAreUsedWhole) {
  write("in.dat", small_problem("END*"));
  // Two names that agree in their first 40 characters.
  const std::string stem(44, 'x');
  const fs::path full = file(stem + "_full.lis");
  const fs::path other = file(stem + "_other.lis");
  // The old text must be gone and the version line must be the first thing in the file, which
  // rules out appending to it.
  write(stem + "_full.lis", "OLD CONTENT\n");
  EXPECT_EQ(with_args({file("in.dat").string(), full.string(), other.string()}), 0) << errors_.str();
  const std::string text = slurp(full);
  EXPECT_EQ(text.find("OLD CONTENT"), std::string::npos);
  EXPECT_EQ(text.rfind("  VERSION JANUARY 1990 \n", 0), 0u);
  EXPECT_EQ(slurp(other).rfind("  VERSION JANUARY 1990 \n", 0), 0u);
  // Arguments mean no prompts.
  EXPECT_EQ(screen_.str().find("INPUT FILE"), std::string::npos);
}

TEST_F(Program, ContinueReadsSeveralProblemsFromOneFile) {
  // CONTINUE=1 on the first card set makes the driver go on to another title line; the second set
  // leaves it out and so ends the run.
  write("in.dat", small_problem("CONTINUE=1, END*") + small_problem("MERIT=20,END*"));
  EXPECT_EQ(with_args({file("in.dat").string(), file("f.lis").string(), file("s.lis").string()}), 0)
      << errors_.str();
  const std::string full = slurp(file("f.lis"));
  EXPECT_EQ(count(full, "  VERSION JANUARY 1990 \n"), 2);
  EXPECT_EQ(count(full, " NUMBER OF CELLS WITH "), 2);
  EXPECT_EQ(count(full, " FIGURE OF MERIT REQUIRED=   20\n"), 1);
  // The time line belongs to the run and not to a problem, so two problems still give one.
  EXPECT_EQ(count(full, " USED CPU-TIME="), 1);
  // The summary of the first problem comes before the second problem starts.
  EXPECT_LT(full.find(" NUMBER OF CELLS WITH "), full.find(" FIGURE OF MERIT REQUIRED=   20"));
  EXPECT_EQ(count(screen_.str(), "SUCCESSFUL END OF KORVA90"), 1);
  // The summary goes to the full listing only.
  EXPECT_EQ(count(slurp(file("s.lis")), " NUMBER OF CELLS WITH "), 0);
}

TEST_F(Program, FatalInputErrorsEndWithStatusOne) {
  struct Case {
    std::string input, error;
  };
  const Case cases[] = {
      {small_problem("CHOICE=3,FOO=1,END*"), "in.dat:11: invalid keyword card"},
      {small_problem("CONTINUE=1,END*"), "in.dat:12: end of file where the title line"},
      {"TITLE\n         .010000\n", "in.dat:3: end of file inside the list"},
  };
  for (const Case& c : cases) {
    write("in.dat", c.input);
    EXPECT_EQ(with_args({file("in.dat").string(), file("f.lis").string(), file("s.lis").string()}), 1);
    EXPECT_NE(errors_.str().find(c.error), std::string::npos) << errors_.str();
    EXPECT_EQ(screen_.str().find("SUCCESSFUL END"), std::string::npos);
    // A fatal error leaves the problem loop before its closing time line is written.
    EXPECT_EQ(slurp(file("f.lis")).find("USED CPU-TIME"), std::string::npos);
  }
}

TEST_F(Program, EveryTrialSequenceComesToAnEnd) {
  struct Case {
    const char* cards;
    const char* last_trial_line;  // in the full listing
  };
  // A triclinic pattern: only the triclinic trials fit it, the other groups
  // run through and end without a cell.
  std::string pattern = slurp(std::string(KORVA_TEST_DATA) + "/dev_002.dat");
  // Cuts off the file's own cards from CHOICE=3 on, keeping title, observed lines and zero line,
  // so that each case can add its own card set.
  pattern = pattern.substr(0, pattern.rfind("CHOICE=3"));
  const Case cases[] = {
      {"CHOICE=3,TRIC=1,END*", " END OF TRICLINIC DOMINANT ZONE TEST "},
      {"CHOICE=3,VOL=-2000.,END*", " END OF TRICLINIC DOMINANT ZONE TEST "},
      {"CHOICE=3,MONO=130,END*", "  NO SOLUTION ACCEPTED.....THINK! "},
      {"CHOICE=3,MONO=-130,SHORT=0,MONOGAM=0,END*", "  NO SOLUTION ACCEPTED.....THINK! "},
      {"CHOICE=3,OMIT=1,END*", "  NO SOLUTION ACCEPTED.....THINK! "},
  };
  for (const Case& c : cases) {
    write("in.dat", pattern + c.cards + "\n");
    EXPECT_EQ(with_args({file("in.dat").string(), file("f.lis").string(), file("s.lis").string()}), 0)
        << c.cards << errors_.str();
    EXPECT_NE(screen_.str().find("SUCCESSFUL END OF KORVA90"), std::string::npos) << c.cards;
    // The newlines on both sides make this a match of a whole line. A trial sequence without a
    // solution is still a successful run with status 0.
    EXPECT_NE(slurp(file("f.lis")).find(std::string("\n") + c.last_trial_line + "\n"), std::string::npos)
        << c.cards;
  }
}

TEST_F(Program, HelpAndWrongArguments) {
  EXPECT_EQ(with_args({"--help"}), 0);
  EXPECT_NE(screen_.str().find("korva90 INPUT FULL CONDENSED"), std::string::npos);
  // Two names are neither the prompt mode nor a full set of three, so the run is refused and the
  // error stream points to --help.
  EXPECT_EQ(with_args({"a", "b"}), 1);
  EXPECT_NE(errors_.str().find("--help"), std::string::npos);
}

}  // namespace
}  // namespace korva
