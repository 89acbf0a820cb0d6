/*
 * Encodes and decodes the bytes of dBase tables and their memo files without touching any file.
 * MakeHeader builds a header from field specs, SerializeHeader turns it into bytes, and
 * ParseHeader checks those bytes when reading an existing file. The offsets laid out in the header
 * are what ReadField and the Put/Get helpers use to index into a record. Date-times pass between
 * the platform's day-count doubles and calendar fields through a day count relative to 1970. The
 * memo helpers build the memo file's header block and the space-padded blocks of each memo text.
 */
#include "eventlog/dbase_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "base/text.h"

namespace qr2fr::dbase {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;
// Days from 1899-12-30, the platform's day zero, to 1970-01-01.
constexpr std::int64_t kUnixDayZero = 25'569;

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // Counts years from March, so that February, with its leap day, is the last month. For year
  // 1970, month 1, day 1: y becomes 1969, era 4, yoe 369, doy 306, doe 135080, and 4·146097 +
  // 135080 − 719468 gives 0.
  y -= m <= 2;
  // Floors the division for negative years, so every era spans exactly 400 years.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146'097 + doe - 719'468;
}

void CivilFromDays(std::int64_t z, CivilTime& out) {
  // The inverse of DaysFromCivil. It shifts the day count to a March-based epoch and splits it
  // into 400-year eras, then into years, days of year and months.
  z += 719'468;
  const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
  const std::int64_t doe = z - era * 146'097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  out.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the March-based year before, so they add one back.
  out.year = static_cast<int>(yoe + era * 400 + (out.month <= 2));
}

std::uint32_t GetBigEndian32(const char* src) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(src[i]);
  return v;
}

void PutBigEndian32(char* dest, std::uint32_t v) {
  for (int i = 3; i >= 0; --i, v >>= 8) dest[i] = static_cast<char>(v & 0xFF);
}

