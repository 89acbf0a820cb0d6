/*
 * Tests the log command on a dBase event table built by TDbf with LogTableFields. The fixture
 * writes two records: a full first one and a second that sets only OPERATION. The tests check the
 * readable listing, the JSON form with typed values and nulls, and, through parameterised cases,
 * the error text for a missing file and for a file that is not a table.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "cli/cli_runner.h"
#include "cli/commands.h"
#include "eventlog/dbf_table.h"
#include "eventlog/event_log.h"

namespace qr2fr::cli {
namespace {

namespace fs = std::filesystem;
using namespace qr2fr::dbase;

class LogCommand : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name give each test its own folder, and remove_all clears a folder
    // left by an earlier run.
    dir_ =
        fs::temp_directory_path() / ("qr2fr_log_" + std::to_string(::getpid()) + "_" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    table_ = dir_ / "KorvenaError.dbf";
    auto table = TDbf::CreateTable(table_, LogTableFields(), 1250);
    ASSERT_TRUE(table.has_value());
    const auto set = [&](const char* name, const DbfValue& value) {
      table->SetField(*table->FindField(name), value);
    };
    // Each record starts with Append and is stored by Post. Fields set between the two calls
    // belong to that record, so the second record leaves every field but OPERATION empty.
    table->Append();
    set("cas", EncodeDateTime({2026, 12, 13, 4, 5, 6, 7}));
    set("FormName", std::string("<nil>"));
    set("Operation", std::string("BeforeOpen"));
    set("TickCount", std::int64_t{-2});
    set("SenderProp", std::string("SQL --> select *\r\nfrom \x9A\r\n"));
    table->Post();
    table->Append();
    set("Operation", std::string("AfterOpen"));
    table->Post();
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  fs::path table_;
};

TEST_F(LogCommand, ListsEveryEntryOldestFirst) {
  const RunResult r = RunCli({"log", table_.string()});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  // An empty field prints its name alone. Values start in a fixed column, and the 7 milliseconds
  // show as ".007".
  EXPECT_EQ(r.out.find("Entry 1\n  CAS           2026-12-13 04:05:06.007\n  APPNAME\n"), 0u)
      << r.out;
  // Memo lines after the first are indented to the value column, and CRLF becomes "\n". The
  // non-ASCII byte written into the memo comes back as a different two-byte sequence, so text is
  // converted rather than copied as raw bytes.
  EXPECT_NE(r.out.find("  SENDERPROP    SQL --> select *\n                from \xC5\xA1\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("  TICKCOUNT     -2\n"), std::string::npos);
  // The two finds confirm that BeforeOpen comes before the second entry's header and AfterOpen
  // comes after it.
  EXPECT_LT(r.out.find("BeforeOpen"), r.out.find("\nEntry 2\n"));
  EXPECT_LT(r.out.find("\nEntry 2\n"), r.out.find("AfterOpen"));
}

TEST_F(LogCommand, JsonHasTheFieldsAndTypedValues) {
  const RunResult r = RunCli({"log", table_.string(), "--json"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  const auto doc = nlohmann::json::parse(r.out);
  ASSERT_EQ(doc["fields"].size(), 12u);
  // Each field is described by name, one-letter type and size, as LogTableFields created it.
  EXPECT_EQ(doc["fields"][0], (nlohmann::json{{"name", "CAS"}, {"type", "@"}, {"size", 8}}));
  EXPECT_EQ(doc["fields"][11]["type"], "M");
  ASSERT_EQ(doc["entries"].size(), 2u);
  const auto& first = doc["entries"][0];
  // JSON puts a "T" between date and time and keeps the milliseconds.
  EXPECT_EQ(first["CAS"], "2026-12-13T04:05:06.007");
  EXPECT_EQ(first["TICKCOUNT"], -2);
  EXPECT_TRUE(first["BUILDNO"].is_null());
  EXPECT_TRUE(first["CONTROLNAME"].is_null());
  // Unlike the readable form, JSON keeps the CRLF line ends of the memo.
  EXPECT_EQ(first["SENDERPROP"], "SQL --> select *\r\nfrom \xC5\xA1\r\n");
  EXPECT_EQ(doc["entries"][1]["OPERATION"], "AfterOpen");
  // The second record never set CAS, so its date-time is null rather than a zero date.
  EXPECT_TRUE(doc["entries"][1]["CAS"].is_null());
}

// One failure case: the file content to write, and the error text that surrounds the file's path.
struct FailureCase {
  const char* name;
  const char* content;  // nullptr: no file
  const char* before;   // the message around the file's name
  const char* after;
};

// Deriving from LogCommand reuses its SetUp, so dir_ exists before each case writes its file.
class LogCommandFailure : public LogCommand, public testing::WithParamInterface<FailureCase> {};

TEST_P(LogCommandFailure, NamesTheFileAndFails) {
  const fs::path file = dir_ / "other.dbf";
  // A null content leaves the file absent, which is the "Missing" case.
  if (GetParam().content) std::ofstream(file, std::ios::binary) << GetParam().content;
  const RunResult r = RunCli({"log", file.string()});
  EXPECT_EQ(r.status, kExitFailed);
  // The full message is "qr2fr log: " followed by the case's text, the path and the closing text.
  EXPECT_EQ(r.err, "qr2fr log: " + std::string(GetParam().before) + file.string() +
                       GetParam().after + "\n");
  EXPECT_TRUE(r.out.empty());
}

// The lambda names each instance after its case, giving the test names Missing and NotATable.
INSTANTIATE_TEST_SUITE_P(
    Files, LogCommandFailure,
    testing::Values(FailureCase{"Missing", nullptr, "Cannot open ", ": No such file or directory"},
                    FailureCase{"NotATable", "name;value\n", "The table ",
                                " is not a dBase table"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace
}  // namespace qr2fr::cli
