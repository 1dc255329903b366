/*
 * Checks how a value and its esd become one string such as 10.6035(4), case by case from a table.
 */
#include "answer/esd_text.hpp"

#include <gtest/gtest.h>

namespace korva {
namespace {

// The first digit counts after rounding: 0.00096 becomes 0.0010, so two digits show and 8.608 is
// written 8.6080(10).
TEST(EsdText, OneDigitTwoWhenTheFirstIsOne) {
  struct Case {
    double value, esd;
    const char* want;
  } cases[] = {
      {10.60352, 0.00043, "10.6035(4)"},  {106.4321, 0.015, "106.432(15)"},
      {5.43091, 0.00016, "5.43091(16)"}, {12.1801, 0.0015, "12.1801(15)"},
      {8.608, 0.00096, "8.6080(10)"},    {1807.3, 12.3, "1807(12)"},
      {1807.3, 3.4, "1807(3)"},          {90.0, 0.0, "90.000"},
      {4.7601, 0.001, "4.7601(10)"},     {1190.87, 0.25, "1190.9(3)"},
  };
  for (const Case& c : cases) EXPECT_EQ(esd_text(c.value, c.esd, 3), c.want) << c.value;
}

}  // namespace
}  // namespace korva
