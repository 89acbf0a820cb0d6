#include "cli/background_writer.h"

#include <utility>

#include "base/atomic_file.h"

namespace qr2fr::cli {

void BackgroundWriter::Write(std::size_t ticket, std::filesystem::path path, std::string data) {
  const std::size_t size = data.size();
  queue_.Queue(ticket, size, [path = std::move(path), data = std::move(data)] {
    // A file for each report of the run: flushing each would take longer
    // than converting it.
    WriteFileAtomically(path, data,
                        {.permissions = std::nullopt, .replaceAnyEntry = false, .durable = false});
  });
}

}  // namespace qr2fr::cli
