#pragma once
// Threads a caller lends to the further runs of a problem (a series lends
// the threads it runs its files on, so that a file's recheck never starts
// threads of its own beside them). Null in the run state: the recheck
// starts its own.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace korva {

class JobThreads {
 public:
  // A list of jobs started on the lent threads, in list order. Each job
  // writes only its own result. The destructor waits for every job.
  class Batch {
   public:
    virtual ~Batch() = default;
    // Blocks until job i has returned.
    virtual void wait(std::size_t i) = 0;
  };

  virtual ~JobThreads() = default;
  virtual std::unique_ptr<Batch> start(std::vector<std::function<void()>> jobs) = 0;
};

}  // namespace korva
