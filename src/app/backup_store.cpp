/*
 * Keeps each original in its own file inside one backup folder and appends a JSON line per
 * original to manifest.jsonl. Save writes and flushes the original first, then appends and flushes
 * the manifest line, then syncs the folder, so a manifest line only names a file already written.
 * Entries reads the manifest back into one entry per key, with the latest line winning. Content
 * reads an entry's file and refuses it when its SHA-256 differs from the recorded one.
 */
#include "app/backup_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "app/file_names.h"

namespace qr2fr {
namespace fs = std::filesystem;
namespace {

constexpr const char* kManifest = "manifest.jsonl";

[[noreturn]] void Fail(const std::string& what, const fs::path& path, int error) {
  throw std::runtime_error(what + " " + path.string() + ": " + std::strerror(error));
}

// Appends (or creates) and flushes to disk before returning.
void WriteDurably(const fs::path& path, std::string_view data, bool append) {
  // Without append, O_EXCL makes open fail on an existing file, so an earlier backup is never
  // overwritten. Files are made with mode 0600.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_EXCL);
  const int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0) Fail("cannot write the backup", path, errno);
  while (!data.empty()) {
    // write may store fewer bytes than asked or be interrupted by a signal, so the loop retries
    // until all the data is written.
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // errno is saved first because close may change it.
      const int error = errno;
      ::close(fd);
      Fail("cannot write the backup", path, error);
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    Fail("cannot flush the backup", path, error);
  }
  if (::close(fd) != 0) Fail("cannot write the backup", path, errno);
}

void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Flushing the folder makes the new file names persistent. Failures here are ignored.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string FromQt(const QString& s) {
  return s.toStdString();
}
QString ToQt(std::string_view s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

}  // namespace

std::string Sha256Hex(std::string_view data) {
  // toHex gives lowercase hex, 64 characters for a SHA-256.
  return QCryptographicHash::hash(QByteArrayView(data.data(), qsizetype(data.size())),
                                  QCryptographicHash::Sha256)
      .toHex()
      .toStdString();
}

BackupStore::BackupStore(fs::path folder, BackupFolder mode) : folder_(std::move(folder)) {
  std::error_code ec;
  if (mode == BackupFolder::MustExist) {
    if (!fs::exists(folder_, ec))
      throw std::runtime_error("the backup folder " + folder_.string() + " does not exist");
    if (!fs::is_directory(folder_, ec))
      throw std::runtime_error(folder_.string() + " is not a backup folder (it is a file)");
    return;
  }
  fs::create_directories(folder_, ec);
  // Checked after create_directories so that an existing plain file of that name is refused too.
  // The error code's message is added when there is one.
  if (!fs::is_directory(folder_))
    throw std::runtime_error("cannot create the backup folder " + folder_.string() +
                             (ec ? ": " + ec.message() : std::string()));
}

void BackupStore::Save(const std::string& report, std::string_view oldContent,
                       std::string_view newContent) {
  const std::string stem = SafeFileName(report);
  std::string file = stem + ".qrs";
  // Names already in the folder are skipped, so a second save of the same report goes to
  // NAME-2.qrs, then NAME-3.qrs.
  for (int n = 2; fs::exists(folder_ / file); ++n) file = stem + "-" + std::to_string(n) + ".qrs";
  WriteDurably(folder_ / file, oldContent, false);
  // The key is the report name itself, and Entries keys its map by it.
  QJsonObject entry{{"report", ToQt(report)},
                    {"key", ToQt(report)},
                    {"file", ToQt(file)},
                    {"old_sha256", ToQt(Sha256Hex(oldContent))},
                    {"new_sha256", ToQt(Sha256Hex(newContent))}};
  const QByteArray line = QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';
  WriteDurably(folder_ / kManifest, std::string_view(line.constData(), std::size_t(line.size())),
               true);
  SyncFolder(folder_);
  ++saved_;
}

std::map<std::string, BackupEntry> BackupStore::Entries() const {
  const fs::path manifest = folder_ / kManifest;
  std::ifstream in(manifest, std::ios::binary);
  if (!in) Fail("cannot read the backup manifest", manifest, errno);
  std::map<std::string, BackupEntry> entries;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // number counts every line, empty ones too, so an error names the manifest line as an editor
    // numbers it.
    if (line.empty()) continue;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line));
    const QJsonObject o = doc.object();
    BackupEntry e{FromQt(o["report"].toString()), FromQt(o["key"].toString()),
                  FromQt(o["file"].toString()), FromQt(o["old_sha256"].toString()),
                  FromQt(o["new_sha256"].toString())};
    // A line cut short by a crash is the last one and names no finished write.
    if (!doc.isObject() || e.key.empty() || e.file.empty() || e.oldSha256.empty()) continue;
    // A file name with any folder part, such as sub/x.qrs, fails the whole manifest instead of
    // being skipped.
    if (fs::path(e.file).filename() != e.file)
      throw std::runtime_error(manifest.string() + ":" + std::to_string(number) +
                               ": backup file outside the folder");
    // A later line for the same key replaces the earlier one.
    entries[e.key] = std::move(e);
  }
  return entries;
}

std::string BackupStore::Content(const BackupEntry& entry) const {
  const fs::path path = folder_ / entry.file;
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read the backup", path, errno);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A truncated or altered backup throws here instead of being returned.
  if (Sha256Hex(data) != entry.oldSha256)
    throw std::runtime_error("the backup " + path.string() + " does not match its checksum");
  return data;
}

}  // namespace qr2fr
