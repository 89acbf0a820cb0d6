// Whole files written so that a crash or a full disk leaves either the old
// contents or the new, never a mix: the data goes to a hidden temporary file
// in the target's folder, is flushed to disk, and is renamed over the target,
// whose folder is flushed in turn.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qr2fr {

struct AtomicWriteOptions {
  // Permissions of the written file. Unset: those of the file replaced, or
  // what the umask leaves of read and write for all for a new file.
  std::optional<std::filesystem::perms> permissions;
  // A file of the program's own, in a folder of its own, replaces whatever
  // holds its name (a link planted there is replaced, not followed). By
  // default a symbolic link is followed to the file it names, which is
  // replaced, and a device or pipe (/dev/stdout, a FIFO) is written in place.
  bool replaceAnyEntry = false;
  // False leaves the flushing to the system: for the many files of one run
  // that the run can make again (a file per converted report), where two
  // flushes each would take longer than the conversion. Other programs still
  // never see a partial file.
  bool durable = true;
};

// What went wrong, naming the file asked for (never the temporary one) and
// the system's reason.
class FileWriteError : public std::runtime_error {
 public:
  FileWriteError(const std::string& what, const std::filesystem::path& path, std::string reason);
  const std::filesystem::path& Path() const { return path_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::filesystem::path path_;
  std::string reason_;
};

// Throws FileWriteError; the target is then as it was and no temporary file
// is left behind.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view data,
                         const AtomicWriteOptions& options = {});

}  // namespace qr2fr
