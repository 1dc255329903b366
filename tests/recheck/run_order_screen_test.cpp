// The progress lines of a recheck's runs, printed in run order whatever the
// order in which the runs start.

#include "recheck/run_order_screen.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korva {
namespace {

TEST(RunOrderScreen, LinesComeOutInRunOrderAndADroppedStageNever) {
  std::vector<std::string> printed;
  RunOrderScreen screen(5, [&](const std::string& l) { printed.push_back(l); });
  screen.open_to(2);
  screen.give(1, "run 2");
  EXPECT_TRUE(printed.empty());  // run 1 has not said its line yet
  screen.give(0, "run 1");
  screen.give(2, "run 3");       // beyond the gate: waits
  EXPECT_EQ(printed, (std::vector<std::string>{"run 1", "run 2"}));
  screen.give(4, "run 5");
  screen.open_to(5);
  EXPECT_EQ(printed, (std::vector<std::string>{"run 1", "run 2", "run 3"}));
  screen.give(3, "run 4");
  EXPECT_EQ(printed, (std::vector<std::string>{"run 1", "run 2", "run 3", "run 4", "run 5"}));

  std::vector<std::string> dropped;
  {
    RunOrderScreen first(3, [&](const std::string& l) { dropped.push_back(l); });
    first.open_to(1);
    first.give(2, "stage 2");
    first.give(0, "stage 1");
  }
  EXPECT_EQ(dropped, (std::vector<std::string>{"stage 1"}));
}

}  // namespace
}  // namespace korva
