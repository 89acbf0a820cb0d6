#include "base/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>

namespace qr2fr {
namespace fs = std::filesystem;
namespace {

// The kernel's own limit on the links met while resolving one path.
constexpr int kMaxLinks = 40;
// Room in a folder entry's 255 bytes for the temporary name's dot and suffix.
constexpr std::size_t kMaxTemporaryStem = 200;
// Names already taken are stepped over; so many taken in a row is no accident.
constexpr int kMaxTemporaryAttempts = 100;

[[noreturn]] void Fail(const char* what, const fs::path& path, int error) {
  throw FileWriteError(what, path, std::strerror(error));
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }
  // Some file systems report a failed write only here.
  int Close() { return ::close(std::exchange(fd_, -1)); }

 private:
  int fd_;
};

// Removes the temporary file unless it was renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(fs::path path) : path_(std::move(path)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  const fs::path& Path() const { return path_; }
  void Keep() { path_.clear(); }

 private:
  fs::path path_;
};

void WriteAll(int fd, std::string_view data, const fs::path& path) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("cannot write", path, errno);
    if (n == 0) Fail("cannot write", path, EIO);  // would loop for ever
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

void CloseChecked(Descriptor& fd, const fs::path& path) {
  if (fd.Close() != 0) Fail("cannot write", path, errno);
}

// A device or pipe keeps being what it is; it has nothing to flush.
void WriteInPlace(const fs::path& path, std::string_view data) {
  int raw = -1;
  do {
    raw = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  } while (raw < 0 && errno == EINTR);
  if (raw < 0) Fail("cannot open", path, errno);
  Descriptor fd(raw);
  WriteAll(fd.Get(), data, path);
  CloseChecked(fd, path);
}

// The file at the end of a chain of symbolic links, whether it exists or not.
fs::path FollowLinks(const fs::path& path) {
  fs::path at = path;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    if (hops == kMaxLinks) Fail("cannot open", path, ELOOP);
    std::error_code ec;
    const fs::path next = fs::read_symlink(at, ec);
    if (ec) Fail("cannot open", path, ec.value());
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
}

// Hidden, beside the target, and random so that threads and processes
// writing the same target never share one.
fs::path TemporaryName(const fs::path& target) {
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::string stem = target.filename().string();
  if (stem.size() > kMaxTemporaryStem) stem.resize(kMaxTemporaryStem);
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, ".%012llx.tmp",
                static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
  return target.parent_path() / ("." + stem + suffix);
}

// mode: exact permissions, or nullopt for what the umask leaves.
Descriptor CreateTemporary(const fs::path& target, const fs::path& asked,
                           std::optional<mode_t> mode, fs::path& temp) {
  for (int attempt = 0; attempt < kMaxTemporaryAttempts; ++attempt) {
    temp = TemporaryName(target);
    // Owner-only until the permissions are set: the data is not there yet,
    // but a reader could open the file before then and keep it open.
    const int fd =
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode ? 0600 : 0666);
    if (fd >= 0) return Descriptor(fd);
    if (errno != EEXIST) Fail("cannot create", asked, errno);
  }
  Fail("cannot create", asked, EEXIST);
}

void SyncFolder(const fs::path& folder, const fs::path& asked) {
  const int raw = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (raw < 0) return;  // a folder we may write but not read: the rename is all we can do
  Descriptor fd(raw);
  // Some file systems cannot flush a folder and say so with EINVAL.
  if (::fsync(fd.Get()) != 0 && errno != EINVAL) Fail("cannot write", asked, errno);
}

}  // namespace

FileWriteError::FileWriteError(const std::string& what, const fs::path& path, std::string reason)
    : std::runtime_error(what + " " + path.string() + ": " + reason),
      path_(path),
      reason_(std::move(reason)) {}

void WriteFileAtomically(const fs::path& path, std::string_view data,
                         const AtomicWriteOptions& options) {
  fs::path target = path;
  struct stat st {};
  bool exists = false;
  if (options.replaceAnyEntry) {
    exists = ::lstat(path.c_str(), &st) == 0;
  } else {
    exists = ::stat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return WriteInPlace(path, data);
    target = FollowLinks(path);
  }
  std::optional<mode_t> mode;
  if (options.permissions)
    mode = static_cast<mode_t>(*options.permissions & fs::perms::mask);
  else if (exists && S_ISREG(st.st_mode))
    mode = st.st_mode & 0777;

  fs::path tempPath;
  Descriptor fd = CreateTemporary(target, path, mode, tempPath);
  TemporaryFile temp(std::move(tempPath));
  if (mode && ::fchmod(fd.Get(), *mode) != 0) Fail("cannot write", path, errno);
  WriteAll(fd.Get(), data, path);
  if (options.durable && ::fsync(fd.Get()) != 0) Fail("cannot write", path, errno);
  CloseChecked(fd, path);
  if (::rename(temp.Path().c_str(), target.c_str()) != 0) Fail("cannot replace", path, errno);
  temp.Keep();
  if (options.durable) SyncFolder(target.parent_path(), path);
}

}  // namespace qr2fr
