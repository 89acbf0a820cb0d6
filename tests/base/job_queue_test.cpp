/*
 * Checks JobQueue from the outside. Jobs run in the order they were queued, and exceptions they
 * throw come back from Finish as failures named by their ticket. Queue blocks while the queued
 * cost would pass the bound, yet a lone job costlier than the bound is accepted once the queue has
 * drained. Destroying the queue still runs every job left in it.
 */
#include "base/job_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

namespace qr2fr {
namespace {

TEST(JobQueue, RunsJobsInOrderAndNamesFailuresByTicket) {
  std::vector<int> ran;
  std::vector<JobQueue::Failure> failures;
  {
    JobQueue queue(100);
    for (int i = 0; i < 5; ++i)
      queue.Queue(i, 1, [&ran, i] {
        ran.push_back(i);
        if (i % 2) throw std::runtime_error("job " + std::to_string(i) + " failed");
      });
    failures = queue.Finish();
    EXPECT_TRUE(queue.TakeFailures().empty()) << "Finish hands each failure out once";
  }
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].ticket, 1u);
  EXPECT_EQ(failures[0].message, "job 1 failed");
  EXPECT_EQ(failures[1].ticket, 3u);
}

TEST(JobQueue, QueueingWaitsWhileTheBoundIsReachedButAJobCostlierThanItStillGoes) {
  JobQueue queue(10);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  queue.Queue(0, 1, [released] { released.wait(); });
  queue.Queue(1, 5, [] {});  // waits behind the first: 6 of 10 queued
  std::atomic<bool> queued{false};
  auto third = std::async(std::launch::async, [&] {
    queue.Queue(2, 5, [] {});
    queued = true;
  });
  // 1 + 5 + 5 = 11 would pass the bound of 10, so the third Queue must still be blocked after 100
  // ms while the first job holds the queue.
  EXPECT_EQ(third.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  EXPECT_FALSE(queued);
  // Letting the first job end frees its cost of 1, which leaves room for the blocked job of 5.
  release.set_value();
  third.get();
  EXPECT_TRUE(queued);
  EXPECT_TRUE(queue.Finish().empty());
  queue.Queue(3, 100, [] {});  // over the bound, alone
  EXPECT_TRUE(queue.Finish().empty());
}

TEST(JobQueue, GoingAwayFinishesWhatIsQueued) {
  std::atomic<int> ran{0};
  {
    JobQueue queue(1000);
    // The queue leaves scope with jobs possibly still pending, and all 50 must have run when its
    // destructor returns.
    for (int i = 0; i < 50; ++i) queue.Queue(i, 1, [&ran] { ++ran; });
  }
  EXPECT_EQ(ran, 50);
}

}  // namespace
}  // namespace qr2fr
