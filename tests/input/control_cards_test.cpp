/*
 * Feeds card texts from string streams to FFCCR and checks the stored values, the result code, the
 * warnings and where reading stops. read_cards does this for a single call on fresh defaults and
 * then drains the stream; tests that need two calls or the error stream set up their own Channels.
 * Bad cards are reported through IER, while a file that ends before the terminator throws
 * FatalStop.
 */
#include "input/control_cards.hpp"

#include <gtest/gtest.h>

#include <array>
#include <sstream>

#include "input/input_error.hpp"
#include "input/keyword_table.hpp"

namespace korva {
namespace {

// Everything one FFCCR call leaves behind, copied out so that it can be checked after the stream
// and channels of read_cards are gone.
struct CardResult {
  int IER = -1;
  std::array<int, INTEGER_KEYWORDS> ints{};
  std::array<float, REAL_KEYWORDS> reals{};
  std::string table;
  std::string rest;  // what the file holds after the call
};

CardResult read_cards(const std::string& text) {
  std::istringstream in(text);
  Channels io;
  io.attach_input(UNIT_INPUT, &in, "cards.dat");
  CardResult r;
  // FFCCR changes just the keywords it meets, so the defaults have to be in place before the call.
  r.ints = integer_defaults();
  r.reals = real_defaults();
  r.table = keyword_table();
  FFCCR(r.table, r.ints, r.reals, FIRST_REAL_KEYWORD, r.IER, UNIT_INPUT, io);
  std::string line;
  while (io.read_line(UNIT_INPUT, line)) r.rest += line + "\n";
  return r;
}

// Integer and real keywords share one numbering. Integers start at 1 and reals at
// FIRST_REAL_KEYWORD, so each array needs its own offset to reach index 0.
int integer(const CardResult& r, int keyword) { return r.ints[static_cast<std::size_t>(keyword - 1)]; }
float real(const CardResult& r, int keyword) {
  return r.reals[static_cast<std::size_t>(keyword - FIRST_REAL_KEYWORD)];
}

TEST(ControlCards, StoresValuesAndLeavesFilePositionedAfterTerminator) {
  // The set spans two cards and ends at END*. The rest of that card is dropped, and the next read
  // starts on the following line.
  const CardResult r = read_cards("CHOICE=3, WAVE=1.540560, MONO=130,\nVOL=-2000.,END* ignored\nnext\n");
  EXPECT_EQ(r.IER, CARD_OK);
  EXPECT_EQ(integer(r, KW_CHOICE), 3);
  EXPECT_EQ(integer(r, KW_MONO), 130);
  EXPECT_FLOAT_EQ(real(r, KW_WAVE), 1.54056f);
  EXPECT_FLOAT_EQ(real(r, KW_VOL), -2000.0f);
  EXPECT_EQ(integer(r, KW_MERIT), 10);  // untouched default
  EXPECT_EQ(r.rest, "next\n");
  EXPECT_EQ(r.table, keyword_table());  // used marks restored
}

TEST(ControlCards, BlanksInsideItemsAreIgnored) {
  // Blanks are dropped inside keywords, values and even the terminator, so "O H 1" is OH1 and "END
  // *" closes the set.
  const CardResult r = read_cards(" O H 1 = 3 , K S =  7 ,END *\n");
  EXPECT_EQ(r.IER, CARD_OK);
  EXPECT_EQ(integer(r, KW_OH1), 3);
  EXPECT_EQ(integer(r, KW_KS), 7);
}

TEST(ControlCards, ItemRunsOverTheEndOfACard) {
  // With 76 blanks in front, "IQ=1" fills the last four columns. The edge of a card does not
  // separate items, so the "2" that opens the next card joins on and the value becomes 12.
  std::string first(76, ' ');
  first += "IQ=1";  // columns 77-80
  const CardResult r = read_cards(first + "\n2, END*\n");
  EXPECT_EQ(r.IER, CARD_OK);
  EXPECT_EQ(integer(r, KW_IQ), 12);
}

TEST(ControlCards, ResultCodes) {
  struct Case {
    const char* cards;
    int IER;
  };
  // A card value takes no exponent, although an observed line value does. A fraction given to an
  // integer keyword and a whole number given to a real one have their own codes, apart from the
  // unreadable numbers. A keyword repeated within one set is reported as unknown, and so is an
  // empty item between two commas.
  const Case cases[] = {
      {"MERIT=10.7, END*\n", CARD_INT_TRUNCATED},
      {"WAVE=2, END*\n", CARD_REAL_FROM_INT},
      {"MERIT=10.7, WAVE=2, END*\n", CARD_REAL_FROM_INT},  // the later code stands
      {"D1=1.5E-4, END*\n", CARD_BAD_NUMBER},
      {"D1=1.2.3, END*\n", CARD_BAD_NUMBER},
      {"MERIT=--2, END*\n", CARD_BAD_NUMBER},  // only the first minus is a sign
      {"MERIT=99999999999, END*\n", CARD_BAD_NUMBER},  // beyond 32 bits
      {"MERIT=99999999999.0, END*\n", CARD_BAD_NUMBER},
      {"merit=10, END*\n", CARD_UNKNOWN},
      {"MERIT=10, MERIT=11, END*\n", CARD_UNKNOWN},
      {"CHOICE=3,, END*\n", CARD_UNKNOWN},
      {"CHOICE, END*\n", CARD_UNKNOWN},  // no "=": no value to store
      {"CHOICE=3, END, WAVE=1.5, END*\n", CARD_UNKNOWN},
      {"VERYLONGKEYWORD=1, END*\n", CARD_TOO_LONG},
      {"D1=0.0000000000000002, END*\n", CARD_TOO_LONG},
      {"D1=0.000000000000002,END*\n", CARD_TOO_LONG},  // item over 26 characters
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_cards(c.cards).IER, c.IER) << c.cards;
  }
}

TEST(ControlCards, ValueConversions) {
  // The first two items give nonzero codes in the test above, yet their values are stored: 10.7 is
  // cut to 10 and 2 becomes 2.0. ENDE* ends the set just as END* does.
  CardResult r = read_cards("MERIT=10.7, WAVE=2, D1=-.0002, CEM=, ENDE*\n");
  EXPECT_EQ(integer(r, KW_MERIT), 10);
  EXPECT_FLOAT_EQ(real(r, KW_WAVE), 2.0f);
  EXPECT_FLOAT_EQ(real(r, KW_D1), -0.0002f);
  EXPECT_FLOAT_EQ(real(r, KW_CEM), 0.0f);  // an empty value is 0
  r = read_cards("NIX=-3, END*\n");
  EXPECT_EQ(integer(r, KW_NIX), -3);
}

TEST(ControlCards, SameKeywordMayReturnInTheNextCardSet) {
  std::istringstream in("MERIT=5, END*\nMERIT=6, END*\n");
  Channels io;
  io.attach_input(UNIT_INPUT, &in, "cards.dat");
  // One table serves both calls. A keyword is marked in it while a set is read, which is how a
  // repeat is noticed; the marks must be cleared at the end or the second MERIT would be refused.
  std::string table = keyword_table();
  auto ints = integer_defaults();
  auto reals = real_defaults();
  int IER = -1;
  FFCCR(table, ints, reals, FIRST_REAL_KEYWORD, IER, UNIT_INPUT, io);
  EXPECT_EQ(IER, CARD_OK);
  FFCCR(table, ints, reals, FIRST_REAL_KEYWORD, IER, UNIT_INPUT, io);
  EXPECT_EQ(IER, CARD_OK);
  EXPECT_EQ(ints[KW_MERIT - 1], 6);
}

TEST(ControlCards, EndOfFileBeforeTerminatorIsFatalAndNamesTheLine) {
  try {
    // Both cards end in a comma and no terminator follows, so the reader asks for a third card;
    // the message names that line.
    read_cards("CHOICE=3,\nWAVE=1.5,\n");
    FAIL() << "no error";
  } catch (const FatalStop& e) {
    EXPECT_NE(std::string(e.what()).find("cards.dat:3:"), std::string::npos) << e.what();
  }
}

TEST(ControlCards, TextBeyondColumn80IsIgnoredWithAWarning) {
  struct Case {
    const char* what;
    std::string cards;
    int omit;           // OMIT as read
    std::string warning;  // "" for no warning
  };
  const std::string at80 = std::string(73, ' ') + "CHOICE=";  // columns 74-80
  // The reported column is that of the first nonblank character beyond the edge: "OMIT=1,END*" is
  // 11 characters, 75 blanks bring the card to column 86, and "xyz" starts at 87. A lost item
  // leaves its default, so OMIT stays 0 in the first case.
  const Case cases[] = {
      {"item beyond the edge is lost", std::string(80, ' ') + "OMIT=1,\nEND*\n", 0,
       "korva90: cards.dat:1: warning: text from column 81 on is ignored (keyword cards are 80 "
       "columns): \"OMIT=1,\"\n"},
      {"blanks beyond the edge are no text", "OMIT=1," + std::string(90, ' ') + "\nEND*\n", 1, ""},
      {"an item that reaches column 80 and goes on on the next card", at80 + "\n3,END*\n", 0, ""},
      {"the terminator card is checked too", "OMIT=1,END*" + std::string(75, ' ') + "xyz\n", 1,
       "korva90: cards.dat:1: warning: text from column 87 on is ignored (keyword cards are 80 "
       "columns): \"xyz\"\n"},
      {"long text is shortened", "OMIT=1,\n" + std::string(80, ' ') + std::string(30, 'A') + "\nEND*\n",
       1,
       "korva90: cards.dat:2: warning: text from column 81 on is ignored (keyword cards are 80 "
       "columns): \"AAAAAAAAAAAAAAAAAAAA...\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::istringstream in(c.cards);
    std::ostringstream errors;
    Channels io;
    io.attach_input(UNIT_INPUT, &in, "cards.dat");
    // The warning goes to the error channel, which read_cards leaves unattached; hence the
    // separate setup here.
    io.attach_output(UNIT_ERRORS, &errors);
    std::string table = keyword_table();
    auto ints = integer_defaults();
    auto reals = real_defaults();
    int IER = -1;
    FFCCR(table, ints, reals, FIRST_REAL_KEYWORD, IER, UNIT_INPUT, io);
    EXPECT_EQ(IER, CARD_OK);
    EXPECT_EQ(ints[KW_OMIT - 1], c.omit);
    EXPECT_EQ(errors.str(), c.warning);
  }
}

TEST(ControlCards, AtncsRecognisesDigitsOnly) {
  int K = 7, L = -1;
  ATNCS('5', K, L);
  EXPECT_EQ(K, 5);
  EXPECT_EQ(L, 0);
  // For a character that is no digit only L changes, to 1; K keeps the 5 from the call before, so
  // a caller has to test L first.
  ATNCS('x', K, L);
  EXPECT_EQ(K, 5);
  EXPECT_EQ(L, 1);
}

}  // namespace
}  // namespace korva
