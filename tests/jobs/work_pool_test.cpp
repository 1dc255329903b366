// The one thread pool: a series' files and their rechecks' runs on it.

#include "jobs/work_pool.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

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

// A batch waited for job by job, or for its first jobs, as a recheck waits
// for the first stage of its runs: each wait returns once its jobs have run,
// on one thread too (the waiting thread runs them), and every job writes its
// own slot once.
TEST(WorkPool, WaitForOneJobOfABatch) {
  for (int threads : {1, 3, 8, 20}) {
    WorkPool pool(threads);
    std::vector<int> out(10, 0);
    std::atomic<int> calls{0};
    std::vector<std::function<void()>> jobs;
    for (int j = 0; j < 10; ++j) {
      jobs.emplace_back([&, j] {
        out[static_cast<std::size_t>(j)] += j * j;
        ++calls;
      });
    }
    {
      WorkPool::Batch batch(pool, std::move(jobs));
      batch.wait(3);
      EXPECT_EQ(out[3], 9) << threads << " threads";
      batch.wait(1);
      EXPECT_EQ(out[1], 1) << threads << " threads";
      batch.wait_first(6);
      for (int j = 0; j < 6; ++j) EXPECT_EQ(out[static_cast<std::size_t>(j)], j * j) << threads;
      // Alone, the waiting thread runs only the jobs it waits for.
      if (threads == 1) EXPECT_EQ(calls.load(), 6);
    }  // the batch's end waits for the others
    EXPECT_EQ(calls.load(), 10) << threads << " threads";
    for (int j = 0; j < 10; ++j) EXPECT_EQ(out[static_cast<std::size_t>(j)], j * j) << threads;
  }
}

}  // namespace
}  // namespace korva
