/*
 * Tests the byte-level encoding of dBase level 7 tables used by the event log. It covers
 * date-times stored as big-endian doubles, integers with the top bit flipped, the table header
 * with its field descriptors, memo blocks and language-driver names. Each encoder is checked
 * against fixed bytes and, where a reader exists, read back to the same value. Malformed headers
 * must be refused with a specific message.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "eventlog/dbase_format.h"
#include "eventlog/event_log.h"

namespace qr2fr::dbase {
namespace {

// Renders bytes as upper-case hex pairs separated by single spaces. The cast to unsigned char
// keeps bytes of 0x80 and above from giving a negative index.
std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[static_cast<unsigned char>(c) >> 4];
    out += digits[static_cast<unsigned char>(c) & 15];
  }
  return out;
}

struct DateTimeCase {
  CivilTime time;
  const char* bytes;
};

class DateTimeEncoding : public testing::TestWithParam<DateTimeCase> {};

TEST_P(DateTimeEncoding, StoresTheDoubleBigEndianAndReadsItBack) {
  char stored[8];
  // Encodes the civil time, writes the eight bytes, then reads and decodes them again; the round
  // trip must give back the same time to the millisecond.
  PutDateTime(stored, EncodeDateTime(GetParam().time));
  EXPECT_EQ(Hex({stored, 8}), GetParam().bytes);
  const auto back = GetDateTime(stored);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(DecodeDateTime(*back), GetParam().time);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, DateTimeEncoding,
    testing::Values(DateTimeCase{{2026, 12, 12, 21, 33, 5, 250}, "40 E6 A4 1C BC 3B 2A 19"},
                    DateTimeCase{{2026, 12, 12, 0, 0, 0, 0}, "40 E6 A4 00 00 00 00 00"},
                    DateTimeCase{{1999, 1, 2, 3, 4, 5, 6}, "40 E1 A8 44 17 3A EE 4A"},
                    // Before day zero the time stays a positive fraction.
                    DateTimeCase{{1899, 12, 29, 6, 0, 0, 0}, "BF F4 00 00 00 00 00 00"}));

TEST(DateTimeEncoding, EightZeroBytesAreNullAndFormattingRoundsToTheMillisecond) {
  // Eight zero bytes read as no value.
  EXPECT_FALSE(GetDateTime(std::string(8, '\0').data()).has_value());
  EXPECT_EQ(FormatDateTime(EncodeDateTime({2026, 12, 12, 23, 59, 59, 999})),
            "2026-12-12 23:59:59.999");
  // At millisecond precision the fraction rounds up to a whole day, so the date moves on to the
  // 13th. The second argument replaces the separator between date and time.
  EXPECT_EQ(FormatDateTime(TDateTime{46368.99999999999}, 'T'), "2026-12-13T00:00:00.000");
}

struct IntegerCase {
  std::int32_t value;
  const char* bytes;
};

class IntegerEncoding : public testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerEncoding, FlipsTheTopBitAndStoresBigEndian) {
  char stored[4];
  // The top bit of the two's complement value is flipped: -1 is FFFFFFFF and becomes 7F FF FF FF,
  // and 0 becomes 80 00 00 00.
  PutInteger(stored, GetParam().value);
  EXPECT_EQ(Hex({stored, 4}), GetParam().bytes);
  EXPECT_EQ(GetInteger(stored), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Values, IntegerEncoding,
    testing::Values(IntegerCase{0, "80 00 00 00"}, IntegerCase{1, "80 00 00 01"},
                    IntegerCase{-1, "7F FF FF FF"}, IntegerCase{-5, "7F FF FF FB"},
                    IntegerCase{123456, "80 01 E2 40"}, IntegerCase{2147483647, "FF FF FF FF"},
                    IntegerCase{-268435455, "70 00 00 01"}));

TEST(TableHeader, OfTheLogTableMatchesTheByteMap) {
  // The 12 log fields give a 645-byte header, 12 × 48 + 69. They also give a 494-byte record,
  // since the last field, SENDERPROP, starts at 484 and is 10 bytes long.
  const TableHeader header = MakeHeader(LogTableFields(), LanguageDriverFor(1252));
  EXPECT_EQ(header.headerLength, 645);
  EXPECT_EQ(header.recordLength, 494);
  EXPECT_EQ(header.version, 0x8C);
  TableHeader counted = header;
  counted.recordCount = 2;
  const std::string bytes = SerializeHeader(counted, 2026, 12, 12);
  ASSERT_EQ(bytes.size(), 645u);
  EXPECT_EQ(Hex(bytes.substr(0, 12)), "8C 7E 0C 0C 02 00 00 00 85 02 EE 01");
  EXPECT_EQ(bytes.substr(12, 20), std::string(20, '\0'));
  // The language driver name sits in bytes 32 to 63, padded with zero bytes.
  EXPECT_EQ(bytes.substr(32, 32), "DBWINUS0" + std::string(24, '\0'));
  // Field descriptors follow at 48-byte spacing: the first, CAS, at 68 and the twelfth,
  // SENDERPROP, at 68 + 11 × 48 = 596. Its type code sits 32 bytes further on, at 628.
  EXPECT_EQ(bytes.substr(68, 48), "CAS" + std::string(29, '\0') + "@\x08" + std::string(14, '\0'));
  EXPECT_EQ(bytes.substr(596, 12), std::string("SENDERPROP\0\0", 12));
  EXPECT_EQ(bytes[628], 'M');
  // The last header byte, 644, ends the field list.
  EXPECT_EQ(bytes[644], '\x0D');

  const struct {
    const char* name;
    char code;
    int size, offset;
  } expected[] = {
      {"CAS", '@', 8, 1},           {"APPNAME", 'C', 2, 9},         {"FORMNAME", 'C', 20, 11},
      {"CONTROLNAME", 'C', 20, 31}, {"SENDERNAME", 'C', 20, 51},    {"OBJECTNAME", 'C', 100, 71},
      {"OPERATION", 'C', 30, 171},  {"EXCEPTOBJECT", 'C', 20, 201}, {"BUILDNO", 'I', 4, 221},
      {"TICKCOUNT", 'I', 4, 225},   {"ERROR", 'C', 255, 229},       {"SENDERPROP", 'M', 10, 484}};
  // Two blank 494-byte records and the end byte make a file whose size matches the count of 2 in
  // the header.
  const TableHeader parsed = ParseHeader(bytes + std::string(2 * 494, ' ') + "\x1A", 645 + 988 + 1);
  ASSERT_EQ(parsed.fields.size(), 12u);
  for (std::size_t i = 0; i < 12; ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(parsed.fields[i].name, expected[i].name);
    EXPECT_EQ(parsed.fields[i].code, expected[i].code);
    EXPECT_EQ(parsed.fields[i].size, expected[i].size);
    EXPECT_EQ(parsed.fields[i].offset, expected[i].offset);
  }
  EXPECT_EQ(parsed.recordCount, 2u);
  EXPECT_EQ(parsed.languageDriver, "DBWINUS0");
  // Field lookup ignores case.
  EXPECT_NE(parsed.FindField("Cas"), nullptr);
}

struct BadHeaderCase {
  const char* name;
  std::string bytes;
  const char* error;
};

std::string LogHeaderWith(std::uint32_t records) {
  TableHeader header = MakeHeader(LogTableFields(), "DBWINUS0");
  header.recordCount = records;
  return SerializeHeader(header, 2026, 12, 12);
}

class BadHeader : public testing::TestWithParam<BadHeaderCase> {};

TEST_P(BadHeader, IsRefusedWithAReason) {
  const std::string& bytes = GetParam().bytes;
  try {
    // The whole string is passed, with its size as the file length.
    ParseHeader(bytes, bytes.size());
    FAIL() << "accepted";
  } catch (const EDbfError& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadHeader,
    testing::Values(
        BadHeaderCase{"Empty", "", "not a dBase table"},
        BadHeaderCase{"Text", std::string(200, 'x'), "not a dBase table"},
        BadHeaderCase{"Xml", "<?xml version=\"1.0\"?>" + std::string(100, ' '),
                      "not a dBase table"},
        BadHeaderCase{
            "LevelThree",
            std::string("\x03\x7E\x0C\x0C\0\0\0\0\x41\0\x0B\0", 12) + std::string(200, '\0'),
            "a dBase table of another level (version byte 0x03), not level 7"},
        BadHeaderCase{"CutInsideHeader", LogHeaderWith(0).substr(0, 300),
                      "truncated: the file ends inside its header"},
        BadHeaderCase{"CutInsideRecords", LogHeaderWith(3) + std::string(494 * 2 + 10, ' '),
                      "truncated: the header announces 3 records, the file holds 2"},
        BadHeaderCase{"NoTerminator",
                      [] {
                        std::string b = LogHeaderWith(0);
                        // Overwrites the byte that ends the field list.
                        b[644] = 'X';
                        return b;
                      }(),
                      "not a dBase table (bad field list)"},
        BadHeaderCase{"WrongRecordLength",
                      [] {
                        std::string b = LogHeaderWith(0);
                        // Overwriting byte 10 makes the stored record length disagree with the sum
                        // of the field sizes.
                        b[10] = 0x10;
                        return b + std::string(600, ' ');
                      }(),
                      "not a dBase table (field sizes do not match the record length)"}),
    [](const testing::TestParamInfo<BadHeaderCase>& info) { return info.param.name; });

TEST(MemoEncoding, MarkLengthTextAndSpacesToTheBlockEnd) {
  const std::string blocks = EncodeMemo("SQL --> select * from tQV_Reports", 512);
  // The text follows an eight-byte mark and length, and the block is padded with spaces. With that
  // prefix, 504 characters fill exactly 512 bytes, while 505 need a second block.
  ASSERT_EQ(blocks.size(), 512u);
  EXPECT_EQ(Hex(blocks.substr(0, 8)), "FF FF 08 00 29 00 00 00");
  EXPECT_EQ(blocks.substr(8, 33), "SQL --> select * from tQV_Reports");
  EXPECT_EQ(blocks.substr(41), std::string(512 - 41, ' '));
  EXPECT_EQ(EncodeMemo(std::string(505, 'x'), 512).size(), 1024u);
  EXPECT_EQ(EncodeMemo(std::string(504, 'x'), 512).size(), 512u);
  EXPECT_EQ(Hex(MemoFileHeader(1, 512).substr(0, 24)),
            "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 02 00 00");
}

TEST(LanguageDriver, NamesTheCodePageBothWays) {
  // Each code page maps to a driver name that maps back to it; an unknown name gives no code page.
  EXPECT_EQ(CodePageOf(LanguageDriverFor(1252)), 1252);
  EXPECT_EQ(CodePageOf(LanguageDriverFor(1250)), 1250);
  EXPECT_EQ(CodePageOf("DBWINWE0"), 1252);
  EXPECT_EQ(CodePageOf("DB852CZ0"), 852);
  EXPECT_EQ(CodePageOf("ascii"), std::nullopt);
}

}  // namespace
}  // namespace qr2fr::dbase
