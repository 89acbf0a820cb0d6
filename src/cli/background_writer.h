// Writes output files on a thread of its own, so that converting the next
// report does not wait for the file system: replacing a file can take as
// long as converting the report in it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "base/job_queue.h"

namespace qr2fr::cli {

class BackgroundWriter {
 public:
  using Failure = JobQueue::Failure;

  // Queues data for path, written atomically; waits while too much is queued.
  void Write(std::size_t ticket, std::filesystem::path path, std::string data);
  // The failures so far, without waiting.
  std::vector<Failure> TakeFailures() { return queue_.TakeFailures(); }
  // Waits for every queued write; then the failures not taken yet.
  std::vector<Failure> Finish() { return queue_.Finish(); }

 private:
  // Bounds the memory held by documents waiting to be written.
  static constexpr std::size_t kMaxQueuedBytes = std::size_t{64} << 20;

  JobQueue queue_{kMaxQueuedBytes};
};

}  // namespace qr2fr::cli
