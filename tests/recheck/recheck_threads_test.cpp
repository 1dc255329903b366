// The threads of a recheck's runs: a pool of its own, or the one a series
// lends, with the same listings either way.

#include "recheck/recheck_threads.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "cli/run_session.hpp"
#include "jobs/work_pool.hpp"

namespace korva {
namespace {

TEST(RecheckThreads, ThreadCount) {
  struct Case {
    const char* what;
    int jobs;
    unsigned hardware;
    int threads;
  };
  const Case cases[] = {
      {"JOBS given", 3, 16, 3},
      {"JOBS given above the cap", 12, 2, 12},
      {"from the machine", 0, 4, 4},
      {"from the machine, capped", 0, 64, 8},
      {"machine unknown", 0, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(recheck_threads(c.jobs, c.hardware, 8), c.threads) << c.what;
  }
}

// A doubtful problem's recheck on a pool a series lends gives the listings
// of a recheck on a pool of its own: its runs start in the same order and
// are used in that order, whoever runs them.
TEST(RecheckThreads, RecheckOnALentPoolListsAsOnItsOwn) {
  std::ifstream file(std::string(KORVA_TEST_DATA) + "/mcm_cdwo4.dat");
  std::stringstream text;
  text << file.rdbuf();
  std::string input = text.str();
  const std::size_t end = input.find("END*");
  ASSERT_NE(end, std::string::npos);
  input.insert(end, "MONO=130, RECHECK=1, ");
  const auto listing = [&](WorkPool* pool) {
    std::istringstream in(input);
    std::ostringstream full, condensed, screen, errors;
    Session session{in, "cdwo4", full, condensed, screen, errors};
    session.threads = pool;
    EXPECT_EQ(run_session(session), 0) << errors.str();
    return full.str() + condensed.str();
  };
  const std::string own = listing(nullptr);
  ASSERT_NE(own.find("RECHECK"), std::string::npos);
  for (int threads : {1, 3}) {
    WorkPool pool(threads);
    EXPECT_EQ(listing(&pool), own) << threads << " threads";
  }
}

}  // namespace
}  // namespace korva
