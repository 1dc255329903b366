// The thread pool of a recheck's runs.

#include "recheck/recheck_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace korva {
namespace {

TEST(RecheckPool, ThreadCount) {
  struct Case {
    const char* what;
    int jobs;
    unsigned hardware;
    int threads;
  };
  // A job count of 0 means none was given. The cap of 8 limits only the count taken from the
  // machine, so 12 given jobs stay 12, and an unknown machine still gets one thread.
  const Case cases[] = {
      {"JOBS given", 3, 16, 3},
      {"JOBS given above the cap", 12, 2, 12},
      {"from the machine", 0, 4, 4},
      {"from the machine, capped", 0, 64, 8},
      {"machine unknown", 0, 0, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(pool_threads(c.jobs, c.hardware, 8), c.threads) << c.what;
}

TEST(RecheckPool, EveryJobRunsOnceInItsOwnSlot) {
  for (int threads : {1, 3, 8, 20}) {
    std::vector<int> out(10, 0);
    std::atomic<int> calls{0};
    std::vector<std::function<void()>> jobs;
    for (int i = 0; i < 10; ++i) {
      jobs.emplace_back([&, i] {
        // Adding instead of assigning makes a second run of a job visible; job 0 adds nothing, so
        // the counter covers it.
        out[static_cast<std::size_t>(i)] += i * i;
        calls++;
      });
    }
    {
      // The inner scope ends the pool before all slots are read.
      JobPool pool(threads, std::move(jobs));
      pool.wait(3);
      EXPECT_EQ(out[3], 9) << threads;
    }
    EXPECT_EQ(calls.load(), 10) << threads;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(out[static_cast<std::size_t>(i)], i * i) << threads;
  }
}

}  // namespace
}  // namespace korva
