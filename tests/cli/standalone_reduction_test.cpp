/*
 * Runs the program in-process with --reduce and compares its exit status, output and error text
 * with what is expected. A good cell is checked against REDUCT called directly on a captured
 * state, so the command and the listing must agree to the character. Cells that cannot be reduced
 * go through a table of arguments and exact messages. Both paths use run(), which supplies the
 * program name and an empty keyboard.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../state/captured_state.hpp"
#include "cli/program.hpp"
#include "reduce/cell_reduction.hpp"

namespace korva {
namespace {

// run() fills this by position. The two strings have the same type, so swapping them would still
// compile and would exchange output and errors in every check.
struct Outcome {
  int status;
  std::string out, errors;
};

// `args` holds only what follows the program name. It is taken by value, so inserting the name at
// the front leaves the caller's table row as it was.
Outcome run(std::vector<const char*> args) {
  args.insert(args.begin(), "korva90");
  std::istringstream keyboard;
  std::ostringstream out, errors;
  const int status = run_program(static_cast<int>(args.size()), args.data(), keyboard, out, errors);
  return {status, out.str(), errors.str()};
}

// The command prints the block REDUCT writes to a listing, once.
TEST(StandaloneReduction, PrintsTheReductionReport) {
  const Outcome o =
      run({"--reduce", "10.8668", "9.78489", "16.7679", "85.734", "33.6096", "69.5551"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.errors, "");
  test_support::CapturedState cap;
  int IOUT = cap.s.IOUT, LDAT = cap.s.LIN(12);
  // These repeat the argument strings as single-precision values. Both reports are compared as
  // text, so the command has to arrive at numbers that print alike.
  float a = 10.8668f, b = 9.78489f, c = 16.7679f, al = 85.734f, be = 33.6096f, ga = 69.5551f;
  REDUCT(cap.s, IOUT, LDAT, a, b, c, al, be, ga);
  EXPECT_EQ(o.out, cap.full.str());
  // Equality alone would also hold if both reports were wrong in the same way, so these two
  // fragments pin the actual result.
  EXPECT_NE(o.out.find("      REDUCED FORM NUMBER = 17 INT.TAB.1,SECT. 5.1\n"), std::string::npos);
  EXPECT_NE(o.out.find("\n      MONOCLINIC C\n"), std::string::npos);
}

// The rows also fix the order of the checks: the count of numbers, then whether each is a number,
// then its range, then the volume. So "inf" passes as a number and fails on range, while "nan" is
// already refused as a number.
TEST(StandaloneReduction, BadCellsGetOneLineAndStatusOne) {
  struct Case {
    std::vector<const char*> args;
    const char* message;
  };
  // Messages quote the argument as typed and name the first bad value: three edges of 1e13 blame
  // only a. Their product, 1e39, would exceed the largest float, about 3.4e38. Angles 10 10 100
  // are each in range, but 10 + 10 is less than 100, so the three faces cannot close.
  const Case cases[] = {
      {{"--reduce", "5", "6", "7", "90", "90"},
       "korva90: --reduce needs six numbers: a b c alpha beta gamma (edges in A, angles in "
       "degrees)\n"},
      {{"--reduce", "5", "6", "7", "90", "90", "90", "1"},
       "korva90: --reduce needs six numbers: a b c alpha beta gamma (edges in A, angles in "
       "degrees)\n"},
      {{"--reduce", "5", "6x", "7", "90", "90", "90"},
       "korva90: --reduce: b \"6x\" is not a number\n"},
      {{"--reduce", "5", "6", "7", "", "90", "90"},
       "korva90: --reduce: alpha \"\" is not a number\n"},
      {{"--reduce", "5", "6", "7", "90", "nan", "90"},
       "korva90: --reduce: beta \"nan\" is not a number\n"},
      {{"--reduce", "5", "6", "7", "90", "inf", "90"},
       "korva90: --reduce: angle beta must lie between 0 and 180 degrees, got inf\n"},
      {{"--reduce", "0", "6", "7", "90", "90", "90"},
       "korva90: --reduce: edge a must lie between 0.001 and 200 A, got 0\n"},
      // Edges beyond single precision are blamed on the edges, not the angles.
      {{"--reduce", "1e-30", "1", "1", "90", "90", "90"},
       "korva90: --reduce: edge a must lie between 0.001 and 200 A, got 1e-30\n"},
      {{"--reduce", "1e13", "1e13", "1e13", "90", "90", "90"},
       "korva90: --reduce: edge a must lie between 0.001 and 200 A, got 1e13\n"},
      {{"--reduce", "1", "1e-40", "1", "90", "90", "90"},
       "korva90: --reduce: edge b must lie between 0.001 and 200 A, got 1e-40\n"},
      {{"--reduce", "5", "6", "-7", "90", "90", "90"},
       "korva90: --reduce: edge c must lie between 0.001 and 200 A, got -7\n"},
      {{"--reduce", "5", "6", "7", "90", "90", "180"},
       "korva90: --reduce: angle gamma must lie between 0 and 180 degrees, got 180\n"},
      {{"--reduce", "5", "6", "7", "-90", "90", "90"},
       "korva90: --reduce: angle alpha must lie between 0 and 180 degrees, got -90\n"},
      {{"--reduce", "5", "6", "7", "10", "10", "100"},
       "korva90: --reduce: the angles 10 10 100 make no cell (no positive volume)\n"},
      // No volume once the reduction has normalised the signs (cos 0.001 = 1).
      {{"--reduce", "1", "1", "1", "0.001", "90", "90"},
       "korva90: --reduce: the angles 0.001 90 90 make no cell (no positive volume)\n"},
      // gamma near 0 with alpha and beta apart: no volume in exact arithmetic,
      // a tiny positive one after rounding.
      {{"--reduce", "1.27548182", "0.00271834061", "0.746446073", "0.746893227", "0.747066438",
        "6.30269115e-10"},
       "korva90: --reduce: the angles 0.746893227 0.747066438 6.30269115e-10 make no cell (no "
       "positive volume)\n"},
  };
  for (const auto& c : cases) {
    const Outcome o = run(c.args);
    EXPECT_EQ(o.status, 1) << c.message;
    EXPECT_EQ(o.errors, c.message);
    EXPECT_EQ(o.out, "") << c.message;
  }
}

TEST(StandaloneReduction, HelpShowsTheCommand) {
  const Outcome o = run({"--help"});
  EXPECT_NE(o.out.find("korva90 --reduce a b c alpha beta gamma\n"), std::string::npos);
}

}  // namespace
}  // namespace korva
