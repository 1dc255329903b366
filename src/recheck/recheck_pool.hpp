#pragma once
// A fixed list of jobs run on a few threads. Jobs start in list order, each
// on the next free thread; every job writes only its own result, so what
// the jobs produce does not depend on the number of threads or on the order
// in which they finish.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "state/job_threads.hpp"

namespace korva {

// Threads for the runs of a recheck: JOBS when given, else the machine's
// hardware threads, at most `cap`; at least 1. (A pool never starts more
// threads than it has jobs.)
int pool_threads(int jobs, unsigned hardware, int cap);

class JobPool {
 public:
  JobPool(int threads, std::vector<std::function<void()>> jobs);
  ~JobPool();  // waits for every job
  JobPool(const JobPool&) = delete;
  JobPool& operator=(const JobPool&) = delete;

  // Blocks until job i has returned.
  void wait(std::size_t i);

 private:
  void work();

  std::vector<std::function<void()>> jobs_;
  std::vector<char> done_;
  std::size_t next_ = 0;
  std::mutex mutex_;
  std::condition_variable finished_;
  std::vector<std::jthread> threads_;
};

// The jobs on the threads a caller lent, or on a pool of `threads` of the
// recheck's own when none were lent.
std::unique_ptr<JobThreads::Batch> start_jobs(JobThreads* lent, int threads,
                                              std::vector<std::function<void()>> jobs);

}  // namespace korva
