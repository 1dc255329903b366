/*
 * Jobs are handed out by a shared index under one mutex, so they start in list order but may
 * finish in any order. A caller waits for one index at a time, and the destructor joins the
 * threads, which leave only when the index reaches the end of the list.
 */
#include "recheck/recheck_pool.hpp"

namespace korva {

int pool_threads(int jobs, unsigned hardware, int cap) {
  // An explicit job count bypasses `cap`; an unknown hardware count of 0 ends as 1.
  if (jobs > 0) return jobs;
  int n = static_cast<int>(hardware < 1024u ? hardware : 1024u);
  if (n > cap) n = cap;
  return n < 1 ? 1 : n;
}

JobPool::JobPool(int threads, std::vector<std::function<void()>> jobs)
    : jobs_(std::move(jobs)), done_(jobs_.size(), 0) {
  const std::size_t n = static_cast<std::size_t>(threads < 1 ? 1 : threads);
  threads_.reserve(n);
  // Started last, because work() reads jobs_ and done_ at once.
  for (std::size_t t = 0; t < n && t < jobs_.size(); ++t) threads_.emplace_back([this] { work(); });
}

JobPool::~JobPool() {
  for (std::jthread& t : threads_) t.join();
}

void JobPool::work() {
  for (;;) {
    std::size_t i = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (next_ == jobs_.size()) return;
      i = next_++;
    }
    // Run without the lock, so that other threads can take jobs meanwhile.
    jobs_[i]();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_[i] = 1;
    }
    // Waiters may wait for different jobs, so all are woken and each checks its own flag.
    finished_.notify_all();
  }
}

void JobPool::wait(std::size_t i) {
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [&] { return done_[i] != 0; });
}

namespace {

class OwnBatch : public JobThreads::Batch {
 public:
  OwnBatch(int threads, std::vector<std::function<void()>> jobs) : pool_(threads, std::move(jobs)) {}
  void wait(std::size_t i) override { pool_.wait(i); }

 private:
  JobPool pool_;
};

}  // namespace

std::unique_ptr<JobThreads::Batch> start_jobs(JobThreads* lent, int threads,
                                              std::vector<std::function<void()>> jobs) {
  if (lent != nullptr) return lent->start(std::move(jobs));
  return std::make_unique<OwnBatch>(threads, std::move(jobs));
}

}  // namespace korva
