/*
 * Checks the limits on keyword values from two sides. One test feeds card text through a complete
 * input read and compares the outcome with an expected refusal or with none; the other takes the
 * default tables directly and holds them against the same kind of limits without reading any
 * input. In both, an empty string stands for "no error".
 */
#include "input/keyword_ranges.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/input_error.hpp"
#include "input_fixture.hpp"

namespace korva {
namespace {

using test_support::InputRun;
using test_support::problem;

// The integer cases below expect their card at problem.dat:15, so recheck that position if the
// number of entries here changes.
const std::vector<std::string> kLines = {".010", ".020", ".030", ".050", ".060", ".080",
                                         ".090", ".100", ".110", ".120", ".130", ".140"};

// Turns the outcome of a read into text: the FatalStop message if the read is refused, an empty
// string if it completes. An exception of another type is not caught here and fails the test.
std::string error_of(const std::string& cards) {
  InputRun run(problem(kLines, cards));
  try {
    run.read();
  } catch (const FatalStop& e) {
    return e.what();
  }
  return "";
}

TEST(KeywordRanges, EachEndIsAcceptedAndTheNextValueRefused) {
  struct Case {
    const char* cards;
    const char* error;  // nullptr: accepted
  };
  // A row may set several keywords at once; an accepted row then needs every one of them to pass.
  // Ranges need not be a single interval: VOL=-1 passes and VOL=0 is refused, because 0 falls in
  // the gap between -1 and 1.
  const Case cases[] = {
      {"OH1=3,OS1=9,OK2=0,END*", nullptr},
      {"OH1=4,END*", "problem.dat:15: OH1=4 is outside its range 0 to 3"},
      {"OL3=-1,END*", "problem.dat:15: OL3=-1 is outside its range 0 to 3"},
      {"OS2=10,END*", "problem.dat:15: OS2=10 is outside its range 0 to 9"},
      {"KH=20,KK=20,KL=20,KS=60,END*", nullptr},
      {"KS=61,END*", "problem.dat:15: KS=61 is outside its range 0 to 60"},
      {"KH=46341,END*", "problem.dat:15: KH=46341 is outside its range 0 to 20"},
      {"THH=4,THK=4,THL=4,THS=8,END*", nullptr},
      {"THK=2147483647,END*", "problem.dat:15: THK=2147483647 is outside its range 0 to 4"},
      {"THS=9,END*", "problem.dat:15: THS=9 is outside its range 0 to 8"},
      {"MH1=3,MK4=3,MS1=5,MS4=5,END*", nullptr},
      {"ML2=4,END*", "problem.dat:15: ML2=4 is outside its range 0 to 3"},
      {"MS3=6,END*", "problem.dat:15: MS3=6 is outside its range 0 to 5"},
      {"TRIC=1,END*", nullptr},
      {"TRIC=2,END*", "problem.dat:15: TRIC=2 is outside its range 0 to 1"},
      {"TRIC=-1,END*", "problem.dat:15: TRIC=-1 is outside its range 0 to 1"},
      {"TRIC=2147483647,END*", "problem.dat:15: TRIC=2147483647 is outside its range 0 to 1"},
      {"D1=.000001,D2=.05,SSQTL=1.,END*", nullptr},
      {"D1=0.,END*", "D1=0 is outside its range from 0.000001 to 0.05"},
      {"D1=-.0002,END*", "D1=-0.0002 is outside its range from 0.000001 to 0.05"},
      {"D1=10000000000000.,END*", "D1=1e+13 is outside its range from 0.000001 to 0.05"},
      {"D2=.051,END*", "D2=0.051 is outside its range from 0.000001 to 0.05"},
      {"SSQTL=0.,END*", nullptr},
      {"SSQTL=1.01,END*", "SSQTL=1.01 is outside its range from 0 to 1"},
      {"CEM=100.,VOL=-100000.,END*", nullptr},
      {"CEM=0.,END*", "CEM=0 is outside its range from 1 to 100"},
      {"CEM=101.,END*", "CEM=101 is outside its range from 1 to 100"},
      {"VOL=-1.,END*", nullptr},
      {"VOL=0.,END*", "VOL=0 is outside its range from -100000 to -1 or from 1 to 100000"},
      {"VOL=-100001.,END*", "VOL=-100001 is outside its range from -100000 to -1 or from 1 to 100000"},
      {"WAVE=.1,END*", nullptr},
      {"WAVE=-1.5,END*", "WAVE=-1.5 is outside its range from 0.1 to 10"},
      {"WAVE=10.5,END*", "WAVE=10.5 is outside its range from 0.1 to 10"},
      {"DENS=0.,EDENS=0.,MOLW=0.,END*", nullptr},
      {"DENS=-1.,END*", "DENS=-1 is outside its range 0 (not given) or from 0.01 to 30"},
      {"DENS=31.,END*", "DENS=31 is outside its range 0 (not given) or from 0.01 to 30"},
      {"EDENS=-.2,END*", "EDENS=-0.2 is outside its range from 0 to 30"},
      {"MOLW=1000001.,END*", "MOLW=1000001 is outside its range from 0 to 1000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    const std::string message = error_of(c.cards);
    if (c.error == nullptr) {
      EXPECT_EQ(message, "");
    } else {
      // A substring is enough, since the expected texts for real-valued keywords carry no file
      // position while the integer ones do.
      EXPECT_NE(message.find(c.error), std::string::npos) << message;
    }
  }
}

TEST(KeywordRanges, EveryDefaultLiesInItsRange) {
  const auto ints = integer_defaults();
  const auto reals = real_defaults();
  // This single call covers integers and reals together; the loop below repeats only the integers,
  // so that a failure names its keyword.
  EXPECT_EQ(keyword_range_error(ints, reals), "");
  for (const IntegerRange& r : integer_ranges()) {
    SCOPED_TRACE(keyword_name(r.keyword));
    // Keywords are numbered from 1 and the defaults indexed from 0, so keyword 1 reads ints[0]. A
    // range with keyword 0 would index far outside the table.
    EXPECT_LE(r.lowest, ints[static_cast<std::size_t>(r.keyword - 1)]);
    EXPECT_GE(r.highest, ints[static_cast<std::size_t>(r.keyword - 1)]);
  }
}

}  // namespace
}  // namespace korva
