#pragma once
// Whole program runs on input texts, for the recheck tests.

#include "../cli/whole_run.hpp"

namespace korva::recheck_test {

using namespace korva::whole_run;

}  // namespace korva::recheck_test