std::uint32_t GetLittle(std::string_view bytes, std::size_t at, int size) {
  std::uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

void PutLittle(std::string& bytes, std::size_t at, std::uint32_t v, int size) {
  for (int i = 0; i < size; ++i, v >>= 8) bytes[at + i] = static_cast<char>(v & 0xFF);
}

bool AllZero(const char* src, int size) {
  return std::all_of(src, src + size, [](char c) { return c == 0; });
}

// Stored text without the padding (spaces, or NULs from other writers).
std::string_view Unpadded(const char* src, int size) {
  std::string_view text(src, static_cast<std::size_t>(size));
  const auto end = text.find_last_not_of(std::string_view(" \0", 2));
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

std::string_view Unpadded(std::string_view text) {
  return Unpadded(text.data(), static_cast<int>(text.size()));
}

bool IsPlainName(std::string_view name) {
  return !name.empty() && name.size() <= 31 && std::all_of(name.begin(), name.end(), [](char c) {
    return c > ' ' && static_cast<unsigned char>(c) < 0x7F;
  });
}

}  // namespace

TDateTime EncodeDateTime(const CivilTime& t) {
  const std::int64_t days = DaysFromCivil(t.year, t.month, t.day) + kUnixDayZero;
  // Milliseconds since midnight, turned into a fraction of a day. 12:00 gives 43200000 ms, which
  // is 0.5.
  const std::int64_t ms = ((t.hour * 60LL + t.minute) * 60 + t.second) * 1000 + t.millisecond;
  const double fraction = static_cast<double>(ms) / kMsPerDay;
  // Before day zero the platform keeps the time as a positive fraction.
  return {days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction};
}

CivilTime DecodeDateTime(TDateTime time) {
  CivilTime out;
  // Non-finite or very large values give the default CivilTime, which is day zero at midnight.
  if (!std::isfinite(time.value) || std::fabs(time.value) > 1e8) return out;
  double whole = std::trunc(time.value);
  std::int64_t ms = std::llround(std::fabs(time.value - whole) * kMsPerDay);
  // Rounding can reach a full day. For example, 1.9999999999 rounds to 86400000 ms and becomes day
  // 2 at 00:00:00.000, moving away from zero for negative values.
  if (ms >= kMsPerDay) {
    ms -= kMsPerDay;
    whole += time.value >= 0 ? 1 : -1;
  }
  CivilFromDays(static_cast<std::int64_t>(whole) - kUnixDayZero, out);
  out.millisecond = static_cast<int>(ms % 1000);
  out.second = static_cast<int>(ms / 1000 % 60);
  out.minute = static_cast<int>(ms / 60'000 % 60);
  out.hour = static_cast<int>(ms / 3'600'000);
  return out;
}

// The buffer holds the 24 characters of the pattern with room to spare, since DecodeDateTime keeps
// the year bounded.
std::string FormatDateTime(TDateTime time, char separator) {
  const CivilTime t = DecodeDateTime(time);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d%c%02d:%02d:%02d.%03d", t.year, t.month, t.day,
                separator, t.hour, t.minute, t.second, t.millisecond);
  return text;
}

// Letters without a case here, such as 'B', 'G', '+' or 'O', map to ftUnknown, even though
// ReadField and BlankField handle some of them.
TFieldType FieldDef::Type() const {
  switch (code) {
    case 'C':
      return ftString;
    case 'I':
      return ftInteger;
    case '@':
      return ftDateTime;
    case 'M':
      return ftMemo;
    case 'D':
      return ftDate;
    case 'N':
    case 'F':
      return ftFloat;
    case 'L':
      return ftBoolean;
    default:
      return ftUnknown;
  }
}

bool TableHeader::HasMemo() const {
  return std::any_of(fields.begin(), fields.end(), [](const FieldDef& f) { return f.code == 'M'; });
}

const FieldDef* TableHeader::FindField(std::string_view name) const {
  for (const FieldDef& f : fields)
    if (SameTextAscii(f.name, name)) return &f;
  return nullptr;
}

// Fields are laid out in the order given. For example, a 20-byte string, an integer and a
// date-time get offsets 1, 21 and 25 and a record length of 33, because byte 0 of every record is
// the deletion flag.
TableHeader MakeHeader(const std::vector<FieldSpec>& specs, std::string languageDriver) {
  if (specs.empty()) throw EDbfError("a table needs at least one field");
  TableHeader header;
  header.languageDriver = std::move(languageDriver);
  int offset = 1;
  for (const FieldSpec& spec : specs) {
    if (!IsPlainName(spec.name)) throw EDbfError("'" + spec.name + "' is not a valid field name");
    FieldDef f;
    f.name = UpperAscii(spec.name);
    // Checked after upper-casing, and FindField ignores case anyway, so names that differ only in
    // case are rejected.
    if (header.FindField(f.name)) throw EDbfError("duplicate field name '" + spec.name + "'");
    switch (spec.type) {
      case ftString:
        if (spec.size < 1 || spec.size > 255)
          throw EDbfError("field '" + spec.name + "' needs a size from 1 to 255");
        f.code = 'C';
        f.size = spec.size;
        break;
      case ftInteger:
        f.code = 'I';
        f.size = 4;
        break;
      case ftDateTime:
        f.code = '@';
        f.size = 8;
        break;
      case ftMemo:
        f.code = 'M';
        f.size = 10;
        break;
      default:
        // Only C, I, @ and M fields can be created. Date, float and boolean types are readable but
        // are refused here.
        throw EDbfError("field '" + spec.name + "' has a type this table writer does not make");
    }
    f.offset = offset;
    offset += f.size;
    header.fields.push_back(std::move(f));
  }
  // A 68-byte header, 48 bytes per descriptor, and one terminator byte. Three fields give 68 + 144
  // + 1 = 213.
  const std::size_t headerLength = kHeaderSize + kDescriptorSize * specs.size() + 1;
  if (offset > 0xFFFF || headerLength > 0xFFFF) throw EDbfError("too many or too large fields");
  header.recordLength = static_cast<std::uint16_t>(offset);
  header.headerLength = static_cast<std::uint16_t>(headerLength);
  // The version byte depends on whether any memo field exists. Its low bits stay 4 in both cases,
  // which ParseHeader requires.
  header.version = header.HasMemo() ? 0x8C : 0x04;
  return header;
}

std::string SerializeHeader(const TableHeader& header, int year, int month, int day) {
  std::string bytes(header.headerLength, '\0');
  bytes[0] = static_cast<char>(header.version);
  // The year is stored as an offset from 1900, clamped into one byte.
  bytes[1] = static_cast<char>(std::clamp(year - 1900, 0, 255));
  bytes[2] = static_cast<char>(month);
  bytes[3] = static_cast<char>(day);
  PutLittle(bytes, 4, header.recordCount, 4);
  PutLittle(bytes, 8, header.headerLength, 2);
  PutLittle(bytes, 10, header.recordLength, 2);
  // At most 31 bytes are copied into the 32-byte slot, so the name always ends in at least one
  // NUL. Field names below are limited the same way.
  header.languageDriver.copy(&bytes[32], std::min<std::size_t>(header.languageDriver.size(), 31));
  std::size_t at = kHeaderSize;
  for (const FieldDef& f : header.fields) {
    f.name.copy(&bytes[at], std::min<std::size_t>(f.name.size(), 31));
    bytes[at + 32] = f.code;
    bytes[at + 33] = static_cast<char>(f.size);
    bytes[at + 34] = static_cast<char>(f.decimals);
    at += kDescriptorSize;
  }
  // The terminator goes in the last byte, which MakeHeader's +1 reserved.
  if (at < bytes.size()) bytes[at] = 0x0D;
  return bytes;
}

// Returns 0 when fewer than 12 bytes are given. The caller then asks for at least 12 anyway.
std::uint16_t HeaderLengthOf(std::string_view first12) {
  return first12.size() < 12 ? 0 : static_cast<std::uint16_t>(GetLittle(first12, 8, 2));
}

TableHeader ParseHeader(std::string_view bytes, std::uint64_t fileSize) {
  // The file must hold at least a fixed header plus a terminator, and the first 12 bytes must be
  // present to read the counts.
  if (fileSize < kHeaderSize + 1 || bytes.size() < 12) throw EDbfError("not a dBase table");
  TableHeader header;
  header.version = static_cast<std::uint8_t>(bytes[0]);
  const int month = static_cast<unsigned char>(bytes[2]);
  const int day = static_cast<unsigned char>(bytes[3]);
  header.recordCount = GetLittle(bytes, 4, 4);
  header.headerLength = static_cast<std::uint16_t>(GetLittle(bytes, 8, 2));
  header.recordLength = static_cast<std::uint16_t>(GetLittle(bytes, 10, 2));
  // The rule is: the 0x70 bits must be clear and the low three bits must be at least 2. Tables of
  // another level pass this test and are rejected by the more specific check below.
  const bool dbaseVersion = (header.version & 0x70) == 0 && (header.version & 0x07) >= 2;
  if (!dbaseVersion || month > 12 || day > 31 || header.recordLength < 1)
    throw EDbfError("not a dBase table");
  if ((header.version & 0x07) != 4) {
    char version[8];
    std::snprintf(version, sizeof version, "0x%02X", header.version);
    throw EDbfError(std::string("a dBase table of another level (version byte ") + version +
                    "), not level 7");
  }
  // Checked before the driver is sliced at byte 32, so the header bytes are known to reach past
  // it.
  if (header.headerLength < kHeaderSize + 1) throw EDbfError("not a dBase table");
  if (fileSize < header.headerLength || bytes.size() < header.headerLength)
    throw EDbfError("truncated: the file ends inside its header");
  header.languageDriver = std::string(Unpadded(bytes.substr(32, 32)));
  if (const auto nul = header.languageDriver.find('\0'); nul != std::string::npos)
    header.languageDriver.resize(nul);

  std::size_t at = kHeaderSize;
  int offset = 1;
  bool terminated = false;
  while (at < header.headerLength) {
    if (bytes[at] == 0x0D) {
      terminated = true;
      break;
    }
    // A descriptor that would cross the header length stops the loop without setting terminated,
    // so the file is rejected below.
    if (at + kDescriptorSize > header.headerLength) break;
    FieldDef f;
    const std::string_view rawName = bytes.substr(at, 32);
    // The stored name ends at its first NUL, or fills all 32 bytes when there is none.
    f.name = std::string(rawName.substr(0, rawName.find('\0')));
    f.code = bytes[at + 32];
    f.size = static_cast<unsigned char>(bytes[at + 33]);
    f.decimals = static_cast<unsigned char>(bytes[at + 34]);
    if (!IsPlainName(f.name) || f.size == 0) throw EDbfError("not a dBase table (bad field list)");
    f.name = UpperAscii(f.name);
    f.offset = offset;
    offset += f.size;
    header.fields.push_back(std::move(f));
    at += kDescriptorSize;
  }
  if (!terminated || header.fields.empty()) throw EDbfError("not a dBase table (bad field list)");
  // The field sizes plus the deletion flag must add up exactly to the stored record length.
  if (offset != header.recordLength)
    throw EDbfError("not a dBase table (field sizes do not match the record length)");
  const std::uint64_t needed =
      header.headerLength + std::uint64_t{header.recordCount} * header.recordLength;
  // Trailing bytes beyond the records are allowed, but missing ones are not. With header 213,
  // record 33 and 10 records announced, 543 bytes are needed; a 400-byte file holds (400 − 213) /
  // 33 = 5 records.
  if (fileSize < needed) {
    const std::uint64_t held = (fileSize - header.headerLength) / header.recordLength;
    throw EDbfError("truncated: the header announces " + std::to_string(header.recordCount) +
                    " records, the file holds " + std::to_string(held));
  }
  return header;
}

std::string LanguageDriverFor(int codePage) {
  // Round-trips with CodePageOf. 1252 gives the DBWIN form, and a page like 866 gives DB866US0,
  // which reads back as 866.
  return codePage == 1252 ? "DBWINUS0" : "DB" + std::to_string(codePage) + "US0";
}

std::optional<int> CodePageOf(std::string_view driver) {
  if (StartsWithAscii(driver, "DBWIN")) return 1252;
  if (StartsWithAscii(driver, "DBHEBREW")) return 1255;
  if (!StartsWithAscii(driver, "DB")) return std::nullopt;
  int number = 0;
  std::size_t digits = 0;
  // Reads at most four digits right after "DB" and stops at the first non-digit. "DB866US0" gives
  // 866; a name with fewer than three digits gives nothing.
  for (std::size_t i = 2; i < driver.size() && digits < 4; ++i, ++digits) {
    if (driver[i] < '0' || driver[i] > '9') break;
    number = number * 10 + (driver[i] - '0');
  }
  if (digits < 3) return std::nullopt;
  return number;
}

std::string BlankField(const FieldDef& field) {
  switch (field.code) {
    case '@':
    case 'I':
    case '+':
    case 'O':
      // Binary types are filled with zeros, which their readers report as null. Text types are
      // filled with spaces, which Unpadded strips to an empty, null value.
      return std::string(static_cast<std::size_t>(field.size), '\0');
    default:
      return std::string(static_cast<std::size_t>(field.size), ' ');
  }
}

void PutInteger(char* dest, std::int32_t value) {
  // Flipping the sign bit and storing big-endian makes byte order follow numeric order. 0 is
  // stored as 80 00 00 00, and −1 as 7F FF FF FF.
  PutBigEndian32(dest, static_cast<std::uint32_t>(value) ^ 0x80000000u);
}

std::optional<std::int32_t> GetInteger(const char* src) {
  if (AllZero(src, 4)) return std::nullopt;
  return static_cast<std::int32_t>(GetBigEndian32(src) ^ 0x80000000u);
}

void PutDateTime(char* dest, TDateTime value) {
  std::uint64_t bits = 0;
  static_assert(sizeof bits == sizeof value.value);
  std::memcpy(&bits, &value.value, sizeof bits);
  // The double's bits are written big-endian, high word first, without the sign flip used for
  // integers.
  PutBigEndian32(dest, static_cast<std::uint32_t>(bits >> 32));
  PutBigEndian32(dest + 4, static_cast<std::uint32_t>(bits));
}

std::optional<TDateTime> GetDateTime(const char* src) {
  if (AllZero(src, 8)) return std::nullopt;
  const std::uint64_t bits = (std::uint64_t{GetBigEndian32(src)} << 32) | GetBigEndian32(src + 4);
  TDateTime value;
  std::memcpy(&value.value, &bits, sizeof bits);
  return value;
}

std::optional<std::uint32_t> GetMemoBlock(std::string_view bytes) {
  // Spaces and NULs on both sides are removed first, so a blank reference means no memo.
  const std::string_view digits = Trim(Unpadded(bytes));
  if (digits.empty()) return std::nullopt;
  std::uint64_t block = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') throw EDbfError("a memo reference is not a block number");
    block = block * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked after each digit, so long digit strings cannot overflow the 64-bit accumulator.
    if (block > std::numeric_limits<std::uint32_t>::max())
      throw EDbfError("a memo reference is out of range");
  }
  // Block 0 is the memo file's header block and is treated as no memo.
  if (block == 0) return std::nullopt;
  return static_cast<std::uint32_t>(block);
}

