/*
 * Runs PWINL on problem texts and checks the listings, the values it leaves in RunState and the
 * errors it throws. The path tested goes from title, observed lines and cards through conversion
 * to sin2(theta), adjustment by higher orders and removal of multiples to the limits derived for
 * the trials. InputRun holds the state and captured channels of one read. The error tests go
 * through error_of, except where the listings are checked as well.
 */
#include "input/input_reader.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "input/input_error.hpp"
#include "input_fixture.hpp"
#include "../cli/whole_run.hpp"

namespace korva {
namespace {

using test_support::has_line;
using test_support::InputRun;
using test_support::problem;

// Twelve sin2(theta) values of a cubic pattern; 0.080 is 4 x 0.020 and 0.090
// is 9 x 0.010, both among the first seven lines.
const std::vector<std::string> kCubic = {".010", ".020", ".030", ".050", ".060", ".080",
                                         ".090", ".100", ".110", ".120", ".130", ".140"};

TEST(InputReader, FullListingOfATypicalProblem) {
  InputRun run(problem(kCubic, "END*"));
  run.read();
  const std::string expected =
      "  VERSION JANUARY 1990 \n"
      "  N A M E                                      N A M E                   N A M E\n"
      "         .010000   1   \n"
      "         .020000   2   \n"
      "         .030000   3   \n"
      "         .050000   4   \n"
      "         .060000   5   \n"
      "         .080000   6   \n"
      "         .090000   7   \n"
      "         .100000   8   \n"
      "         .110000   9   \n"
      "         .120000   10  \n"
      "         .130000   11  \n"
      "         .140000   12  \n"
      " LINE NUMBER=  6 SHOULD NOT BE INCLUDED IN THE KORVA\n"
      " BASE LINE SETS. SINE SQUARE THETA FOR THIS LINE =  4\n"
      " TIMES SINE SQUARE THETA FOR LINE NUMBER =  2\n"
      " LINE NUMBER=  6 WILL BE SKIPPED IN THE TRIAL PHASE.\n"
      " LINE NUMBER=  7 SHOULD NOT BE INCLUDED IN THE KORVA\n"
      " BASE LINE SETS. SINE SQUARE THETA FOR THIS LINE =  9\n"
      " TIMES SINE SQUARE THETA FOR LINE NUMBER =  1\n"
      " LINE NUMBER=  7 WILL BE SKIPPED IN THE TRIAL PHASE.\n"
      " STOP LIMITS\n"
      " FIGURE OF MERIT REQUIRED=   10\n"
      " MAX NUMBER OF UNINDEXED LINES IN FIGURE OF MERIT TEST=    1\n"
      " THE 7 FIRST LINES ADJUSTED BY THEIR HIGHER ORDERS\n"
      " CUBIC,TETRAGONAL,HEXAGONAL AND ORTHOROMBIC SYMMETRY\n"
      " MAX CELL EDGE= 25.0 MAX CELL VOLUME=    2000.0\n"
      " D1=   .000200 SSQTL=   .050000 D2=   .000400 WAVE=  1.540598\n"
      " NUMBER OF TEST LINES=   10 IQ REQUIRED=    7\n";
  EXPECT_EQ(run.full.str(), expected);
  // The condensed listing has the same lines, version line first as well.
  EXPECT_EQ(run.condensed.str(), expected);
  // The screen line is compared through its newline, which is the 41st character.
  EXPECT_EQ(run.screen.str().substr(0, 41), "  OPTIMIZED CODE - VERSION JANUARY 1990 \n");

  const RunState& s = run.s;
  // Twelve lines less the two skipped ones leave ten, and those ten are also the default number of
  // test lines.
  EXPECT_EQ(s.N1, 10);
  EXPECT_EQ(s.IB, 10);
  EXPECT_EQ(s.IQ, 7);
  EXPECT_EQ(s.NDELN1, 12);  // the copy keeps every line
  EXPECT_EQ(std::string(s.SQDI(12).c, 4), "12  ");
  EXPECT_EQ(std::string(s.TAGUT(6).c, 4), "8   ");  // tags move with their lines
  // The integers are sin2(theta) times 100000: .010 becomes 1000, and the last line, .140, becomes
  // 14000 at index 10 because two lines were removed. On the same scale D1=.0002 is 20 and
  // D2=.0004 is 40.
  EXPECT_EQ(s.IC(1), 1000);
  EXPECT_EQ(s.IC(10), 14000);
  EXPECT_EQ(s.ISQM, 14060);
  EXPECT_EQ(s.IT20, 20);
  EXPECT_EQ(s.IT40, 40);
  EXPECT_EQ(s.ISYM, 1);
  EXPECT_EQ(s.INR, 3);
  EXPECT_EQ(s.LIN(8), 1);
  EXPECT_EQ(s.LIN(9), 1);
  EXPECT_EQ(s.LIN(21), 1);
  EXPECT_EQ(s.MG, 1);
  EXPECT_EQ(s.ICV, 0);
  EXPECT_FLOAT_EQ(s.CVOL1, 2000.0f);
  // Half of the default volume limit of 2000.
  EXPECT_FLOAT_EQ(s.VREL, 1000.0f);
  EXPECT_FLOAT_EQ(s.UL, 4.0f);  // MONO = 0
  const float w = 1.5405981f;
  // This is the square of the wavelength over four times the square of the longest edge, 25: about
  // 2.3734 / 2500 = 0.00095.
  EXPECT_FLOAT_EQ(s.XL, w * w / (25.0f * 25.0f * 4.0f));
  EXPECT_FLOAT_EQ(s.REV(12), s.XL);
  EXPECT_FLOAT_EQ(s.YL, s.XL * 4.0f / 3.0f);
  EXPECT_FLOAT_EQ(s.VSK, w * w * w * w * w * w / 64.0f);
  // The adjustment made line 1 one ninth of the 0.090 line.
  EXPECT_NEAR(s.T1(1), 0.01f, 1e-7f);
  // SQD still has the 0.090 line at index 7, although that line was taken out of the trial list.
  EXPECT_NEAR(s.SQD(7), 0.09f, 1e-7f);
}

TEST(InputReader, ConvertsEveryKindOfLineValue) {
  const float w = 1.5405981f;
  // Serves both CHOICE=2, where 15 is theta itself, and CHOICE=3, where 30 is two theta and is
  // halved first.
  const float s15 = std::sin(15.0f * 0.01745329f);
  struct Case {
    const char* choice;
    std::vector<std::string> values;  // the first is checked
    float sin2;
  };
  // Each list has five lines because fewer than four test lines are an error. For CHOICE=4 a
  // d-value of 3 gives the square of the wavelength over 4, divided by 9, about 0.0659. A CHOICE
  // beyond the known ones is handled as 1/d^2.
  const Case cases[] = {
      {"CHOICE=0", {".250", ".260", ".270", ".280", ".290"}, 0.25f},
      {"CHOICE=1", {".1", ".11", ".12", ".13", ".14"}, 0.1f * (w * w / 4.0f)},
      {"CHOICE=2", {"15.0", "16.0", "17.0", "18.0", "19.0"}, s15 * s15},
      {"CHOICE=3", {"30.0", "31.0", "32.0", "33.0", "34.0"}, s15 * s15},
      {"CHOICE=4", {"3.0", "2.9", "2.8", "2.7", "2.6"}, (w * w / 4.0f) / 9.0f},
      {"CHOICE=9", {".1", ".11", ".12", ".13", ".14"}, 0.1f * (w * w / 4.0f)},  // as 1/d^2
  };
  for (const Case& c : cases) {
    // IDIV=0 turns off the adjustment by higher orders, which could otherwise shift the first line
    // away from its plain converted value.
    InputRun run(problem(c.values, std::string(c.choice) + ",IDIV=0,END*"));
    run.read();
    EXPECT_NEAR(run.s.T1(1), c.sin2, 2e-7f) << c.choice;
    // The echo shows the values as typed, before conversion.
    EXPECT_EQ(run.s.IB, 5) << c.choice;
  }
  InputRun typed(problem({"30.0", "31.0", "32.0", "33.0", "34.0"}, "CHOICE=3,END*"));
  typed.read();
  // The listing shows 30.000000, the angle as typed, although the state by then holds its
  // sin2(theta).
  EXPECT_TRUE(has_line(typed.full.str(), "       30.000000   1   "));
}

TEST(InputReader, HeaderVariants) {
  struct Case {
    const char* cards;
    const char* present;
    const char* absent;
  };
  // has_line compares whole lines, so the short heading " ORTHOROMBIC SYMMETRY" is not found
  // inside the long one that ends in the same words. That is what makes the END* and OMIT=1 rows
  // tell the two headings apart.
  const Case cases[] = {
      {"LIST=1,END*", " PRINT ALL TRIALS WITH IQ GE    7", nullptr},
      {"END*", " CUBIC,TETRAGONAL,HEXAGONAL AND ORTHOROMBIC SYMMETRY", " PRINT ALL TRIALS WITH IQ GE    7"},
      {"OMIT=1,END*", " ORTHOROMBIC SYMMETRY", " CUBIC,TETRAGONAL,HEXAGONAL AND ORTHOROMBIC SYMMETRY"},
      {"IDIV=0,END*", " STOP LIMITS", " THE 7 FIRST LINES ADJUSTED BY THEIR HIGHER ORDERS"},
      {"VOL=-3000.,CEM=30.,END*", " MAX CELL EDGE= 30.0 MAX CELL VOLUME=    3000.0", nullptr},
      {"MERIT=20,NIX=3,END*", " FIGURE OF MERIT REQUIRED=   20", nullptr},
      {"MERIT=20,NIX=3,END*", " MAX NUMBER OF UNINDEXED LINES IN FIGURE OF MERIT TEST=    3", nullptr},
      {"D1=.0003,SSQTL=.1,D2=.0005,WAVE=1.78897,END*",
       " D1=   .000300 SSQTL=   .100000 D2=   .000500 WAVE=  1.788970", nullptr},
  };
  for (const Case& c : cases) {
    InputRun run(problem(kCubic, c.cards));
    run.read();
    EXPECT_TRUE(has_line(run.full.str(), c.present)) << c.cards << "\n" << run.full.str();
    EXPECT_TRUE(has_line(run.condensed.str(), c.present)) << c.cards;
    if (c.absent != nullptr) EXPECT_FALSE(has_line(run.full.str(), c.absent)) << c.cards;
  }
}

TEST(InputReader, OmitStartsAtOrthorhombic) {
  InputRun run(problem(kCubic, "OMIT=1,END*"));
  run.read();
  // Without OMIT the first symmetry is 1, as the typical problem above shows.
  EXPECT_EQ(run.s.ISYM, 3);
}

TEST(InputReader, NegativeVolumeSelectsTheTwoVolumeMode) {
  // MONO and MONOSET are given on purpose, with values that this mode must replace by 135 and 7.
  InputRun run(problem(kCubic, "VOL=-3000.,MONO=100,MONOSET=4,END*"));
  run.read();
  const RunState& s = run.s;
  EXPECT_EQ(s.IVRA, 1);
  EXPECT_EQ(s.IREM, 1);
  EXPECT_EQ(s.MONO, 135);  // forced, whatever was given
  EXPECT_EQ(s.MS, 7);
  EXPECT_EQ(s.ICV, 1);
  // The sign of VOL only selects the mode. Its size, 3000, becomes the second limit and half of it
  // the first.
  EXPECT_FLOAT_EQ(s.VOL, 1500.0f);
  EXPECT_FLOAT_EQ(s.CVOL1, 1500.0f);
  EXPECT_FLOAT_EQ(s.CVOL2, 3000.0f);
  EXPECT_FLOAT_EQ(s.VREL, 1500.0f);
  const float c = std::cos(135.0f * 0.0174533f);
  // The square of the cosine of 135 degrees is one half, so the expected value is 2, against 4 for
  // MONO=0.
  EXPECT_NEAR(s.UL, 4.0f * c * c, 1e-6f);
}

TEST(InputReader, DensityBounds) {
  // EDENS is not given, so the density may deviate by its default of 0.2, which puts the bounds at
  // 1.8 and 2.2.
  InputRun run(problem(kCubic, "DENS=2.0,MOLW=100.,END*"));
  run.read();
  const RunState& s = run.s;
  EXPECT_TRUE(has_line(run.full.str(), " MOLAR WEIGHT=   100.000 DENSITY=     2.000"));
  EXPECT_TRUE(has_line(run.condensed.str(), " MAX. DENSITY DEVIATION=      .200"));
  // Smallest Z with 100 Z / (2.2 x 0.6023) > 2000 is 27.
  EXPECT_EQ(s.LIN(14), 27);
  const float w = 1.5405981f;
  const float w6 = (w * w) * (w * w) * (w * w);
  const float hi = 2.2f * 0.6023f, lo = 1.8f * 0.6023f;
  // The index is the number of formula units Z, so the molar weight is multiplied by it: 100 for
  // entry 1 and 300 for entry 3. The bounds go with the inverse square of the volume, hence the
  // higher density gives VOL2, the upper one.
  EXPECT_FLOAT_EQ(s.VOL2(1), w6 * (hi * hi) / (100.0f * 100.0f * 64.0f));
  EXPECT_FLOAT_EQ(s.VOL1(3), w6 * (lo * lo) / (300.0f * 300.0f * 64.0f));
  EXPECT_LT(s.VOL1(27), s.VOL2(27));

  InputRun none(problem(kCubic, "END*"));
  none.read();
  // Without DENS the count stays 0 and the density line is left out of the listing.
  EXPECT_EQ(none.s.LIN(14), 0);
  EXPECT_EQ(none.full.str().find("MOLAR WEIGHT"), std::string::npos);
}

TEST(InputReader, TestLinesAreCutAtTheLimit) {
  // The fifth line lies above sin2(theta) = 0.327: four test lines remain,
  // even though USE and IQ were given.
  std::vector<std::string> values = {".050", ".120", ".170", ".260", ".330", ".400", ".470", ".500"};
  InputRun run(problem(values, "USE=8,IQ=7,END*"));
  run.read();
  EXPECT_TRUE(has_line(run.full.str(), " NUMBER OF LINES WITH SQ LESS THAN 0.327 NOT EQUAL TO    8"));
  EXPECT_TRUE(has_line(run.full.str(), " NUMBER OF TEST LINES=    4 IQ REQUIRED=    1"));
  // Four of the eight values are below the limit. The listing still quotes the 8 asked for, but
  // the counts used afterwards are 4 and 1.
  EXPECT_EQ(run.s.IB, 4);
  EXPECT_EQ(run.s.IQ, 1);
}

TEST(InputReader, GivenTestLineCountsSurviveTheScreening) {
  InputRun run(problem(kCubic, "USE=12,IQ=9,END*"));
  run.read();
  // USE=12 equals the default, so the screening's 10 is taken; a USE beyond
  // the lines left is cut to them.
  EXPECT_EQ(run.s.IB, 10);
  EXPECT_EQ(run.s.IQ, 7);
  // USE=8 differs from the default and fits within the ten lines left, so it is kept, together
  // with its IQ.
  InputRun given(problem(kCubic, "USE=8,IQ=6,END*"));
  given.read();
  EXPECT_EQ(given.s.IB, 8);
  EXPECT_EQ(given.s.IQ, 6);
}

TEST(InputReader, LineValuesWithoutPointOrWithExponent) {
  // The values cover the forms a field may take: digits without a point, an E exponent, a D
  // exponent as in Fortran, and digits with blanks between them. The blanks are dropped, so " 5 0
  // 0 0 0" is 50000 and reads as 0.050000.
  std::vector<std::string> values = {"10000", "2.0E-2", "3.0D-2", " 5 0 0 0 0", ".060", ".070"};
  InputRun run(problem(values, "IDIV=0,END*"));
  run.read();
  EXPECT_FLOAT_EQ(run.s.T1(1), 0.01f);  // last six digits are decimals
  EXPECT_FLOAT_EQ(run.s.T1(2), 0.02f);
  EXPECT_FLOAT_EQ(run.s.T1(3), 0.03f);
  EXPECT_FLOAT_EQ(run.s.T1(4), 0.05f);
}

// Joins message and advice so that a case can look for text from either; an empty result means the
// input was read without a fatal error.
std::string error_of(const std::string& text) {
  InputRun run(text);
  try {
    run.read();
  } catch (const FatalStop& e) {
    return e.what() + e.advice();
  }
  return "";
}

TEST(InputReader, BadInputEndsWithAClearMessage) {
  std::vector<std::string> many;
  for (int i = 1; i <= 100; ++i) many.push_back(std::to_string(0.001 * i));
  struct Case {
    std::string text;
    const char* where;
    const char* what;
  };
  // In a text made by problem(), value k is on line k + 1 and, with n values, the cards are on
  // line n + 3: 15 for the twelve values of kCubic. A missing terminator is reported one line
  // later. The d-value "9" without a point is read as 0.000009, which gives a sin2(theta) of about
  // 7.3e9. The advice depends on the input: a shorter wavelength is suggested just for values
  // converted with the wavelength, since typed sin2(theta) values do not change with WAVE.
  const Case cases[] = {
      {"", "problem.dat:1:", "title line"},
      {"TITLE\n" + test_support::obs(".010", "a") + test_support::obs(".020", "b"), "problem.dat:4:", "end of file"},
      {"TITLE\n" + test_support::obs(".010", "a") + test_support::obs("1.0x", "b"), "problem.dat:3:", "not a number"},
      {"TITLE\n" + test_support::obs("1e99", "a"), "problem.dat:2:", "not a number"},
      {problem(many, "END*"), "problem.dat:101:", "more than 99 observed lines"},
      {problem(kCubic, "USE=21,END*"), "problem.dat:15:", "USE=21"},
      {problem(kCubic, "CHOICE=3"), "problem.dat:16:", "END*"},
      {problem(kCubic, "MERIT=1O,END*"), "problem.dat:15:", "not a number"},
      {problem(kCubic, "DENS=2.0,END*"), "problem.dat:15:", "MOLW"},
      {problem(kCubic, "DENS=0.1,MOLW=50.,END*"), "problem.dat:15:", "EDENS must be smaller than DENS"},
      {problem(kCubic, "SELECT=13,END*"), "problem.dat:15:", "SELECT=13 names no line"},
      {problem(kCubic, "SELECT=-1,END*"), "problem.dat:15:", "SELECT=-1 names no line"},
      {problem(kCubic, "CEM=0.,END*"), "problem.dat:15:", "CEM"},
      {problem(kCubic, "WAVE=-1.5,END*"), "problem.dat:15:", "WAVE"},
      {problem(kCubic, "VOL=0.,END*"), "problem.dat:15:", "VOL"},
      // No sin2(theta) of 1 or more is a line: a d-value typed without its
      // point, a sin2(theta) of 1, a 1/d^2 beyond the wavelength's reach.
      {problem({"5.", "4.", "3.", "9", "2."}, "CHOICE=4,END*"), "problem.dat:5:",
       "observed line 4 gives sin2(theta) = 7.3"},
      {problem({".010", ".020", ".030", "1.0", ".060"}, "END*"), "problem.dat:5:",
       "observed line 4 gives sin2(theta) = 1, which is not below 1"},
      {problem({".1", ".2", ".3", ".4", "2."}, "CHOICE=1,END*"), "problem.dat:6:", "observed line 5"},
      // Fewer than four test lines, with what the user can do about it.
      {problem({".010", ".020", ".400", ".500"}, "END*"), "problem.dat:7:",
       "only 2 test lines with sin2(theta) <= 0.327; at least 4 are needed: a cell with so few "
       "lines at low angles must be indexed by other means"},
      {problem({"5.", "3.", "2.", "1.2", "1.1"}, "CHOICE=4,END*"), "problem.dat:8:",
       "only 3 test lines with sin2(theta) <= 0.327; at least 4 are needed: a shorter wavelength "
       "(WAVE, --wave) brings more lines of a d list below sin2(theta) = 0.327"},
      {problem({".1", ".2", ".3", ".6", "1."}, "CHOICE=1,END*"), "problem.dat:8:",
       "a shorter wavelength"},
      {problem({".010", ".020", ".030", ".040", ".050"}, "USE=3,END*"), "problem.dat:8:",
       "at least 4 are needed: give USE=4 or more"},
      {problem({".010", ".020", ".030"}, "END*"), "problem.dat:6:",
       "at least 4 are needed: a pattern of so few lines must be indexed by other means"},
      {problem({".010", ".400", ".500", ".600"}, "END*"), "problem.dat:7:",
       "only 1 test line with sin2(theta) <= 0.327; at least 4 are needed"},
  };
  for (const Case& c : cases) {
    const std::string message = error_of(c.text);
    // The message must begin with the location, not merely contain it.
    EXPECT_EQ(message.rfind(c.where, 0), 0u) << message;
    EXPECT_NE(message.find(c.what), std::string::npos) << message;
  }
}

// A light compound under the default volume limit would need more than the
// 100 formula-unit counts the density bounds hold: the run goes on with 100
// and says so on both listings.
// The advice on too few test lines goes to the error stream only: the
// listings' error line keeps the message as it was.
TEST(InputReader, AdviceOnTooFewTestLinesOnlyOnTheErrorStream) {
  // This runs the whole program, because the error line in the listings is written outside PWINL's
  // own checks of the input.
  const whole_run::ProgramRun r =
      whole_run::run_text(problem({".010", ".020", ".400", ".500"}, "END*"), "few");
  EXPECT_EQ(r.rc, 1);
  const std::string message = "only 2 test lines with sin2(theta) <= 0.327; at least 4 are needed";
  EXPECT_NE(r.errors.find(message + ": a cell with so few lines"), std::string::npos) << r.errors;
  for (const std::string* listing : {&r.full, &r.condensed}) {
    // The newline directly after the message shows that no advice was added to the listing line.
    EXPECT_NE(listing->find(message + "\n"), std::string::npos) << *listing;
    EXPECT_EQ(listing->find("other means"), std::string::npos);
  }
}

TEST(InputReader, FormulaUnitsAreCappedAtTheCapacityOfTheDensityBounds) {
  // With the default deviation of 0.2 the upper density is 2.53, so the count would have to reach
  // 109 before 28.086 Z / (2.53 x 0.6023) passes 2000. That is above the capacity of 100.
  InputRun run(problem(kCubic, "DENS=2.33,MOLW=28.086,END*"));
  run.read();
  EXPECT_EQ(run.s.LIN(14), 100);
  const char* line = " NUMBER OF FORMULA UNITS LIMITED TO 100. LARGER CELLS FAIL THE DENSITY TEST.";
  EXPECT_TRUE(has_line(run.full.str(), line));
  EXPECT_TRUE(has_line(run.condensed.str(), line));
  // The last of the twelve lines may still be selected; SELECT=13 in the error cases above is the
  // first number refused.
  EXPECT_EQ(error_of(problem(kCubic, "SELECT=12,END*")), "");
}

TEST(InputReader, InvalidCardWritesTheThreeErrorLines) {
  InputRun run(problem(kCubic, "CHOICE=3,WAVE=1.54,FOO=1,END*"));
  // The listings are checked after the throw, so the three lines must have been written before
  // FatalStop leaves PWINL.
  EXPECT_THROW(run.read(), FatalStop);
  const char* lines[] = {" **ERROR** PROGRAM CONTROL CARD INVALID.",
                         " PROBABLY MISSING COMMA OR DELIMITER KEYWORD", " OR UNIDENTIFIED KEYWORD."};
  for (const char* line : lines) {
    EXPECT_TRUE(has_line(run.full.str(), line)) << line;
    EXPECT_TRUE(has_line(run.condensed.str(), line)) << line;
  }
}

}  // namespace
}  // namespace korva
