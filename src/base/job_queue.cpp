/*
 * A single worker thread, started by the constructor, takes jobs off a deque under one mutex. One
 * condition variable wakes Queue callers waiting for room, Finish waiting for the queue to drain,
 * and the worker waiting for work or for stopping. queuedCost_ includes the running job until it
 * ends.
 */
#include "base/job_queue.h"

#include <exception>
#include <utility>

namespace qr2fr {

JobQueue::JobQueue(std::size_t maxQueuedCost)
    : maxQueuedCost_(maxQueuedCost), thread_([this] { Run(); }) {}

JobQueue::~JobQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void JobQueue::Queue(std::size_t ticket, std::size_t cost, std::function<void()> job) {
  std::unique_lock lock(mutex_);
  // An empty queue always lets the job in, so even a job costlier than the bound is queued.
  changed_.wait(lock, [&] { return queue_.empty() || queuedCost_ + cost <= maxQueuedCost_; });
  queuedCost_ += cost;
  queue_.push_back(Job{ticket, cost, std::move(job)});
  changed_.notify_all();
}

std::vector<JobQueue::Failure> JobQueue::TakeFailures() {
  std::lock_guard lock(mutex_);
  return std::exchange(failures_, {});
}

std::vector<JobQueue::Failure> JobQueue::Finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return queue_.empty() && !busy_; });
  return std::exchange(failures_, {});
}

void JobQueue::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    // When stopping, the jobs still queued are run first.
    if (queue_.empty()) return;  // stopping, and nothing left to run
    Job job = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    std::string error;
    try {
      job.run();
    } catch (const std::exception& e) {
      error = e.what();
    } catch (...) {
      error = "unknown error";
    }
    // Clearing the function here frees what it captured.
    job.run = nullptr;  // what it held is freed outside the lock
    lock.lock();
    // The cost is released only now, so a running job still counts against the bound.
    queuedCost_ -= job.cost;
    busy_ = false;
    if (!error.empty()) failures_.push_back(Failure{job.ticket, std::move(error)});
    changed_.notify_all();
  }
}

}  // namespace qr2fr
