/*
 * Opens or creates a dBase table with its optional memo file and reads and appends records one at
 * a time. Records are added in a cycle: Append fills a buffer with blank fields, SetField writes
 * encoded values into it and queues memo texts, then Post writes memos, the record and the new
 * count, or Cancel discards them. Record counts are read from the file on each use rather than
 * from the cached header, since another process sharing the table may have appended since. Record
 * numbers are 1-based throughout.
 */
#include "eventlog/dbf_table.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <utility>

namespace qr2fr::dbase {
namespace fs = std::filesystem;
namespace {

struct Today {
  int year, month, day;
};

Today LocalToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's struct, so concurrent calls do not share a static buffer.
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string HeaderBytes(const TableHeader& header) {
  const Today today = LocalToday();
  return SerializeHeader(header, today.year, today.month, today.day);
}

std::string Little32(std::uint32_t v) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i, v >>= 8) bytes[i] = static_cast<char>(v & 0xFF);
  return bytes;
}

// Builds the text that error messages use to name a field, for example "field NAME (type C)".
std::string TypeName(const FieldDef& field) {
  return std::string("field ") + field.name + " (type " + field.code + ")";
}

// Right-aligned in a numeric field, as dBase keeps numbers.
std::string NumberText(const FieldDef& field, const std::string& digits) {
  // Digits that do not fit are refused rather than cut. With size 5, "42" becomes three spaces and
  // 42.
  if (digits.size() > static_cast<std::size_t>(field.size))
    throw EDbfError("the value " + digits + " does not fit " + TypeName(field));
  return std::string(field.size - digits.size(), ' ') + digits;
}

}  // namespace

fs::path MemoPathFor(const fs::path& table) {
  fs::path memo = table;
  // Only an exactly upper-case ".DBF" gives ".DBT". Every other extension, including "Dbf", gives
  // ".dbt".
  memo.replace_extension(table.extension() == ".DBF" ? ".DBT" : ".dbt");
  return memo;
}

TDbf::TDbf(TableFile file, std::optional<MemoFile> memo, TableHeader header, Sharing sharing)
    : file_(std::move(file)),
      memo_(std::move(memo)),
      header_(std::move(header)),
      sharing_(sharing) {
  // A freshly created table has no records, so current_ keeps its initial value.
  if (header_.recordCount > 0) current_ = 1;
}

std::optional<TDbf> TDbf::CreateTable(const fs::path& path, const std::vector<FieldSpec>& fields,
                                      int codePage) {
  // Built first, so an invalid field list throws before anything is created on disk.
  const TableHeader header = MakeHeader(fields, LanguageDriverFor(codePage));
  std::error_code ec;
  if (path.has_parent_path() && !fs::exists(path.parent_path(), ec)) {
    fs::create_directories(path.parent_path(), ec);
    if (ec) throw EDbfError("Cannot create " + path.string() + ": " + ec.message());
  }
  // The new file holds the header followed by one end-of-file byte, which Post overwrites with
  // each appended record.
  TableFile file = TableFile::CreateNew(path, HeaderBytes(header) + kEndOfFile);
  if (!file.IsOpen()) return std::nullopt;
  std::optional<MemoFile> memo;
  if (header.HasMemo()) {
    try {
      memo = MemoFile::Create(MemoPathFor(path), Sharing::Exclusive);
    } catch (...) {
      // A table without its memo file would be refused later: take it back.
      fs::remove(path, ec);
      throw;
    }
  }
  return TDbf(std::move(file), std::move(memo), header, Sharing::Exclusive);
}

