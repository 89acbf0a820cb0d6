// The memo file (.dbt) beside a table: memo texts in numbered blocks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "eventlog/table_file.h"

namespace qr2fr::dbase {

class MemoFile {
 public:
  // A new, empty memo file (an existing one is emptied).
  static MemoFile Create(const std::filesystem::path& path, Sharing sharing);
  // Opens and checks an existing memo file; throws EDbfError naming it.
  static MemoFile Open(const std::filesystem::path& path, Sharing sharing);

  int BlockSize() const { return blockSize_; }
  // The text of the memo starting at block; throws EDbfError for a block
  // outside the file or a length that runs past its end.
  std::string Read(std::uint32_t block) const;
  // Writes a memo at the next free block and returns that block. Callers
  // that share the file hold the table's append lock.
  std::uint32_t Append(std::string_view text);

 private:
  MemoFile(TableFile file, int blockSize) : file_(std::move(file)), blockSize_(blockSize) {}

  TableFile file_;
  int blockSize_;
};

}  // namespace qr2fr::dbase
