#pragma once
// The one thread pool of the program: a fixed number of threads. A series
// runs its files on it, and a job may start a batch of its own (a file's
// recheck runs) on the same threads, so that a series never runs more
// threads than it was given; a single run's recheck runs on a pool of its
// own. A thread that waits for a job of its batch runs that job itself when
// no thread has taken it yet, so a batch inside a job can never wait for a
// thread that is not there.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace korva {

class WorkPool {
  struct Jobs;

 public:
  // `threads` counts the thread that waits for a batch: threads - 1 are started.
  explicit WorkPool(int threads);
  ~WorkPool();
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  int threads() const { return static_cast<int>(helpers_.size()) + 1; }

  // Where a batch's jobs join the queue: after the jobs queued (the files
  // of a series), or before them (a batch a job starts for itself, so that a
  // started file finishes before new files start).
  enum class Place { Back, Front };

  // A list of jobs started on the pool. Jobs start in list order; each
  // writes only its own result, so what they produce does not depend on the
  // number of threads. Jobs must not throw. The destructor waits for every
  // job (running those no thread has taken).
  class Batch {
   public:
    Batch(WorkPool& pool, std::vector<std::function<void()>> jobs, Place place = Place::Front);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    // Blocks until job i has returned.
    void wait(std::size_t i);
    // Blocks until the first n jobs have returned, running those of them no
    // thread has taken (so the waiting thread works while it waits).
    void wait_first(std::size_t n);
    void wait_all();

   private:
    WorkPool& pool_;
    std::unique_ptr<Jobs> jobs_;
  };

  // Runs every job and returns when all have returned.
  void run(std::vector<std::function<void()>> jobs, Place place = Place::Back);

 private:
  struct Task {
    Jobs* jobs;
    std::size_t index;
  };

  void work();
  void execute(const Task& task);  // called without the lock
  // Takes job i of `jobs` off the queue when no thread has taken it yet.
  bool take(Jobs& jobs, std::size_t i);

  std::mutex mutex_;
  std::condition_variable wake_;  // a task was queued, or the pool ends
  std::condition_variable done_;  // a task finished
  std::deque<Task> queue_;
  bool ending_ = false;
  std::vector<std::jthread> helpers_;
};

}  // namespace korva