TDbf TDbf::Open(const fs::path& path, Sharing sharing) {
  TableFile file = TableFile::Open(path, sharing);
  TableHeader header;
  try {
    const std::uint64_t size = file.Size();
    const std::string start =
        file.ReadAt(0, static_cast<std::size_t>(std::min<std::uint64_t>(size, 12)));
    // The first read learns the header length. The second reads the whole header, but never more
    // than the file holds, so ParseHeader can report truncation itself.
    const std::size_t length = std::max<std::size_t>(HeaderLengthOf(start), 12);
    header = ParseHeader(
        file.ReadAt(0, static_cast<std::size_t>(std::min<std::uint64_t>(size, length))), size);
  } catch (const EDbfError& e) {
    // Wraps parse errors so the message names the file, for example "The table x.dbf is not a
    // dBase table".
    throw EDbfError("The table " + path.string() + " is " + e.what());
  }
  std::optional<MemoFile> memo;
  if (header.HasMemo()) {
    const fs::path memoPath = MemoPathFor(path);
    std::error_code ec;
    // A table with memo fields cannot be opened without its memo file, because ReadRecord would
    // need it for every memo value.
    if (!fs::exists(memoPath, ec))
      throw EDbfError("The table " + path.string() + " has memo fields but its memo file " +
                      memoPath.string() + " is missing");
    memo = MemoFile::Open(memoPath, sharing);
  }
  return TDbf(std::move(file), std::move(memo), std::move(header), sharing);
}

std::uint32_t TDbf::RecordCount() const {
  const std::string bytes = file_.ReadAt(4, 4);
  std::uint32_t count = 0;
  // The count is read fresh at bytes 4 to 7, little-endian, where SerializeHeader and
  // WriteHeaderCount put it.
  for (int i = 3; i >= 0; --i) count = (count << 8) | static_cast<unsigned char>(bytes[i]);
  // Never past what the file holds, whatever another writer left behind.
  const std::uint64_t size = file_.Size();
  const std::uint64_t held =
      size < header_.headerLength ? 0 : (size - header_.headerLength) / header_.recordLength;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(count, held));
}

TDbf::Record TDbf::ReadRecord(std::uint32_t recNo) const {
  if (recNo == 0 || recNo > RecordCount())
    throw EDbfError("The table " + Path().string() + " has no record " + std::to_string(recNo));
  const std::string bytes = file_.ReadAt(
      header_.headerLength + std::uint64_t{recNo - 1} * header_.recordLength, header_.recordLength);
  Record record;
  // Deleted records are still returned, with the flag set.
  record.deleted = bytes[0] == kDeletedRecord;
  for (const FieldDef& field : header_.fields) {
    DbfValue value = ReadField(field, bytes.data());
    if (field.code == 'M') {
      if (const auto* block = std::get_if<std::int64_t>(&value)) {
        if (!memo_)
          throw EDbfError("The table " + Path().string() + " refers to a missing memo file");
        std::string text = memo_->Read(static_cast<std::uint32_t>(*block));
        // A memo that resolves to empty text reads as null, just like a blank block reference.
        value = text.empty() ? DbfValue{} : DbfValue{std::move(text)};
      }
    }
    record.values.push_back(std::move(value));
  }
  return record;
}

void TDbf::Append() {
  if (sharing_ == Sharing::ReadOnly)
    throw EDbfError("The table " + Path().string() + " is open for reading only");
  // Byte 0 is the live-record flag, and each field starts blank, so unset fields read back as
  // null.
  buffer_.assign(1, kLiveRecord);
  for (const FieldDef& field : header_.fields) buffer_ += BlankField(field);
  memos_.clear();
  inserting_ = true;
}

