// Encodes and writes the review's pictures on a thread of its own: encoding
// a page costs more than drawing and comparing it, and the next report can
// be converted and drawn meanwhile. A few pictures wait at most, so memory
// stays flat however long the run.
#pragma once

#include <QImage>
#include <QSize>

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>

#include "base/job_queue.h"

namespace qr2fr::review {

class PictureWriter {
 public:
  explicit PictureWriter(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // Queues picture, scaled smoothly to size when that differs, as the PNG
  // file name of the folder, for report number order; waits while the queue
  // is full.
  void Write(std::size_t order, std::string name, QImage picture, QSize size);
  // Waits for every queued picture; then, by report, the first reason one of
  // its pictures could not be written.
  std::map<std::size_t, std::string> Finish();

 private:
  static constexpr std::size_t kMaxQueued = 4;

  const std::filesystem::path folder_;
  JobQueue queue_{kMaxQueued};  // each picture costs one
};

}  // namespace qr2fr::review
