// Stored reports saved before their rows are overwritten, so that a batch run
// can be undone: one file per report and a manifest of report, row key and
// checksums of the old and the new content, each flushed to disk before the
// row is written.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace qr2fr {

struct BackupEntry {
  std::string report;  // UTF-8
  std::string key;     // the row's key: its report name
  std::string file;    // backup file name inside the folder
  std::string oldSha256;
  std::string newSha256;
};

// Whether a store may make its folder: a run writes a new one, a restore
// reads one that must be there.
enum class BackupFolder { Create, MustExist };

class BackupStore {
 public:
  // Throws std::runtime_error naming the folder.
  explicit BackupStore(std::filesystem::path folder, BackupFolder mode = BackupFolder::Create);

  // Saves old content and records the entry; returns once both are on disk.
  void Save(const std::string& report, std::string_view oldContent, std::string_view newContent);

  // The last entry of each report in the manifest. Throws std::runtime_error
  // when the manifest is missing or unreadable.
  std::map<std::string, BackupEntry> Entries() const;
  // The saved content of an entry, checked against its checksum.
  std::string Content(const BackupEntry& entry) const;

  const std::filesystem::path& Folder() const { return folder_; }
  // Originals saved through this object.
  int Saved() const { return saved_; }

 private:
  std::filesystem::path folder_;
  int saved_ = 0;
};

std::string Sha256Hex(std::string_view data);

}  // namespace qr2fr
