// Runs jobs one after another on a thread of its own, in the order they were
// queued, so that the caller can go on with the next piece of work. What waits
// is bounded by the jobs' costs (the bytes they hold, or one each), so memory
// stays flat however many jobs a run queues.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qr2fr {

class JobQueue {
 public:
  struct Failure {
    std::size_t ticket;   // as given to Queue
    std::string message;  // what the job threw
  };

  explicit JobQueue(std::size_t maxQueuedCost);
  // Finishes every queued job first.
  ~JobQueue();
  JobQueue(const JobQueue&) = delete;
  JobQueue& operator=(const JobQueue&) = delete;

  // Queues job; waits while the queued costs would pass the bound. A job
  // costlier than the bound still goes, alone. An exception thrown by the job
  // becomes a failure of its ticket.
  void Queue(std::size_t ticket, std::size_t cost, std::function<void()> job);
  // The failures so far, without waiting.
  std::vector<Failure> TakeFailures();
  // Waits for every queued job; then the failures not taken yet.
  std::vector<Failure> Finish();

 private:
  struct Job {
    std::size_t ticket;
    std::size_t cost;
    std::function<void()> run;
  };
  void Run();

  const std::size_t maxQueuedCost_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> queue_;
  std::size_t queuedCost_ = 0;
  bool busy_ = false;  // a job taken off the queue is running
  bool stopping_ = false;
  std::vector<Failure> failures_;
  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace qr2fr
