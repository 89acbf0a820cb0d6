/*
 * Tests the event log, which writes one record per logged event into a dBase table, and reads the
 * results back by reopening the file read-only, by raw bytes and through a separate reader
 * process. The EventLog fixture points the log at a fresh folder and injects a FakeClock for both
 * timestamps and the burst timer. It also names an owner and a child component, so form and object
 * names have known values. Time moves only when a test calls clock_.Advance, which is how the 100
 * ms burst timer is driven. TearDown frees the log and puts each global back, so every test starts
 * from the same state.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/component.h"
#include "base/rtti.h"
#include "eventlog/event_log.h"
#include "fake_clock.h"
#include "independent_reader.h"
#include "support/temp_folder.h"

namespace qr2fr {
namespace {

using dbase::DbfValue;
using dbase::EDbfError;
using dbase::Sharing;
using dbase::TDbf;
using testing_support::FakeClock;
using testing_support::ReadBytes;
using testing_support::RunIndependentReader;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// Something that is sent as a sender but is not a component.
class TStrings : public TPersistent {
 public:
  // Only a class name is given, which the log writes as SENDERNAME, as
  // SenderThatIsNotAComponentHasNoOwnerAndNoName checks.
  const ClassInfo& Class() const override {
    static const ClassInfo info{"TStrings", nullptr, {}, {}};
    return info;
  }
};

// Counts BeginUpdate and EndUpdate calls, so a test can check that each registered viewer is told
// once when a burst begins and once when it ends.
class CountingViewer final : public LogViewer {
 public:
  void BeginUpdate() override { ++begins; }
  void EndUpdate() override { ++ends; }
  int begins = 0;
  int ends = 0;
};

class EventLog : public testing::Test {
 protected:
  void SetUp() override {
    // The log takes its file name, clock and timer factory from globals, so each test sets them to
    // its own folder and fake clock before any write; every log timer is then a FakeClock timer
    // that fires only inside Advance.
    LogFileName() = path_.string();
    SetLogClock(&clock_);
    SetLogTimerFactory([this] { return clock_.MakeTimer(); });
    LogEnabled = true;
    // These names give FORMNAME and OBJECTNAME known values when dataset_ is the sender.
    owner_.SetName("FMainQRFR");
    dataset_.SetName("dsReports");
  }
  void TearDown() override {
    // FreeEventLog comes first, while the clock and timer factory the log was made with are still
    // set; the remaining lines return each global to the state EventLogDefaults expects.
    FreeEventLog();
    LogEnabled = false;
    ViewsReleased = true;
    LogViewers().clear();
    SetFocusedControlSource(nullptr);
    SetLogTimerFactory(nullptr);
    SetLogClock(nullptr);
  }

  // Entries as another reader of the file sees them, by field name.
  std::vector<std::map<std::string, DbfValue>> Entries() const {
    // A read-only open works even while the log holds the file exclusively; records are numbered
    // from 1, and each value is keyed by its column name in field order.
    const TDbf table = TDbf::Open(path_, Sharing::ReadOnly);
    std::vector<std::map<std::string, DbfValue>> entries;
    for (std::uint32_t n = 1; n <= table.RecordCount(); ++n) {
      const auto record = table.ReadRecord(n);
      auto& entry = entries.emplace_back();
      for (std::size_t i = 0; i < table.Fields().size(); ++i)
        entry[table.Fields()[i].name] = record.values[i];
    }
    return entries;
  }

  // Builds a table the log will find already present; records is the number of blank records
  // appended and posted one at a time.
  void MakeTable(const std::vector<dbase::FieldSpec>& fields, int records, int codePage = 1250) {
    auto table = TDbf::CreateTable(path_, fields, codePage);
    ASSERT_TRUE(table.has_value());
    for (int i = 0; i < records; ++i) {
      table->Append();
      table->Post();
    }
  }

  // Declaration order matters: path_ is built from folder_, and dataset_ is created through
  // owner_, so each must follow the member it uses.
  TempFolder folder_;
  std::filesystem::path path_ = folder_ / "KorvenaError.dbf";
  FakeClock clock_;
  TComponent owner_;
  TComponent& dataset_ = owner_.Create<TComponent>();
};

TEST_F(EventLog, SwitchedOffWritesNothingAndMakesNoLog) {
  LogEnabled = false;
  // With logging off, the call neither opens a log nor creates the table or its memo file.
  LogEvent(dataset_, "BeforeOpen", "SQL --> select 1");
  EXPECT_FALSE(EventLogExists());
  EXPECT_FALSE(std::filesystem::exists(path_));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "KorvenaError.dbt"));
}

TEST_F(EventLog, FirstWriteCreatesTheTableWithTheTwelveFieldsAndHoldsIt) {
  // CONTROLNAME comes from this source; the CRLF detail checks that the memo field keeps its line
  // breaks as given.
  SetFocusedControlSource([] { return std::string("EdServer"); });
  LogEvent(dataset_, "BeforeOpen", "SQL --> select *\r\nfrom tQV_Reports\r\n");
  ASSERT_TRUE(EventLogExists());
  // A table the log creates itself is held exclusively, so even a shared open by another reader is
  // refused.
  EXPECT_TRUE(GetEventLog().Table().Exclusive());
  EXPECT_THROW(TDbf::Open(path_, Sharing::Shared), EDbfError);

  const TDbf table = TDbf::Open(path_, Sharing::ReadOnly);
  std::vector<std::string> names;
  std::string codes;
  for (const auto& f : table.Fields()) {
    names.push_back(f.name);
    codes += f.code;
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{"CAS", "APPNAME", "FORMNAME", "CONTROLNAME", "SENDERNAME",
                                      "OBJECTNAME", "OPERATION", "EXCEPTOBJECT", "BUILDNO",
                                      "TICKCOUNT", "ERROR", "SENDERPROP"}));
  EXPECT_EQ(codes, "@CCCCCCCIICM");

  const auto entries = Entries();
  ASSERT_EQ(entries.size(), 1u);
  // CAS is the fake start time, and TICKCOUNT is tickAtStart (1000) because no time has passed;
  // SENDERNAME is the class of dataset_, FORMNAME and OBJECTNAME are the names of owner_ and
  // dataset_, and fields the call supplies nothing for stay null.
  const std::map<std::string, DbfValue> expected{
      {"CAS", clock_.start},
      {"APPNAME", {}},
      {"FORMNAME", std::string("FMainQRFR")},
      {"CONTROLNAME", std::string("EdServer")},
      {"SENDERNAME", std::string("TComponent")},
      {"OBJECTNAME", std::string("dsReports")},
      {"OPERATION", std::string("BeforeOpen")},
      {"EXCEPTOBJECT", {}},
      {"BUILDNO", {}},
      {"TICKCOUNT", std::int64_t{1000}},
      {"ERROR", {}},
      {"SENDERPROP", std::string("SQL --> select *\r\nfrom tQV_Reports\r\n")}};
  EXPECT_EQ(entries[0], expected);
}

TEST_F(EventLog, ExistingTableIsSharedAndKeepsItsOwnFields) {
  // A table with other columns, one blank record and a six-character OPERATION field.
  MakeTable({{"Operation", dbase::ftString, 6},
             {"Cas", dbase::ftDateTime},
             {"Extra", dbase::ftString, 4}},
            1);
  // The log fills only the columns this table has and cuts each value to its width, so AfterOpen
  // becomes AfterO; EXTRA, for which the log has no value, stays null.
  LogEvent(dataset_, "AfterOpen", "SQL --> select 1");
  // The table was opened rather than created, so the log shares it and another process can still
  // open it.
  EXPECT_FALSE(GetEventLog().Table().Exclusive());
  EXPECT_NO_THROW(TDbf::Open(path_, Sharing::Shared));
  const auto entries = Entries();
  ASSERT_EQ(entries.size(), 2u);
  const std::map<std::string, DbfValue> expected{
      {"OPERATION", std::string("AfterO")}, {"CAS", clock_.start}, {"EXTRA", {}}};
  EXPECT_EQ(entries[1], expected);
}

TEST_F(EventLog, TwoWritesFiftyMillisecondsApartAreOneBurst) {
  // Two blank records exist, so record 1 is current before the burst and the two writes become
  // records 3 and 4.
  MakeTable(LogTableFields(), 2);
  CountingViewer first, second;
  LogViewers() = {&first, &second};

  LogEvent(dataset_, "BeforeOpen", "SQL --> select 1");
  clock_.Advance(50);
  // The second write falls inside the running burst: controls are not disabled a second time and
  // the viewers get no second BeginUpdate.
  LogEvent(dataset_, "AfterOpen", "SQL --> select 1");
  TkvLog& log = GetEventLog();
  // One disable: a single enable below releases the controls.
  EXPECT_TRUE(log.Table().ControlsDisabled());
  EXPECT_EQ(log.Position(), 1u);  // the record current before the burst
  EXPECT_EQ(log.Table().GetBookmark(), 4u);
  EXPECT_FALSE(ViewsReleased);
  EXPECT_EQ(first.begins, 1);
  EXPECT_EQ(second.begins, 1);

  // The timer fires 100 ms after the last write, at 50 + 100 = 150, not 100 ms after the first; 99
  // ms more only reaches 149, so nothing fires yet.
  clock_.Advance(99);
  EXPECT_TRUE(clock_.firings.empty());
  clock_.Advance(1);
  EXPECT_EQ(clock_.firings, (std::vector<std::int64_t>{150}));
  // Firing ends the burst: the timer is switched off, controls are enabled again, the table moves
  // back to record 1, ViewsReleased is set and each viewer gets EndUpdate once.
  EXPECT_FALSE(log.Timer().Enabled());
  EXPECT_FALSE(log.Table().ControlsDisabled());
  EXPECT_EQ(log.Table().GetBookmark(), 1u);
  EXPECT_TRUE(ViewsReleased);
  EXPECT_EQ(first.ends, 1);
  EXPECT_EQ(second.ends, 1);

  // With the timer off, another full second passes without a firing.
  clock_.Advance(1000);
  EXPECT_EQ(clock_.firings.size(), 1u);
  // The next write begins a new burst.
  LogEvent(dataset_, "BeforeOpen", "SQL --> select 2");
  EXPECT_EQ(first.begins, 2);
  // Two blank records, the two burst writes and this write make five records.
  EXPECT_EQ(Entries().size(), 5u);
}

TEST_F(EventLog, NewTableHasNoRecordToGoBackTo) {
  // A table the log creates has no record that was current before the burst, so Position is empty;
  // when the timer fires, the table stays on the last written record, 2.
  LogEvent(dataset_, "BeforeOpen", "");
  LogEvent(dataset_, "AfterOpen", "");
  EXPECT_EQ(GetEventLog().Position(), std::nullopt);
  clock_.Advance(100);
  EXPECT_EQ(GetEventLog().Table().GetBookmark(), 2u);
  EXPECT_FALSE(GetEventLog().Table().ControlsDisabled());
}

TEST_F(EventLog, SenderThatIsNotAComponentHasNoOwnerAndNoName) {
  // A sender that is not a component: FORMNAME falls back to <nil>, SENDERNAME is still its class
  // name, and OBJECTNAME stays null.
  const TStrings lines;
  LogEvent(lines, "Changed", "detail");
  const auto entries = Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].at("FORMNAME"), DbfValue{std::string("<nil>")});
  EXPECT_EQ(entries[0].at("SENDERNAME"), DbfValue{std::string("TStrings")});
  EXPECT_EQ(entries[0].at("OBJECTNAME"), DbfValue{});
}

TEST_F(EventLog, ComponentWithoutOwnerAndLongNamesAreCutToTheirFields) {
  TComponent form;
  form.SetName("FormWithAVeryLongName1234");  // 25 characters
  auto& sender = form.Create<TComponent>();
  sender.SetName("dsA");
  TComponent lonely;
  // FORMNAME is the name of the sender's owner, cut to its 20-character field; the 40-character
  // operation is cut to 30, and an empty detail leaves SENDERPROP null.
  LogEvent(sender, std::string(40, 'o'), "");
  // A component with no owner also gets <nil> as FORMNAME, like a non-component.
  LogEvent(lonely, "BeforeOpen", "");
  const auto entries = Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].at("FORMNAME"), DbfValue{std::string("FormWithAVeryLongNam")});
  EXPECT_EQ(entries[0].at("OPERATION"), DbfValue{std::string(30, 'o')});
  EXPECT_EQ(entries[0].at("SENDERPROP"), DbfValue{});
  EXPECT_EQ(entries[1].at("FORMNAME"), DbfValue{std::string("<nil>")});
}

TEST_F(EventLog, TickCountIsStoredBitForBit) {
  // TICKCOUNT is a 4-byte signed integer field, so the unsigned tick 0xF0000001 reads back as
  // 0xF0000001 − 2^32 = −268435455, with its bits unchanged.
  clock_.tickAtStart = 0xF0000001u;
  LogEvent(dataset_, "BeforeOpen", "");
  EXPECT_EQ(Entries()[0].at("TICKCOUNT"), DbfValue{std::int64_t{-268435455}});
  EXPECT_EQ(ReadBytes(path_).substr(645 + 225, 4), std::string("\x70\x00\x00\x01", 4));
}

TEST_F(EventLog, TextsAreStoredInTheTablesOwnCodePage) {
  SetReportCodePage(1250);
  // Report texts are in code page 1250, but this table was made in 1252, so the log converts each
  // text into the table's code page and a character 1252 lacks becomes ?.
  MakeTable(LogTableFields(), 0, 1252);
  // 0x8A is S with caron in both code pages; 0xC8 is C with caron only in 1250.
  LogEvent(dataset_, "\x8A\xC8", "");
  EXPECT_EQ(Entries()[0].at("OPERATION"), DbfValue{std::string("\x8A?")});
}

TEST_F(EventLog, TableThatCannotBeCreatedIsReportedAndTriedAgain) {
  // A file named plain stands where a folder is needed, so the table cannot be created under it.
  WriteBytes(folder_ / "plain", "a file, not a folder");
  const auto blocked = folder_ / "plain" / "KorvenaError.dbf";
  LogFileName() = blocked.string();
  try {
    LogEvent(dataset_, "BeforeOpen", "");
    FAIL() << "no error";
  } catch (const EDbfError& e) {
    // The error text names the path that failed.
    EXPECT_NE(std::string(e.what()).find(blocked.string()), std::string::npos) << e.what();
  }
  // The failed attempt leaves no log, so the next write, given a usable path, tries again and
  // succeeds.
  EXPECT_FALSE(EventLogExists());
  LogFileName() = path_.string();
  LogEvent(dataset_, "BeforeOpen", "");
  EXPECT_TRUE(EventLogExists());
  EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(EventLog, TableHeldExclusivelyElsewhereIsReportedAndTriedAgain) {
  {
    // Creating the table here holds it exclusively until this block ends.
    auto other = TDbf::CreateTable(path_, LogTableFields(), 1250);
    ASSERT_TRUE(other.has_value());
    try {
      LogEvent(dataset_, "BeforeOpen", "");
      FAIL() << "no error";
    } catch (const EDbfError& e) {
      EXPECT_EQ(std::string(e.what()),
                "Cannot open " + path_.string() + ": it is held exclusively by another process");
    }
    // The refused open leaves no log; once other is closed, the next write opens the existing
    // table, shared.
    EXPECT_FALSE(EventLogExists());
  }
  LogEvent(dataset_, "BeforeOpen", "");
  EXPECT_FALSE(GetEventLog().Table().Exclusive());
  EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(EventLog, FileThatIsNotATableIsRefusedAndKept) {
  const std::string notes = "Not a table at all, but someone's notes.\n";
  WriteBytes(path_, notes);
  // Bytes that are not a table are refused with an error, and the file is left exactly as it was
  // instead of being replaced.
  EXPECT_THROW(LogEvent(dataset_, "BeforeOpen", ""), EDbfError);
  EXPECT_FALSE(EventLogExists());
  EXPECT_EQ(ReadBytes(path_), notes);
}

TEST(EventLogDefaults, FileIsInTheUsersDataFolder) {
  // XDG_DATA_HOME is saved so it can be restored. With it set, the file goes in that folder;
  // without it, the file goes under HOME/.local/share, or in the current folder when HOME is unset
  // or empty.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const std::string saved = dataHome ? dataHome : "";
  setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(DefaultLogFileName(), "/data/home/KorvenaError.dbf");
  unsetenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  EXPECT_EQ(DefaultLogFileName(),
            home && *home ? (std::filesystem::path(home) / ".local/share/KorvenaError.dbf").string()
                          : "KorvenaError.dbf");
  if (dataHome) setenv("XDG_DATA_HOME", saved.c_str(), 1);
  // No fixture runs in this test, so this is the state with no setup: logging off and views
  // released, which is also how EventLog's TearDown leaves them.
  EXPECT_FALSE(LogEnabled);
  EXPECT_TRUE(ViewsReleased);
}

std::string Repeated(const std::string& text, int times) {
  // Concatenates times copies of text; a count of zero or less gives an empty string.
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST_F(EventLog, IndependentReaderListsFieldsAndValues) {
  // This is the same bit pattern as in TickCountIsStoredBitForBit; the second record, 7 ms later,
  // reads −268435455 + 7 = −268435448, and its time moves from .250 to .257.
  clock_.tickAtStart = 0xF0000001u;
  // The owner_ component has no owner of its own; the 600-character tail goes far beyond the memo
  // field's listed width of 10, which is the size of its block reference in the table and not of
  // the text.
  LogEvent(owner_, "BeforeOpen",
           "SQL --> select *\r\nfrom tQV_Reports\r\n" + std::string(600, 'x'));
  clock_.Advance(7);
  const TStrings lines;
  LogEvent(lines, "AfterOpen", "SQL --> \x9A");
  // Freeing the log releases its exclusive hold, so the separate process can open the file.
  FreeEventLog();

  // The listing gives the table level, then each field's name, type code, width, decimals and
  // type, then each record with strings in hex, nulls by name only, and integers and times as
  // text.
  const std::string expected =
      "LEVEL\t7\n"
      "FIELD\tCAS\t@\t8\t0\tDateTime\n"
      "FIELD\tAPPNAME\tC\t2\t0\tString\n"
      "FIELD\tFORMNAME\tC\t20\t0\tString\n"
      "FIELD\tCONTROLNAME\tC\t20\t0\tString\n"
      "FIELD\tSENDERNAME\tC\t20\t0\tString\n"
      "FIELD\tOBJECTNAME\tC\t100\t0\tString\n"
      "FIELD\tOPERATION\tC\t30\t0\tString\n"
      "FIELD\tEXCEPTOBJECT\tC\t20\t0\tString\n"
      "FIELD\tBUILDNO\tI\t4\t0\tInteger\n"
      "FIELD\tTICKCOUNT\tI\t4\t0\tInteger\n"
      "FIELD\tERROR\tC\t255\t0\tString\n"
      "FIELD\tSENDERPROP\tM\t10\t0\tMemo\n"
      "REC\t1\n"
      "DT\tCAS\t2026-12-12 21:33:05.250\n"
      "NULL\tAPPNAME\n"
      "STR\tFORMNAME\t3C6E696C3E\n"
      "NULL\tCONTROLNAME\n"
      "STR\tSENDERNAME\t54436F6D706F6E656E74\n"
      "STR\tOBJECTNAME\t464D61696E51524652\n"
      "STR\tOPERATION\t4265666F72654F70656E\n"
      "NULL\tEXCEPTOBJECT\n"
      "NULL\tBUILDNO\n"
      "INT\tTICKCOUNT\t-268435455\n"
      "NULL\tERROR\n"
      "STR\tSENDERPROP\t53514C202D2D3E2073656C656374202A0D0A66726F6D207451565F5265706F7274730D0A" +
      Repeated("78", 600) +
      "\n"
      "REC\t2\n"
      "DT\tCAS\t2026-12-12 21:33:05.257\n"
      "NULL\tAPPNAME\n"
      "STR\tFORMNAME\t3C6E696C3E\n"
      "NULL\tCONTROLNAME\n"
      "STR\tSENDERNAME\t54537472696E6773\n"
      "NULL\tOBJECTNAME\n"
      "STR\tOPERATION\t41667465724F70656E\n"
      "NULL\tEXCEPTOBJECT\n"
      "NULL\tBUILDNO\n"
      "INT\tTICKCOUNT\t-268435448\n"
      "NULL\tERROR\n"
      "STR\tSENDERPROP\t53514C202D2D3E209A\n";
  EXPECT_EQ(RunIndependentReader(path_), expected);
}

}  // namespace
}  // namespace qr2fr
