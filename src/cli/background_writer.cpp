#include "cli/background_writer.h"

#include <exception>
#include <utility>

#include "cli/file_io.h"

namespace qr2fr::cli {

BackgroundWriter::BackgroundWriter() : thread_([this] { Run(); }) {}

BackgroundWriter::~BackgroundWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void BackgroundWriter::Write(std::size_t ticket, std::filesystem::path path, std::string data) {
  std::unique_lock lock(mutex_);
  // One document larger than the bound still goes, alone.
  changed_.wait(lock,
                [&] { return queue_.empty() || queuedBytes_ + data.size() <= kMaxQueuedBytes; });
  queuedBytes_ += data.size();
  queue_.push_back(Job{ticket, std::move(path), std::move(data)});
  changed_.notify_all();
}

std::vector<BackgroundWriter::Failure> BackgroundWriter::TakeFailures() {
  std::lock_guard lock(mutex_);
  return std::exchange(failures_, {});
}

std::vector<BackgroundWriter::Failure> BackgroundWriter::Finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return queue_.empty() && !busy_; });
  return std::exchange(failures_, {});
}

void BackgroundWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and nothing left to write
    Job job = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    std::string error;
    try {
      // A file for each report of the run: flushing each would take longer
      // than converting it.
      WriteFileAtomically(
          job.path, job.data,
          {.permissions = std::nullopt, .replaceAnyEntry = false, .durable = false});
    } catch (const std::exception& e) {
      error = e.what();
    }
    const std::size_t size = job.data.size();
    job.data = std::string();  // freed outside the lock
    lock.lock();
    queuedBytes_ -= size;
    busy_ = false;
    if (!error.empty()) failures_.push_back(Failure{job.ticket, std::move(error)});
    changed_.notify_all();
  }
}

}  // namespace qr2fr::cli
