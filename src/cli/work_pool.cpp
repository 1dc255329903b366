/*
 * Runs batches of jobs on a shared queue served by helper threads and by the threads that call
 * run(). One mutex guards the queue, the ending flag and the batches' counts; jobs run outside it.
 * A finished job lowers its batch's count, and run() returns once that is zero.
 */
#include "cli/work_pool.hpp"

#include <algorithm>

namespace korva {

// Lives on the stack of run(), which must not return while a task still points to it.
struct WorkPool::Batch {
  std::vector<std::function<void()>> jobs;
  std::size_t left = 0;  // jobs not yet returned
};

WorkPool::WorkPool(int threads) {
  const int n = std::max(threads, 1) - 1;
  helpers_.reserve(static_cast<std::size_t>(n));
  for (int t = 0; t < n; ++t) helpers_.emplace_back([this] { work(); });
}

WorkPool::~WorkPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  wake_.notify_all();
  for (std::jthread& t : helpers_) t.join();
}

void WorkPool::execute(const Task& task) {
  task.batch->jobs[task.index]();
  {
    // Once the count is lowered and the lock released, run() may return and destroy the batch, so
    // nothing below touches it.
    std::lock_guard<std::mutex> lock(mutex_);
    --task.batch->left;
  }
  done_.notify_all();
}

void WorkPool::work() {
  for (;;) {
    Task task{};
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return ending_ || !queue_.empty(); });
      // Reached with an empty queue only when the pool is ending; jobs still queued are run first.
      if (queue_.empty()) return;
      task = queue_.front();
      queue_.pop_front();
    }
    execute(task);
  }
}

void WorkPool::run(std::vector<std::function<void()>> jobs, Place place) {
  if (jobs.empty()) return;
  Batch batch;
  batch.jobs = std::move(jobs);
  batch.left = batch.jobs.size();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (place == Place::Front) {
      // Pushed last to first, so job 0 ends up at the front.
      for (std::size_t i = batch.jobs.size(); i-- > 0;) queue_.push_front({&batch, i});
    } else {
      for (std::size_t i = 0; i < batch.jobs.size(); ++i) queue_.push_back({&batch, i});
    }
  }
  wake_.notify_all();
  // Run this batch's queued jobs here; then wait for those other threads took.
  for (;;) {
    Task task{};
    {
      std::unique_lock<std::mutex> lock(mutex_);
      const auto mine = std::find_if(queue_.begin(), queue_.end(),
                                     [&](const Task& t) { return t.batch == &batch; });
      if (mine == queue_.end()) {
        done_.wait(lock, [&] { return batch.left == 0; });
        return;
      }
      task = *mine;
      queue_.erase(mine);
    }
    execute(task);
  }
}

}  // namespace korva
