/*
 * Writes each picture from a job on the bounded queue. The job scales the picture if needed,
 * encodes it as PNG and writes it atomically without a flush to disk. Finish waits for the jobs
 * and gathers their failures by the ticket each was queued with, which is the report's order.
 */
#include "review/picture_writer.h"

#include <utility>

#include "base/atomic_file.h"
#include "review/png_encoding.h"

namespace qr2fr::review {

void PictureWriter::Write(std::size_t order, std::string name, QImage picture, QSize size) {
  // The picture is moved into the job, and the job's cost of 1 counts against kMaxQueued.
  queue_.Queue(order, 1, [file = folder_ / name, picture = std::move(picture), size] {
    // Scaling ignores aspect ratio: the size asked for is the size written.
    const QImage shown = size == picture.size() ? picture
                                                : picture.scaled(size, Qt::IgnoreAspectRatio,
                                                                 Qt::SmoothTransformation);
    // Pictures can be drawn again: no flush to disk for each of them.
    AtomicWriteOptions options;
    options.durable = false;
    WriteFileAtomically(file, PngBytes(shown), options);
  });
}

std::map<std::size_t, std::string> PictureWriter::Finish() {
  std::map<std::size_t, std::string> firstByReport;
  for (JobQueue::Failure& failure : queue_.Finish())
    firstByReport.emplace(failure.ticket, std::move(failure.message));
  return firstByReport;
}

}  // namespace qr2fr::review