void TDbf::SetField(const FieldDef& field, const DbfValue& value) {
  if (!inserting_) throw EDbfError("The table " + Path().string() + " is not in insert mode");
  // The field must be an element of this table's own field list, such as one returned by FindField
  // on its header. Its position there is the key for queued memos.
  const std::size_t index = static_cast<std::size_t>(&field - header_.fields.data());
  if (index >= header_.fields.size()) throw EDbfError(field.name + " is not a field of this table");
  char* dest = buffer_.data() + field.offset;
  const auto size = static_cast<std::size_t>(field.size);
  std::erase_if(memos_, [&](const auto& memo) { return memo.first == index; });
  // Every call first clears the field and any memo queued for it, so a second call replaces the
  // first, and a null value leaves the field blank.
  buffer_.replace(static_cast<std::size_t>(field.offset), size, BlankField(field));
  if (std::holds_alternative<std::monostate>(value)) return;

  if (const auto* text = std::get_if<std::string>(&value)) {
    if (field.code == 'C') {
      // Text longer than the field is cut to its size.
      text->copy(dest, std::min(size, text->size()));
      return;
    }
    if (field.code == 'M') {
      // Only queued here. The memo block is written and its number stored only in Post.
      if (!text->empty()) memos_.emplace_back(index, *text);
      return;
    }
  } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
    if (field.code == 'I') {
      if (*number < INT32_MIN || *number > INT32_MAX)
        throw EDbfError("the value " + std::to_string(*number) + " does not fit " +
                        TypeName(field));
      PutInteger(dest, static_cast<std::int32_t>(*number));
      return;
    }
    if (field.code == 'N' || field.code == 'F') {
      NumberText(field, std::to_string(*number)).copy(dest, size);
      return;
    }
    if (field.code == 'C') {
      const std::string digits = std::to_string(*number);
      digits.copy(dest, std::min(size, digits.size()));
      return;
    }
  } else if (const auto* time = std::get_if<TDateTime>(&value)) {
    if (field.code == '@' && field.size == 8) {
      PutDateTime(dest, *time);
      return;
    }
    if (field.code == 'D' && field.size == 8) {
      const CivilTime t = DecodeDateTime(*time);
      char digits[16];
      // Dates become yyyymmdd. The year is reduced modulo 10000 so it always fits four digits.
      std::snprintf(digits, sizeof digits, "%04d%02d%02d", t.year % 10000, t.month, t.day);
      std::string(digits, 8).copy(dest, 8);
      return;
    }
    if (field.code == 'C') {
      const std::string text = FormatDateTime(*time);
      text.copy(dest, std::min(size, text.size()));
      return;
    }
  }
  // Reached for every pairing of value and field type not handled above. A bool is always refused.
  throw EDbfError("The value cannot be stored in " + TypeName(field) + " of " + Path().string());
}

void TDbf::Post() {
  if (!inserting_) throw EDbfError("The table " + Path().string() + " is not in insert mode");
  // Another process sharing the table may append between our posts: count,
  // memo blocks and the record's place are read again under the lock.
  const TableFile::AppendLock lock(file_);
  std::string record = buffer_;
  // Memo texts are appended first, so their block numbers can be written into this copy of the
  // record. The buffer itself stays unchanged.
  for (const auto& [index, text] : memos_) {
    const FieldDef& field = header_.fields[index];
    PutMemoBlock(record.data() + field.offset, field.size, memo_->Append(text));
  }
  const std::uint32_t count = RecordCount();
  if (count == UINT32_MAX) throw EDbfError("The table " + Path().string() + " is full");
  // The record goes where the end-of-file byte was, and a new end-of-file byte follows it.
  file_.WriteAt(header_.headerLength + std::uint64_t{count} * header_.recordLength,
                record + kEndOfFile);
  // The count is written only after the record, so a reader that checks the file size never counts
  // a record that is not there yet.
  WriteHeaderCount(count + 1);
  header_.recordCount = count + 1;
  current_ = count + 1;
  inserting_ = false;
  memos_.clear();
}

void TDbf::WriteHeaderCount(std::uint32_t count) {
  const Today today = LocalToday();
  std::string bytes;
  // Writes bytes 1 to 7 in SerializeHeader's layout: the update date as year since 1900, month and
  // day, then the count.
  bytes += static_cast<char>(std::clamp(today.year - 1900, 0, 255));
  bytes += static_cast<char>(today.month);
  bytes += static_cast<char>(today.day);
  bytes += Little32(count);
  file_.WriteAt(1, bytes);
}

void TDbf::Cancel() {
  // Nothing has reached the files before Post, so dropping the insert state is enough to discard
  // the record and its memos.
  inserting_ = false;
  memos_.clear();
}

void TDbf::GotoBookmark(const TBookmark& bookmark) {
  // An empty bookmark leaves the position unchanged. A set one must name an existing record,
  // counted fresh from the file.
  if (!bookmark) return;
  if (*bookmark == 0 || *bookmark > RecordCount())
    throw EDbfError("The table " + Path().string() + " has no record " + std::to_string(*bookmark));
  current_ = bookmark;
}

void TDbf::EnableControls() {
  // Stops at zero, so extra calls cannot make the count negative.
  if (disabledControls_ > 0) --disabledControls_;
}

}  // namespace qr2fr::dbase
