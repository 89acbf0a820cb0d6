#include "review/picture_writer.h"

#include <exception>
#include <utility>

#include "base/atomic_file.h"
#include "review/png_encoding.h"

namespace qr2fr::review {

PictureWriter::PictureWriter(std::filesystem::path folder)
    : folder_(std::move(folder)), thread_([this] { Run(); }) {}

PictureWriter::~PictureWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void PictureWriter::Write(std::size_t order, std::string name, QImage picture, QSize size) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return queue_.size() < kMaxQueued; });
  queue_.push_back(Job{order, std::move(name), std::move(picture), size});
  changed_.notify_all();
}

std::map<std::size_t, std::string> PictureWriter::Finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return queue_.empty() && !busy_; });
  return std::exchange(failures_, {});
}

void PictureWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and nothing left to write
    Job job = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    changed_.notify_all();  // room in the queue
    lock.unlock();
    std::string error;
    try {
      const QImage picture =
          job.size == job.picture.size()
              ? job.picture
              : job.picture.scaled(job.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      // Pictures can be drawn again: no flush to disk for each of them.
      AtomicWriteOptions options;
      options.durable = false;
      WriteFileAtomically(folder_ / job.name, PngBytes(picture), options);
    } catch (const std::exception& e) {
      error = e.what();
    }
    job.picture = QImage();  // freed outside the lock
    lock.lock();
    busy_ = false;
    if (!error.empty()) failures_.emplace(job.order, std::move(error));
    changed_.notify_all();
  }
}

}  // namespace qr2fr::review
