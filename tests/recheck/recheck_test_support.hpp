#pragma once
// Whole program runs on input texts, for the recheck tests.

#include "../cli/whole_run.hpp"

namespace korva::recheck_test {

using namespace korva::whole_run;

// The listings' last line, which a run writes after every problem and its
// recheck.
inline constexpr const char* kTimeLine = " USED CPU-TIME=       .00 SEC.\n";

}  // namespace korva::recheck_test
