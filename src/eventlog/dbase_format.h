// Byte layout of dBase level 7 tables (.dbf) and their dBase IV style memo
// files (.dbt): header, field descriptors and field value encodings, as the
// platform's dBase component writes them with date-times stored as TDateTime.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qr2fr::dbase {

// Every table and memo file problem: bad file, bad value, I/O failure.
class EDbfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum TFieldType { ftUnknown, ftString, ftInteger, ftDateTime, ftMemo, ftDate, ftFloat, ftBoolean };

// A moment as the platform holds it: days since 1899-12-30 plus the fraction
// of the day, local time.
struct TDateTime {
  double value = 0;
  friend bool operator==(TDateTime, TDateTime) = default;
};

struct CivilTime {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  friend bool operator==(const CivilTime&, const CivilTime&) = default;
};

TDateTime EncodeDateTime(const CivilTime& time);
// Rounds to the millisecond, as the platform does.
CivilTime DecodeDateTime(TDateTime time);
// "yyyy-mm-dd hh:nn:ss.zzz" with separator between date and time.
std::string FormatDateTime(TDateTime time, char separator = ' ');

// A field value: null, text (in the table's code page), integer, date-time,
// logical. Dates and numeric fields read back as their text.
using DbfValue = std::variant<std::monostate, std::string, std::int64_t, TDateTime, bool>;

struct FieldDef {
  std::string name;  // as stored: upper case
  char code = 'C';   // the type letter
  int size = 0;      // bytes in the record
  int decimals = 0;
  int offset = 0;  // in the record, after the deletion flag

  TFieldType Type() const;
};

// What a new table's field is made of.
struct FieldSpec {
  std::string name;
  TFieldType type = ftString;
  int size = 0;  // strings only; other types have a fixed size
};

inline constexpr int kHeaderSize = 68;
inline constexpr int kDescriptorSize = 48;
inline constexpr int kMemoBlockSize = 512;
inline constexpr char kEndOfFile = 0x1A;
inline constexpr char kLiveRecord = ' ';
inline constexpr char kDeletedRecord = '*';

struct TableHeader {
  std::uint8_t version = 0x04;
  std::uint32_t recordCount = 0;
  std::uint16_t headerLength = 0;
  std::uint16_t recordLength = 0;
  std::string languageDriver;
  std::vector<FieldDef> fields;

  bool HasMemo() const;
  const FieldDef* FindField(std::string_view name) const;  // ignores ASCII case
};

// The header of a new table; throws EDbfError for a field list the format
// cannot hold.
TableHeader MakeHeader(const std::vector<FieldSpec>& fields, std::string languageDriver);
// The header and descriptor bytes, stamped with the given date of last update.
std::string SerializeHeader(const TableHeader& header, int year, int month, int day);
// Parses the start of a table file; throws EDbfError naming what is wrong.
// fileSize is the whole file's size, to refuse truncated tables.
TableHeader ParseHeader(std::string_view bytes, std::uint64_t fileSize);
// Bytes needed to parse a header whose first 12 bytes are given.
std::uint16_t HeaderLengthOf(std::string_view first12);

// Language driver names and the code page of their texts.
std::string LanguageDriverFor(int codePage);
std::optional<int> CodePageOf(std::string_view languageDriver);

// Field values inside a record.
std::string BlankField(const FieldDef& field);
void PutInteger(char* dest, std::int32_t value);
std::optional<std::int32_t> GetInteger(const char* src);
void PutDateTime(char* dest, TDateTime value);
std::optional<TDateTime> GetDateTime(const char* src);
// The memo block number a record refers to; none when the memo is empty.
std::optional<std::uint32_t> GetMemoBlock(std::string_view bytes);
void PutMemoBlock(char* dest, int size, std::uint32_t block);
// A stored value read back; memo fields give their block number as text
// (the memo file resolves it).
DbfValue ReadField(const FieldDef& field, const char* record);

// Memo file: header block and memo blocks.
std::string MemoFileHeader(std::uint32_t nextFreeBlock, int blockSize);
// The blocks of one memo: mark, length, text, padded with spaces.
std::string EncodeMemo(std::string_view text, int blockSize);

}  // namespace qr2fr::dbase
