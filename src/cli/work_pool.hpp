#pragma once
// A fixed number of threads for a whole series: the files are run on it,
// and a job may run a batch of its own (a file's further runs) on the same
// threads, so that a series never runs more threads than it was given.
// A thread that waits for its batch runs the batch's queued jobs itself, so
// a batch inside a job can never wait for a thread that is not there.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace korva {

class WorkPool {
 public:
  // `threads` counts the thread that calls run(): threads - 1 are started.
  explicit WorkPool(int threads);
  ~WorkPool();
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  int threads() const { return static_cast<int>(helpers_.size()) + 1; }

  // Where a batch's jobs join the queue: after the jobs queued (the files
  // of a series), or before them (a batch a job runs for itself, so that a
  // started file finishes before new files start).
  enum class Place { Back, Front };

  // Runs every job and returns when all have returned; may be called from
  // inside a job. Jobs start in list order. Jobs must not throw.
  void run(std::vector<std::function<void()>> jobs, Place place = Place::Back);

 private:
  struct Batch;
  struct Task {
    Batch* batch;
    std::size_t index;
  };

  void work();
  void execute(const Task& task);  // called without the lock

  std::mutex mutex_;
  std::condition_variable wake_;   // a task was queued, or the pool ends
  std::condition_variable done_;   // a task finished
  std::deque<Task> queue_;
  bool ending_ = false;
  std::vector<std::jthread> helpers_;
};

}  // namespace korva
