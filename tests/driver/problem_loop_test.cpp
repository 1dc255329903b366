// The problem loop's hook: called around every problem of a file, in order,
// before the processor-time line that closes the listings.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../state/captured_state.hpp"
#include "driver/problem_loop.hpp"
#include "report/print.hpp"

namespace korva {
namespace {

struct RecordingHook : ProblemHook {
  std::vector<std::string> calls;
  void before_problem(RunState& s) override {
    calls.push_back("before at line " + std::to_string(s.io.line_number(s.IIN)));
  }
  void after_problem(RunState& s) override {
    calls.push_back("after at line " + std::to_string(s.io.line_number(s.IIN)));
    to_full(s, free_form("HOOK AFTER PROBLEM"));
  }
};

TEST(ProblemLoop, CallsTheHookAroundEveryProblemBeforeTheTimeLine) {
  test_support::CapturedState run;
  std::ifstream input(std::string(KORVA_EXAMPLES) + "/two_problems.dat");
  ASSERT_TRUE(input.good());
  run.s.io.attach_input(UNIT_INPUT, &input, "two_problems.dat");
  RecordingHook hook;
  run_problems(run.s, &hook);
  // The first problem ends with its card on line 33, the second on line 63.
  const std::vector<std::string> want = {"before at line 0", "after at line 33",
                                         "before at line 33", "after at line 63"};
  EXPECT_EQ(hook.calls, want);
  const std::string full = run.full.str();
  const std::size_t first = full.find("HOOK AFTER PROBLEM");
  const std::size_t second = full.find("HOOK AFTER PROBLEM", first + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(second, full.find(" USED CPU-TIME="));
  EXPECT_EQ(full.find(" USED CPU-TIME="), full.rfind(" USED CPU-TIME="));
}

}  // namespace
}  // namespace korva
