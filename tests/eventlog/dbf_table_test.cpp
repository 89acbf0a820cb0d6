/*
 * Tests TDbf, the dBase table with a separate memo file. It covers creation with a field list and
 * code page, appending rows, reopening for reading, sharing between openers, bookmarks, and
 * refusal of files that are not whole tables. The Table fixture creates log.dbf in a temporary
 * folder. AppendRow follows the order the table needs: Append, one SetField per field, then Post.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eventlog/dbf_table.h"
#include "eventlog/event_log.h"
#include "support/temp_folder.h"

namespace qr2fr::dbase {
namespace {

using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// A 5-character string, an integer, a date-time and a memo; a size is given only for the string.
const std::vector<FieldSpec> kFields{
    {"Name", ftString, 5}, {"Count", ftInteger, 0}, {"At", ftDateTime, 0}, {"Notes", ftMemo, 0}};

class Table : public testing::Test {
 protected:
  TDbf Create() {
    auto table = TDbf::CreateTable(path_, kFields, 1250);
    // CreateTable returns no table when the file already exists.
    if (!table) throw EDbfError("exists");
    return std::move(*table);
  }
  void AppendRow(TDbf& table, const DbfValue& name, const DbfValue& count, const DbfValue& at,
                 const DbfValue& notes) {
    table.Append();
    // Fields are looked up in lower case although declared capitalised, so the lookup ignores
    // case.
    table.SetField(*table.FindField("name"), name);
    table.SetField(*table.FindField("count"), count);
    table.SetField(*table.FindField("at"), at);
    table.SetField(*table.FindField("notes"), notes);
    table.Post();
  }

  TempFolder folder_;
  std::filesystem::path path_ = folder_ / "log.dbf";
};

TEST_F(Table, RecordsComeBackAsWrittenAfterReopening) {
  const TDateTime at = EncodeDateTime({2026, 12, 12, 21, 33, 5, 250});
  const std::string longMemo(1500, 'm');
  {
    TDbf table = Create();
    EXPECT_TRUE(table.Exclusive());
    EXPECT_EQ(table.GetBookmark(), std::nullopt);
    // The 8-character name is cut to the field's 5 characters on writing.
    AppendRow(table, std::string("abcdefgh"), std::int64_t{-5}, at,
              std::string("line 1\r\nline 2"));
    // Empty values are written as nulls and come back empty.
    AppendRow(table, {}, {}, {}, longMemo);
    AppendRow(table, std::string("x"), std::int64_t{7}, at, {});
    // The bookmark is the number of the current record: none before the first append, 3 after the
    // third.
    EXPECT_EQ(table.GetBookmark(), 3u);
  }
  const TDbf table = TDbf::Open(path_, Sharing::ReadOnly);
  EXPECT_EQ(table.CodePage(), 1250);
  ASSERT_EQ(table.RecordCount(), 3u);
  const auto first = table.ReadRecord(1);
  EXPECT_FALSE(first.deleted);
  EXPECT_EQ(first.values, (std::vector<DbfValue>{std::string("abcde"), std::int64_t{-5}, at,
                                                 std::string("line 1\r\nline 2")}));
  EXPECT_EQ(table.ReadRecord(2).values, (std::vector<DbfValue>{{}, {}, {}, longMemo}));
  EXPECT_EQ(table.ReadRecord(3).values,
            (std::vector<DbfValue>{std::string("x"), std::int64_t{7}, at, {}}));
  // Record numbers run from 1 to RecordCount.
  EXPECT_THROW(table.ReadRecord(4), EDbfError);

  // Three memo blocks for 1500 bytes after the first memo's one; empty memos use none.
  const std::string memo = ReadBytes(folder_ / "log.dbt");
  // The fifth block holds the memo file's header. 1500 characters plus the 8-byte prefix need 1508
  // bytes, which round up to three blocks.
  EXPECT_EQ(memo.size(), 512u * 5);
  EXPECT_EQ(memo.substr(0, 4), std::string("\x05\0\0\0", 4));
  const std::string file = ReadBytes(path_);
  EXPECT_EQ(file.back(), '\x1A');
  // The header is 4 × 48 + 69 = 261 bytes, followed by three records of 1 + 5 + 4 + 8 + 10 = 28
  // bytes each and the end byte: 346 bytes in all.
  EXPECT_EQ(file.size(), table.Fields().size() * 48 + 69 + 3 * (1 + 5 + 4 + 8 + 10) + 1);
}

TEST_F(Table, CreatedTableIsHeldExclusivelyAndAnExistingOneIsNotCreatedAgain) {
  TDbf table = Create();
  try {
    // The creating handle holds the file exclusively, so a shared open fails with a message naming
    // the path.
    TDbf::Open(path_, Sharing::Shared);
    FAIL() << "opened a table held exclusively";
  } catch (const EDbfError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot open " + path_.string() + ": it is held exclusively by another process");
  }
  EXPECT_FALSE(TDbf::CreateTable(path_, kFields, 1250).has_value());
  // Reading needs no claim.
  EXPECT_NO_THROW(TDbf::Open(path_, Sharing::ReadOnly));
}

TEST_F(Table, SharedOpenersAppendAfterEachOther) {
  { Create(); }
  // Two shared handles on one file: each append goes after every record already in the file,
  // whichever handle wrote it. Each handle's bookmark is the record it last appended.
  TDbf a = TDbf::Open(path_, Sharing::Shared);
  TDbf b = TDbf::Open(path_, Sharing::Shared);
  AppendRow(a, std::string("a1"), std::int64_t{1}, {}, std::string("memo a1"));
  AppendRow(b, std::string("b1"), std::int64_t{2}, {}, std::string("memo b1"));
  AppendRow(a, std::string("a2"), std::int64_t{3}, {}, std::string("memo a2"));
  ASSERT_EQ(a.RecordCount(), 3u);
  EXPECT_EQ(a.GetBookmark(), 3u);
  EXPECT_EQ(b.GetBookmark(), 2u);
  const std::vector<std::string> memos{"memo a1", "memo b1", "memo a2"};
  for (std::uint32_t n = 1; n <= 3; ++n)
    EXPECT_EQ(b.ReadRecord(n).values[3], DbfValue{memos[n - 1]});
}

TEST_F(Table, ValuesGoIntoFieldsOfOtherTypesAsText) {
  TDbf table = Create();
  table.Append();
  // An integer in a string field is written as its text and cut to the width, giving 12345.
  table.SetField(*table.FindField("NAME"), std::int64_t{1234567});
  // A string, or an integer beyond 32 bits, is refused for an integer field, and Post still stores
  // the record.
  EXPECT_THROW(table.SetField(*table.FindField("COUNT"), std::string("12")), EDbfError);
  EXPECT_THROW(table.SetField(*table.FindField("COUNT"), std::int64_t{1} << 40), EDbfError);
  table.Post();
  EXPECT_EQ(table.ReadRecord(1).values[0], DbfValue{std::string("12345")});
}

TEST_F(Table, BookmarksMoveTheCurrentRecord) {
  TDbf table = Create();
  AppendRow(table, std::string("a"), {}, {}, {});
  AppendRow(table, std::string("b"), {}, {}, {});
  table.GotoBookmark(1u);
  EXPECT_EQ(table.GetBookmark(), 1u);
  // An empty bookmark leaves the current record where it is; a number past the last record throws.
  table.GotoBookmark(std::nullopt);
  EXPECT_EQ(table.GetBookmark(), 1u);
  EXPECT_THROW(table.GotoBookmark(9u), EDbfError);
}

struct RefusedCase {
  const char* name;
  std::string bytes;
  const char* reason;
};

class RefusedTable : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedTable, IsNamedInTheErrorAndLeftAsItWas) {
  TempFolder folder;
  const auto path = folder / "KorvenaError.dbf";
  WriteBytes(path, GetParam().bytes);
  try {
    TDbf::Open(path, Sharing::Shared);
    FAIL() << "opened";
  } catch (const EDbfError& e) {
    // The error names the file and the reason, and the file's bytes are left as they were.
    EXPECT_EQ(std::string(e.what()), "The table " + path.string() + " is " + GetParam().reason);
  }
  EXPECT_EQ(ReadBytes(path), GetParam().bytes);
}

std::string LogTableBytes(std::uint32_t claimedRecords, std::size_t recordBytes) {
  TableHeader header = MakeHeader(LogTableFields(), "DBWINUS0");
  header.recordCount = claimedRecords;
  return SerializeHeader(header, 2026, 12, 12) + std::string(recordBytes, ' ');
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedTable,
    testing::Values(RefusedCase{"Empty", "", "not a dBase table"},
                    RefusedCase{"Text", "Some notes, not a table.\n", "not a dBase table"},
                    RefusedCase{"Truncated", LogTableBytes(4, 494 * 3 + 17),
                                "truncated: the header announces 4 records, the file holds 3"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST_F(Table, MissingOrBrokenMemoFileIsRefused) {
  { Create(); }
  const auto memo = folder_ / "log.dbt";
  // A missing memo file, or a two-byte one, makes opening the table fail.
  std::filesystem::remove(memo);
  EXPECT_THROW(TDbf::Open(path_, Sharing::Shared), EDbfError);
  WriteBytes(memo, "xx");
  EXPECT_THROW(TDbf::Open(path_, Sharing::Shared), EDbfError);
}

TEST_F(Table, MemoReferencePastTheMemoFileIsAnError) {
  {
    TDbf table = Create();
    AppendRow(table, {}, {}, {}, std::string("text"));
  }
  // 520 bytes keep the 512-byte header block and only 8 bytes of the block the memo went into. The
  // table still opens, and the error appears when the record's memo is read.
  std::filesystem::resize_file(folder_ / "log.dbt", 520);
  const TDbf table = TDbf::Open(path_, Sharing::ReadOnly);
  EXPECT_THROW(table.ReadRecord(1), EDbfError);
}

}  // namespace
}  // namespace qr2fr::dbase
