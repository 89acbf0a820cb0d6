// A dBase level 7 table with its memo file, as far as the event log needs
// one: create with a field list, open an existing table, append and post
// records, read records back, a current record with bookmarks, and the
// data-aware controls switch. Stands in for the platform's dBase component.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "eventlog/dbase_format.h"
#include "eventlog/memo_file.h"
#include "eventlog/table_file.h"

namespace qr2fr::dbase {

class TDbf {
 public:
  // A record number, 1-based; none when the table had no current record.
  using TBookmark = std::optional<std::uint32_t>;

  // Creates the table file (and its memo file when a memo field exists) and
  // keeps it open exclusively. Texts are stored in codePage. None when the
  // file already exists; throws EDbfError naming the file on failure.
  static std::optional<TDbf> CreateTable(const std::filesystem::path& path,
                                         const std::vector<FieldSpec>& fields, int codePage);
  // Opens an existing table; throws EDbfError naming the file when it cannot
  // be opened or is not a dBase level 7 table, or is truncated.
  static TDbf Open(const std::filesystem::path& path, Sharing sharing);

  const std::filesystem::path& Path() const { return file_.Path(); }
  bool Exclusive() const { return sharing_ == Sharing::Exclusive; }
  const std::vector<FieldDef>& Fields() const { return header_.fields; }
  const FieldDef* FindField(std::string_view name) const { return header_.FindField(name); }
  // The code page of the table's texts, when its language driver names one.
  std::optional<int> CodePage() const { return CodePageOf(header_.languageDriver); }

  // Records as the file holds them now (other processes may append).
  std::uint32_t RecordCount() const;
  struct Record {
    bool deleted = false;
    std::vector<DbfValue> values;  // one per field; memo fields hold their text
  };
  Record ReadRecord(std::uint32_t recNo) const;

  // Starts a new record with every field empty.
  void Append();
  bool Inserting() const { return inserting_; }
  // Sets a field of the new record. Texts are in the table's code page and
  // are cut to a string field's width; integers and date-times go into
  // fields of their type or, as text, into string fields. Throws EDbfError
  // for a value the field cannot take.
  void SetField(const FieldDef& field, const DbfValue& value);
  // Writes the new record (and its memos) at the end of the table; it
  // becomes the current record.
  void Post();
  void Cancel();

  TBookmark GetBookmark() const { return current_; }
  // Makes the record current; nothing for an empty bookmark.
  void GotoBookmark(const TBookmark& bookmark);

  // Data-aware controls stop following the table while disabled; calls nest.
  void DisableControls() { ++disabledControls_; }
  void EnableControls();
  bool ControlsDisabled() const { return disabledControls_ > 0; }

 private:
  TDbf(TableFile file, std::optional<MemoFile> memo, TableHeader header, Sharing sharing);
  void WriteHeaderCount(std::uint32_t count);

  TableFile file_;
  std::optional<MemoFile> memo_;
  TableHeader header_;
  Sharing sharing_;
  bool inserting_ = false;
  std::string buffer_;
  std::vector<std::pair<std::size_t, std::string>> memos_;  // field index, text
  TBookmark current_;
  int disabledControls_ = 0;
};

// The memo file that belongs to a table file.
std::filesystem::path MemoPathFor(const std::filesystem::path& table);

}  // namespace qr2fr::dbase