void PutMemoBlock(char* dest, int size, std::uint32_t block) {
  char text[16];
  // Zero-padded decimal text as wide as the field. For example, size 10 and block 5 give
  // 0000000005.
  std::snprintf(text, sizeof text, "%0*u", size, block);
  std::memcpy(dest, text, static_cast<std::size_t>(size));
}

DbfValue ReadField(const FieldDef& field, const char* record) {
  const char* src = record + field.offset;
  switch (field.code) {
    case 'I':
      // An integer or date-time field of any other size falls through and is read as plain text.
      if (field.size != 4) break;
      if (const auto v = GetInteger(src)) return std::int64_t{*v};
      return {};
    case '@':
      if (field.size != 8) break;
      if (const auto v = GetDateTime(src)) return *v;
      return {};
    case 'M':
    case 'B':
    case 'G':
      // Returns only the block number. The table layer looks up the memo text.
      if (const auto block = GetMemoBlock({src, static_cast<std::size_t>(field.size)}))
        return std::int64_t{*block};
      return {};
    case 'L':
      // Only the first byte matters. Any letter other than these eight, including a space, reads
      // as null.
      switch (src[0]) {
        case 'T':
        case 't':
        case 'Y':
        case 'y':
          return true;
        case 'F':
        case 'f':
        case 'N':
        case 'n':
          return false;
        default:
          return {};
      }
    case 'D': {
      const std::string_view text = Unpadded(src, field.size);
      // Eight digits yyyymmdd become yyyy-mm-dd. Anything else, even a blank date, is returned as
      // its unpadded text, or as null when empty.
      if (text.size() == 8 &&
          std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::string(text.substr(0, 4)) + "-" + std::string(text.substr(4, 2)) + "-" +
               std::string(text.substr(6, 2));
      break;
    }
    case 'N':
    case 'F': {
      const std::string_view text = Trim(Unpadded(src, field.size));
      if (text.empty()) return {};
      return std::string(text);
    }
    default:
      break;
  }
  const std::string_view text = Unpadded(src, field.size);
  if (text.empty()) return {};
  return std::string(text);
}

std::string MemoFileHeader(std::uint32_t nextFreeBlock, int blockSize) {
  // The block is at least 22 bytes, so the block-size word at offset 20 always fits.
  std::string bytes(static_cast<std::size_t>(std::max(blockSize, 22)), '\0');
  PutLittle(bytes, 0, nextFreeBlock, 4);
  PutLittle(bytes, 20, static_cast<std::uint32_t>(blockSize), 2);
  return bytes;
}

std::string EncodeMemo(std::string_view text, int blockSize) {
  if (text.size() > 0x7FFF'0000u) throw EDbfError("a memo text is too long");
  // Each memo begins with eight bytes: four mark bytes and a 32-bit length that counts those eight
  // bytes too. With 512-byte blocks, 100 characters give 108 bytes and one block; 600 characters
  // give 608 bytes and two blocks.
  const std::size_t used = text.size() + 8;
  const std::size_t blocks = (used + blockSize - 1) / blockSize;
  std::string bytes(blocks * blockSize, ' ');
  bytes[0] = static_cast<char>(0xFF);
  bytes[1] = static_cast<char>(0xFF);
  bytes[2] = 0x08;
  bytes[3] = 0x00;
  PutLittle(bytes, 4, static_cast<std::uint32_t>(used), 4);
  text.copy(&bytes[8], text.size());
  return bytes;
}

}  // namespace qr2fr::dbase
