#include "cli/work_pool.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "cli/run_session.hpp"

namespace korva {
namespace {

// Every job runs exactly once, batches inside jobs included, and never more
// jobs at once than the pool has threads.
TEST(WorkPool, NestedBatchesShareTheThreads) {
  for (int threads : {1, 2, 3, 8}) {
    WorkPool pool(threads);
    std::atomic<int> running{0}, most{0};
    std::vector<std::atomic<int>> ran(12 * 6);
    const auto busy = [&](int slot) {
      const int now = ++running;
      int seen = most.load();
      while (now > seen && !most.compare_exchange_weak(seen, now)) {
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      ++ran[static_cast<std::size_t>(slot)];
      --running;
    };
    std::vector<std::function<void()>> files;
    for (int f = 0; f < 12; ++f) {
      files.emplace_back([&, f] {
        busy(f * 6);
        // The file's own runs, on the same threads; the file's thread
        // counts as running while it waits for them.
        --running;
        std::vector<std::function<void()>> runs;
        for (int r = 1; r < 6; ++r) runs.emplace_back([&, f, r] { busy(f * 6 + r); });
        pool.run(std::move(runs), WorkPool::Place::Front);
        ++running;
      });
    }
    pool.run(std::move(files));
    for (const auto& n : ran) EXPECT_EQ(n.load(), 1) << threads << " threads";
    EXPECT_LE(most.load(), threads);
  }
}

// A batch waited for job by job, as a file waits for the first stage of
// its further runs: each wait returns once its job has run, on one thread
// too (the waiting thread runs it).
TEST(WorkPool, WaitForOneJobOfABatch) {
  for (int threads : {1, 4}) {
    WorkPool pool(threads);
    std::vector<int> order;
    std::mutex m;
    std::vector<std::function<void()>> jobs;
    for (int j = 0; j < 6; ++j) {
      jobs.emplace_back([&, j] {
        std::lock_guard<std::mutex> lock(m);
        order.push_back(j);
      });
    }
    WorkPool::Batch batch(pool, std::move(jobs));
    batch.wait(1);
    {
      std::lock_guard<std::mutex> lock(m);
      EXPECT_NE(std::find(order.begin(), order.end(), 1), order.end());
    }
    batch.wait_all();
    EXPECT_EQ(order.size(), 6u);
  }
}

// A doubtful problem's recheck on threads a series lends gives the listings
// of a recheck on threads of its own: its runs start in the same order and
// are used in that order, whoever runs them.
TEST(WorkPool, RecheckOnLentThreadsListsAsOnItsOwn) {
  std::ifstream file(std::string(KORVA_TEST_DATA) + "/mcm_cdwo4.dat");
  std::stringstream text;
  text << file.rdbuf();
  std::string input = text.str();
  const std::size_t end = input.find("END*");
  ASSERT_NE(end, std::string::npos);
  input.insert(end, "MONO=130, RECHECK=1, ");
  const auto listing = [&](JobThreads* threads) {
    std::istringstream in(input);
    std::ostringstream full, condensed, screen, errors;
    Session session{in, "cdwo4", full, condensed, screen, errors};
    session.threads = threads;
    EXPECT_EQ(run_session(session), 0) << errors.str();
    return full.str() + condensed.str();
  };
  const std::string own = listing(nullptr);
  ASSERT_NE(own.find("RECHECK"), std::string::npos);
  for (int threads : {1, 3}) {
    WorkPool pool(threads);
    LentThreads lent(pool);
    EXPECT_EQ(listing(&lent), own) << threads << " threads";
  }
}

}  // namespace
}  // namespace korva
