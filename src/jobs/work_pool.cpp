/*
 * Runs batches of jobs on helper threads and on the threads that wait for those batches, all fed
 * from one queue. A task leaves the queue under the mutex, so exactly one thread gets it, and that
 * thread then runs it with the mutex released. Completion is recorded under the same mutex and
 * announced on done_, where waiting threads sleep, while idle helpers sleep on wake_.
 */
#include "jobs/work_pool.hpp"

#include <algorithm>

namespace korva {

struct WorkPool::Jobs {
  std::vector<std::function<void()>> list;
  std::vector<char> done;
  std::size_t left = 0;  // jobs not yet returned
};

// A count of 1 or less starts no helper, and each job then runs in the thread that waits for it.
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
  // Needs no lock: the list does not change once the batch is queued, and this thread alone holds
  // the task.
  task.jobs->list[task.index]();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    task.jobs->done[task.index] = 1;
    --task.jobs->left;
  }
  // The batch must not be touched from here on: once the lock is released, its waiter may see the
  // last job done and free the Jobs. The condition variable belongs to the pool, which outlives
  // the batch.
  done_.notify_all();
}

void WorkPool::work() {
  for (;;) {
    Task task{};
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return ending_ || !queue_.empty(); });
      // The wait ends with an empty queue only when the pool is ending, so tasks still queued are
      // run before a helper leaves.
      if (queue_.empty()) return;
      task = queue_.front();
      queue_.pop_front();
    }
    execute(task);
  }
}

// The caller must hold mutex_. False means that the job is running or has returned.
bool WorkPool::take(Jobs& jobs, std::size_t i) {
  const auto it = std::find_if(queue_.begin(), queue_.end(),
                               [&](const Task& t) { return t.jobs == &jobs && t.index == i; });
  if (it == queue_.end()) return false;
  queue_.erase(it);
  return true;
}

WorkPool::Batch::Batch(WorkPool& pool, std::vector<std::function<void()>> jobs, Place place)
    : pool_(pool), jobs_(std::make_unique<Jobs>()) {
  jobs_->list = std::move(jobs);
  jobs_->done.assign(jobs_->list.size(), 0);
  jobs_->left = jobs_->list.size();
  {
    std::lock_guard<std::mutex> lock(pool_.mutex_);
    const std::size_t n = jobs_->list.size();
    if (place == Place::Front) {
      // Pushed in reverse so that job 0 ends up foremost: three jobs go in as 2, 1, 0 and are
      // taken as 0, 1, 2.
      for (std::size_t i = n; i-- > 0;) pool_.queue_.push_front({jobs_.get(), i});
    } else {
      for (std::size_t i = 0; i < n; ++i) pool_.queue_.push_back({jobs_.get(), i});
    }
  }
  pool_.wake_.notify_all();
}

WorkPool::Batch::~Batch() { wait_all(); }

void WorkPool::Batch::wait(std::size_t i) {
  {
    std::unique_lock<std::mutex> lock(pool_.mutex_);
    if (!pool_.take(*jobs_, i)) {
      pool_.done_.wait(lock, [&] { return jobs_->done[i] != 0; });
      return;
    }
  }
  pool_.execute({jobs_.get(), i});
}

void WorkPool::Batch::wait_first(std::size_t n) {
  n = std::min(n, jobs_->list.size());
  for (;;) {
    Task task{};
    {
      std::unique_lock<std::mutex> lock(pool_.mutex_);
      const auto mine = std::find_if(pool_.queue_.begin(), pool_.queue_.end(), [&](const Task& t) {
        return t.jobs == jobs_.get() && t.index < n;
      });
      // A batch queues its tasks only in its constructor, so once none of the first n is queued,
      // all are taken and sleeping is enough.
      if (mine == pool_.queue_.end()) {
        const auto first = jobs_->done.begin();
        pool_.done_.wait(lock, [&] {
          return std::all_of(first, first + static_cast<long>(n), [](char d) { return d != 0; });
        });
        return;
      }
      task = *mine;
      pool_.queue_.erase(mine);
    }
    pool_.execute(task);
  }
}

void WorkPool::Batch::wait_all() { wait_first(jobs_->list.size()); }

void WorkPool::run(std::vector<std::function<void()>> jobs, Place place) {
  Batch batch(*this, std::move(jobs), place);
  batch.wait_all();
}

}  // namespace korva
