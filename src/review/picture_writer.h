// Encodes and writes the review's pictures on a thread of its own: encoding
// a page costs more than drawing and comparing it, and the next report can
// be converted and drawn meanwhile. A few pictures wait at most, so memory
// stays flat however long the run.
#pragma once

#include <QImage>
#include <QSize>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace qr2fr::review {

class PictureWriter {
 public:
  explicit PictureWriter(std::filesystem::path folder);
  // Finishes every queued picture first.
  ~PictureWriter();
  PictureWriter(const PictureWriter&) = delete;
  PictureWriter& operator=(const PictureWriter&) = delete;

  // Queues picture, scaled smoothly to size when that differs, as the PNG
  // file name of the folder, for report number order; waits while the queue
  // is full.
  void Write(std::size_t order, std::string name, QImage picture, QSize size);
  // Waits for every queued picture; then, by report, the first reason one of
  // its pictures could not be written.
  std::map<std::size_t, std::string> Finish();

 private:
  struct Job {
    std::size_t order;
    std::string name;
    QImage picture;
    QSize size;
  };
  void Run();

  static constexpr std::size_t kMaxQueued = 4;

  const std::filesystem::path folder_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> queue_;
  bool busy_ = false;  // a job taken off the queue is being written
  bool stopping_ = false;
  std::map<std::size_t, std::string> failures_;
  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace qr2fr::review
