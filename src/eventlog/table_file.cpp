/*
 * Wraps a POSIX descriptor for the table and memo files. Positioned reads and writes loop until
 * every byte is done. An flock sharing claim is taken without waiting on open or create, and a
 * retried fcntl lock serialises appends between processes. TableFile owns its descriptor and
 * closes it on destruction; a move hands it over and leaves -1 behind. Failures become EDbfError
 * messages naming the file and the system's reason.
 */
#include "eventlog/table_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "eventlog/dbase_format.h"

namespace qr2fr::dbase {
namespace fs = std::filesystem;
namespace {

std::string Reason(int error) {
  return std::strerror(error);
}

[[noreturn]] void Throw(const std::string& what, const fs::path& path, const std::string& why) {
  throw EDbfError("Cannot " + what + " " + path.string() + ": " + why);
}

// Takes the platform's sharing claim on an open file without waiting.
bool Claim(int fd, Sharing sharing, int& error) {
  // A read-only open takes no claim, so it never conflicts with other claims.
  if (sharing == Sharing::ReadOnly) return true;
  // An exclusive claim excludes all others; shared claims coexist but exclude an exclusive one.
  // LOCK_NB makes a held lock fail with EWOULDBLOCK instead of waiting.
  const int op = (sharing == Sharing::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  while (::flock(fd, op) != 0) {
    if (errno == EINTR) continue;
    error = errno;
    return false;
  }
  return true;
}

std::string ClaimFailure(int error, Sharing sharing) {
  // A lock conflict gets a plain message: a shared open has met an exclusive holder, and any other
  // open has met some holder.
  if (error != EWOULDBLOCK) return Reason(error);
  return sharing == Sharing::Shared ? "it is held exclusively by another process"
                                    : "it is in use by another process";
}

void WriteAll(int fd, std::uint64_t offset, std::string_view bytes, const fs::path& path) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes would loop forever, so it counts as a failure.
    if (n <= 0) Throw("write to", path, n < 0 ? Reason(errno) : "nothing written");
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += static_cast<std::uint64_t>(n);
  }
}

// Temporary files are private; the table gets the usual permissions.
mode_t CurrentUmask() {
  // umask can only be read by setting it, so it is set to 0 and put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

TableFile::TableFile(TableFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

TableFile& TableFile::operator=(TableFile&& other) noexcept {
  if (this != &other) {
    // The target's own descriptor is closed before it takes over the other's.
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

TableFile::~TableFile() {
  if (fd_ >= 0) ::close(fd_);
}

TableFile TableFile::Open(const fs::path& path, Sharing sharing) {
  const int flags = (sharing == Sharing::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) Throw("open", path, Reason(errno));
  // Wrapped before the checks, so any throw below closes the descriptor.
  TableFile file(fd, path);
  struct stat info {};
  // A folder opens read-only without error, so it is rejected here.
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) Throw("open", path, "it is a folder");
  int error = 0;
  if (!Claim(fd, sharing, error)) Throw("open", path, ClaimFailure(error, sharing));
  return file;
}

TableFile TableFile::CreateNew(const fs::path& path, std::string_view content) {
  // Written under a temporary name and linked into place, so nobody ever
  // sees a half-made table and an existing file is never touched.
  std::string pattern = path.string() + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkostemp replaces the six X's with a unique name and creates the file with owner-only
  // permissions.
  const int tempFd = ::mkostemp(name.data(), O_CLOEXEC);
  if (tempFd < 0) Throw("create", path, Reason(errno));
  const fs::path tempPath(name.data());
  TableFile temp(tempFd, tempPath);
  // Removes the temporary name on every exit; once linked, the file keeps the table's name and the
  // open descriptor.
  struct Unlink {
    const fs::path& p;
    ~Unlink() { ::unlink(p.c_str()); }
  } unlinkTemp{tempPath};

  int error = 0;
  if (!Claim(tempFd, Sharing::Exclusive, error)) Throw("create", path, Reason(error));
  ::fchmod(tempFd, 0666 & ~CurrentUmask());
  WriteAll(tempFd, 0, content, path);
  // link refuses an existing target with EEXIST instead of replacing it, so the first creator wins
  // and later ones return an empty value.
  if (::link(tempPath.c_str(), path.c_str()) == 0) {
    temp.path_ = path;
    return temp;
  }
  const int linkError = errno;
  if (linkError == EEXIST) return {};
  // These errors mean the file system cannot make hard links, so creation falls back to an O_EXCL
  // open.
  if (linkError != EPERM && linkError != ENOTSUP && linkError != EOPNOTSUPP &&
      linkError != EMLINK && linkError != ENOSYS)
    Throw("create", path, Reason(linkError));

  // A file system without hard links: create in place.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  // O_EXCL still refuses an existing file; on this path, others can see the file before its
  // content is written.
  if (fd < 0) {
    if (errno == EEXIST) return {};
    Throw("create", path, Reason(errno));
  }
  TableFile file(fd, path);
  if (!Claim(fd, Sharing::Exclusive, error)) Throw("create", path, Reason(error));
  WriteAll(fd, 0, content, path);
  return file;
}

TableFile TableFile::Replace(const fs::path& path, std::string_view content, Sharing sharing) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) Throw("create", path, Reason(errno));
  TableFile file(fd, path);
  int error = 0;
  // Claiming before truncating means a file that another process holds fails without being
  // emptied.
  if (!Claim(fd, sharing, error)) Throw("create", path, ClaimFailure(error, sharing));
  if (::ftruncate(fd, 0) != 0) Throw("create", path, Reason(errno));
  WriteAll(fd, 0, content, path);
  return file;
}

std::uint64_t TableFile::Size() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) Fail("read");
  return static_cast<std::uint64_t>(info.st_size);
}

std::string TableFile::ReadAt(std::uint64_t offset, std::size_t size) const {
  std::string bytes(size, '\0');
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n =
        ::pread(fd_, bytes.data() + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("read");
    if (n == 0) Throw("read", path_, "the file ends early");
    done += static_cast<std::size_t>(n);
  }
  return bytes;
}

void TableFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
  WriteAll(fd_, offset, bytes, path_);
}

void TableFile::Fail(const std::string& what) const {
  Throw(what, path_, Reason(errno));
}

TableFile::AppendLock::AppendLock(const TableFile& file) : fd_(file.fd_) {
  // A start and length of zero lock the whole file, however far it grows.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // F_SETLK does not wait. A held lock gives EACCES or EAGAIN and is retried every 10 ms; after 5
  // seconds the constructor throws.
  while (::fcntl(fd_, F_SETLK, &lock) != 0) {
    const int error = errno;
    if (error == EINTR) continue;
    if ((error != EACCES && error != EAGAIN) || std::chrono::steady_clock::now() > giveUp)
      Throw("append to", file.path_,
            error == EACCES || error == EAGAIN ? "another process keeps it locked" : Reason(error));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

TableFile::AppendLock::~AppendLock() {
  struct flock lock {};
  lock.l_type = F_UNLCK;
  lock.l_whence = SEEK_SET;
  ::fcntl(fd_, F_SETLK, &lock);
}

}  // namespace qr2fr::dbase
