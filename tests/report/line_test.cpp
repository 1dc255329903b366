#include "report/line.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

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

// The rounding the listings define, taken from the float's exact decimal
// expansion printed in full: d decimals, ties away from zero.
std::string reference_F(int w, int d, float v) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.160f", static_cast<double>(std::fabs(v)));
  std::string exact(buf);
  const std::size_t point = exact.find('.');
  std::string digits = exact.substr(0, point) + exact.substr(point + 1, static_cast<std::size_t>(d));
  if (exact[point + 1 + static_cast<std::size_t>(d)] >= '5') {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) digits.insert(digits.begin(), '1'); else ++digits[i - 1];
  }
  std::string whole = digits.substr(0, digits.size() - static_cast<std::size_t>(d));
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  if (d == 0 && whole.empty()) whole = "0";
  const std::string text = std::string(v < 0.0f ? "-" : "") + whole + "." +
                           digits.substr(digits.size() - static_cast<std::size_t>(d));
  if (static_cast<int>(text.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

TEST(LineWriter, FixedPointFieldsMatchTheExactExpansion) {
  // Floats of every magnitude the listings print and beyond, exact ties
  // (k/2^n) and their neighbours, at every number of decimals.
  std::mt19937 gen(90);
  std::uniform_int_distribution<std::uint32_t> bits(0u, 0x7effffffu);
  std::vector<float> values = {0.5f, 0.125f, 0.0625f, 2.5f, 1.0e-45f, 1.17549435e-38f,
                               1073741824.0f, 1073741760.0f, 1.0e38f, 16777215.0f};
  for (int n = 0; n < 5000; ++n) {
    const std::uint32_t b = bits(gen);
    float v;
    std::memcpy(&v, &b, sizeof v);
    values.push_back(n % 2 ? v : std::ldexp(static_cast<float>(b % 4096u), -static_cast<int>(b % 13u)));
  }
  for (const float v : values) {
    for (int d = 0; d <= 12; ++d) {
      for (const float s : {v, -v, std::nextafter(v, 0.0f), std::nextafter(v, 2.0e38f)}) {
        const std::string wide = reference_F(60, d, s);
        ASSERT_EQ(format_F(60, d, s), wide) << "F60." << d << " of " << s;
        if (s != v || !(std::fabs(s) < 1.0e9f)) continue;
        // The same text in a field just wide enough, and one column short.
        const std::string text = wide.substr(wide.find_first_not_of(' '));
        const int fit = static_cast<int>(text.size());
        ASSERT_EQ((Line() << "x" << F(fit, d, s)).str(), "x" + text);
        ASSERT_EQ(format_F(fit - 1, d, s), std::string(static_cast<std::size_t>(fit - 1), '*'));
      }
    }
  }
}

TEST(LineWriter, RendersIntegerFields) {
  EXPECT_EQ(format_I(5, 42), "   42");
  EXPECT_EQ(format_I(5, -42), "  -42");
  EXPECT_EQ(format_I(3, 1000), "***");
  EXPECT_EQ(format_I(3, -99), "-99");
  EXPECT_EQ(format_I(2, -100), "**");
  EXPECT_EQ(format_I(11, -2147483647 - 1), "-2147483648");
  EXPECT_EQ(format_I(0, 5), "");
  EXPECT_EQ((Line() << I(4, 7) << I(2, -3) << I(1, 10)).str(), "   7-3*");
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
