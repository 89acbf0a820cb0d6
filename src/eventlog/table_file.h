// One open file of a table (the .dbf or its .dbt) with the sharing mode the
// platform's tables use: exclusive (no one else may open it), shared (others
// may read and append), or read-only without any claim.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace qr2fr::dbase {

enum class Sharing { ReadOnly, Shared, Exclusive };

class TableFile {
 public:
  TableFile() = default;
  TableFile(TableFile&& other) noexcept;
  TableFile& operator=(TableFile&& other) noexcept;
  TableFile(const TableFile&) = delete;
  TableFile& operator=(const TableFile&) = delete;
  ~TableFile();

  // Opens an existing file; throws EDbfError naming the file and the reason,
  // including "held exclusively by another process".
  static TableFile Open(const std::filesystem::path& path, Sharing sharing);
  // Creates the file with its first content written and locked exclusively
  // before anyone can see it. Returns an unopened file when the path already
  // exists; throws EDbfError on any other failure.
  static TableFile CreateNew(const std::filesystem::path& path, std::string_view content);
  // Creates or empties a file, opened exclusively or shared.
  static TableFile Replace(const std::filesystem::path& path, std::string_view content,
                           Sharing sharing);

  bool IsOpen() const { return fd_ >= 0; }
  const std::filesystem::path& Path() const { return path_; }
  std::uint64_t Size() const;
  // Exactly size bytes at offset; a short file is an error.
  std::string ReadAt(std::uint64_t offset, std::size_t size) const;
  void WriteAt(std::uint64_t offset, std::string_view bytes);

  // Serialises appends of every process that shares the file; waits a
  // little for another writer, then gives up with an error.
  class AppendLock {
   public:
    explicit AppendLock(const TableFile& file);
    AppendLock(const AppendLock&) = delete;
    AppendLock& operator=(const AppendLock&) = delete;
    ~AppendLock();

   private:
    int fd_;
  };

 private:
  TableFile(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
  [[noreturn]] void Fail(const std::string& what) const;

  int fd_ = -1;
  std::filesystem::path path_;
};

}  // namespace qr2fr::dbase
