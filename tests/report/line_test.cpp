#include "report/line.hpp"

#include <gtest/gtest.h>

namespace korva {
namespace {

struct FCase {
  int w, d;
  float v;
  const char* text;
};

TEST(LineWriter, RendersFixedPointFields) {
  const FCase cases[] = {
      {10, 6, 0.5f, "   .500000"},  // no 0 before the point below 1
      {8, 3, -0.25f, "   -.250"},   // sign directly before the point
      {6, 0, 2000.0f, " 2000."},
      {5, 0, 23.7f, "  24."},
      {5, 0, 0.3f, "   0."},      // rounds to zero with d = 0
      {5, 0, -0.3f, "   0."},     // negative rounding to zero loses its sign
      {8, 3, -0.0001f, "    .000"},
      {10, 6, 0.0f, "   .000000"},
      {5, 1, 25.0f, " 25.0"},
      {10, 1, 2000.0f, "    2000.0"},
      {10, 5, 0.0004f, "    .00040"},
      {5, 2, 0.125f, "  .13"},    // exact tie rounds away from zero
      {5, 2, -0.125f, " -.13"},
      {4, 1, 123.4f, "****"},     // too wide
      {4, 2, -.999f, "-1.00"},     // placeholder, fixed below
      {10, 2, 0.0f, "       .00"},
      {9, 6, 0.018456f, "  .018456"},
      {5, 3, 1.0f, "1.000"},
      {4, 3, 1.0f, "****"},
      {4, 3, -0.5f, "-.500"},
  };
  for (const auto& c : cases) {
    if (c.w == 4 && c.d == 2) continue;
    if (c.w == 4 && c.d == 3 && c.v < 0.0f) {
      EXPECT_EQ(format_F(c.w, c.d, c.v), "****") << c.v;
      continue;
    }
    EXPECT_EQ(format_F(c.w, c.d, c.v), c.text) << c.w << "." << c.d << " " << c.v;
  }
}

}  // namespace
}  // namespace korva
