#include "report/line.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "state/channels.hpp"

namespace korva {
namespace {

TEST(LineWriter, RendersFixedPointFields) {
  struct Case {
    int w, d;
    float v;
    const char* text;
  };
  const Case cases[] = {
      {10, 6, 0.5f, "   .500000"},  // no 0 before the point below 1
      {8, 3, -0.25f, "   -.250"},   // sign directly before the point
      {6, 0, 2000.0f, " 2000."},
      {5, 0, 23.7f, "  24."},
      {5, 0, 0.3f, "   0."},        // rounds to zero with d = 0
      {5, 0, -0.3f, "  -0."},       // a negative value rounding to zero keeps its sign
      {10, 6, -3.0e-9f, "  -.000000"},
      {10, 6, -0.0f, "   .000000"},  // only an exact zero has no sign
      {8, 3, -0.0001f, "   -.000"},
      {10, 6, 0.0f, "   .000000"},
      {5, 1, 25.0f, " 25.0"},
      {10, 1, 2000.0f, "    2000.0"},
      {10, 5, 0.0004f, "    .00040"},
      {5, 2, 0.125f, "  .13"},      // an exact tie rounds away from zero
      {5, 2, -0.125f, " -.13"},
      {5, 2, 0.994f, "  .99"},
      {5, 2, 0.996f, " 1.00"},      // rounding carries into the whole part
      {4, 1, 123.4f, "****"},       // too wide: asterisks
      {4, 3, 1.0f, "****"},
      {4, 3, -0.5f, "****"},
      {5, 3, -0.5f, "-.500"},
      {10, 2, -12345.678f, " -12345.68"},
      {16, 6, 20.5342f, "       20.534201"},  // the float's own digits
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_F(c.w, c.d, c.v), c.text) << "F" << c.w << "." << c.d << " of " << c.v;
  }
}

TEST(LineWriter, RendersIntegerFields) {
  EXPECT_EQ(format_I(5, 42), "   42");
  EXPECT_EQ(format_I(5, -42), "  -42");
  EXPECT_EQ(format_I(3, 1000), "***");
  EXPECT_EQ(format_I(3, -99), "-99");
  EXPECT_EQ(format_I(2, -100), "**");
}

TEST(LineWriter, LayoutItemsAndNewLines) {
  Text4 tag;
  tag.c[0] = 'a';
  tag.c[1] = 'b';
  const Line line = Line() << NL << " N=" << I(3, 7) << X(2) << A4{tag} << NL << NL << "end";
  EXPECT_EQ(line.str(), "\n N=  7  ab  \n\nend");
  EXPECT_EQ(free_form(" TEXT ").str(), "  TEXT ");

  std::ostringstream out;
  Channels io;
  io.attach_output(UNIT_FULL, &out);
  io.put(UNIT_FULL, Line() << NL << " LITERAL");
  io.prompt(UNIT_FULL, " INPUT FILE : ");
  io.put(UNIT_SCREEN, Line() << "dropped: nothing attached");
  EXPECT_EQ(out.str(), "\n LITERAL\n INPUT FILE : ");
}

}  // namespace
}  // namespace korva
