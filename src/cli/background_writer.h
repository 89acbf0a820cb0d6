// Writes output files on a thread of its own, so that converting the next
// report does not wait for the file system: replacing a file can take as
// long as converting the report in it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qr2fr::cli {

class BackgroundWriter {
 public:
  struct Failure {
    std::size_t ticket;  // as given to Write
    std::string message;
  };

  BackgroundWriter();
  // Finishes every queued write first.
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Queues data for path, written atomically; waits while too much is queued.
  void Write(std::size_t ticket, std::filesystem::path path, std::string data);
  // The failures so far, without waiting.
  std::vector<Failure> TakeFailures();
  // Waits for every queued write; then the failures not taken yet.
  std::vector<Failure> Finish();

 private:
  struct Job {
    std::size_t ticket;
    std::filesystem::path path;
    std::string data;
  };
  void Run();

  // Bounds the memory held by documents waiting to be written.
  static constexpr std::size_t kMaxQueuedBytes = std::size_t{64} << 20;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> queue_;
  std::size_t queuedBytes_ = 0;
  bool busy_ = false;  // a job taken off the queue is being written
  bool stopping_ = false;
  std::vector<Failure> failures_;
  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace qr2fr::cli
