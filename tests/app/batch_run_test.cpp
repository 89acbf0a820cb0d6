// The batch run over a real report table: which rows it visits, what it logs,
// what it writes back, and how it ends on an error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "app/backup_runs.h"
#include "app/backup_store.h"
#include "app/batch_run.h"
#include "app/placeholder_datasets.h"
#include "app/restore_run.h"
#include "base/application.h"
#include "engine/field_table.h"
#include "engine/report_conversion.h"
#include "qrmodel/references.h"
#include "runtime/report_dataset_list.h"
#include "support/clean_state.h"
#include "support/report_tables.h"
#include "support/temp_folder.h"

namespace qr2fr {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing_support::ReportRow;
using testing_support::SampleReport;
using testing_support::TempFolder;

// Formats the row name as R and two digits, e.g. 7 gives R07, so sorting names as text matches
// number order up to 99.
std::string Name(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "R%02d", i);
  return name;
}

// The document without its creation and change times.
std::string WithoutTimes(std::string xml) {
  // For each timestamp attribute, erases only the text between its opening quote and the next
  // quote, leaving the attribute with an empty value; a document without the key is left as it is.
  for (const std::string key : {"ReportOptions.CreateDate=\"", "ReportOptions.LastChange=\""}) {
    const auto at = xml.find(key);
    if (at != std::string::npos)
      xml.erase(at + key.size(), xml.find('"', at + key.size()) - at - key.size());
  }
  return xml;
}

// The document a conversion of report gives on its own.
std::string Converted(const std::string& stored) {
  // Converts with no extra options and a callback that ignores every pair of names it gets, then
  // drops the times, so the result compares equal to a row the batch run wrote from the same
  // bytes.
  return WithoutTimes(
      ConvertStoredReport(stored, {}, [](const std::string&, const std::string&) {}));
}

// Parameterised by server kind, so each TEST_P below runs once against every server listed in
// INSTANTIATE_TEST_SUITE_P at the end.
class BatchRun : public testing_support::CleanStateTestWithParam<test::ServerKindForTest> {
 protected:
  BatchRun() : dir_("qr2fr-batch"), table_(GetParam()) {}
  void SetUp() override {
    // Skip gives a reason when that server cannot be used here; an empty reason lets the test run.
    if (!table_.Skip().empty()) GTEST_SKIP() << table_.Skip();
  }

  // A fresh run object, as the window or a command line would make it.
  std::unique_ptr<TBatchRun> MakeRun(int count = 0) {
    auto run = std::make_unique<TBatchRun>();
    // Each run logs in to the test table, takes count as its row limit and keeps backups under the
    // test folder. Its three callbacks gather log lines, captions and finished report names into
    // the fixture's vectors for the checks.
    table_.Login(*run);
    run->options.reportCount = count;
    run->options.backupRoot = dir_ / "backups";
    run->OnLog = [this](const std::string& line) { log_.push_back(line); };
    run->OnCaption = [this](const std::string& caption) { captions_.push_back(caption); };
    run->OnReportDone = [this](const ReportAccount& r) { visited_.push_back(r.report); };
    return run;
  }

  // Inserts rows R01 up to the given count, each a sample report under form FORM.
  void FillPlain(int rows) {
    for (int i = 1; i <= rows; ++i)
      table_.Insert({Name(i), "FORM", SampleReport("Label " + Name(i))});
  }

  TempFolder dir_;
  testing_support::ServerReportTable table_;
  std::vector<std::string> log_;
  std::vector<std::string> captions_;
  // Report names passed to OnReportDone, in the order the run finished them.
  std::vector<std::string> visited_;
};

TEST_P(BatchRun, QueryTextFollowsTheServer) {
  auto run = MakeRun(25);
  run->login.server = "sqlite:/tmp/reports.sqlite";
  // A sqlite: server gets the row limit as a limit clause at the end of the query.
  EXPECT_EQ(run->ReportListSQL(), "select  t.* from tQV_Reports t order by t.acReport limit 25");
  run->login.server = "dbhost\\SQLEXPRESS";
  // This server string gives the top form after select instead of a trailing limit.
  EXPECT_EQ(run->ReportListSQL(), "select top 25 t.* from tQV_Reports t order by t.acReport");
  run->options.reportCount = 0;
  // A count of 0 drops the limit, leaving the two spaces where top would go.
  EXPECT_EQ(run->ReportListSQL(), "select  t.* from tQV_Reports t order by t.acReport");
  // A negative count also means no limit, here with a postgresql: server.
  run->options.reportCount = -4;
  run->login.server = "postgresql://localhost:5432";
  EXPECT_EQ(run->ReportListSQL(), "select  t.* from tQV_Reports t order by t.acReport");
}

TEST_P(BatchRun, VisitsTheFirstReportsInNameOrder) {
  for (int i : {4, 2, 5, 1, 3}) table_.Insert({Name(i), "F", SampleReport("x")});
  // Rows were inserted out of order. A count of 3 visits the first three by name, and counts of 0
  // and below visit all five.
  const std::pair<int, std::vector<std::string>> cases[] = {
      {3, {"R01", "R02", "R03"}},
      {0, {"R01", "R02", "R03", "R04", "R05"}},
      {-1, {"R01", "R02", "R03", "R04", "R05"}}};
  for (const auto& [count, visited] : cases) {
    visited_.clear();
    log_.clear();
    // A fresh run for each case, so no state carries between counts.
    const BatchSummary summary = MakeRun(count)->ConvertReports();
    EXPECT_EQ(visited_, visited) << count;
    EXPECT_TRUE(summary.finished);
    EXPECT_EQ(log_.front(), "Start converting");
    EXPECT_EQ(log_.back(), "Finished");
  }
}

TEST_P(BatchRun, WritesExactlyTheDocumentAndSkipsEmptyAndConvertedRows) {
  const std::string longer = SampleReport("Long", "", 60000);
  table_.Insert({"A", "F", longer});
  table_.Insert({"B", "F", ""});
  table_.Insert({"C", "F", "<?xml version=\"1.0\"?><x/>"});
  const BatchSummary summary = MakeRun()->ConvertReports();
  const std::string xml = Converted(longer);
  ASSERT_LT(xml.size(), longer.size());
  // The written row equals an independent conversion of the same bytes, times aside, so the run
  // stores exactly that document and nothing more.
  EXPECT_EQ(WithoutTimes(table_.Data("A")), xml);
  // The empty row stays empty, and the row already starting with an XML declaration stays as it
  // was.
  EXPECT_EQ(table_.Data("B"), "");
  EXPECT_EQ(table_.Data("C"), "<?xml version=\"1.0\"?><x/>");
  // Only the already converted row gets a line of its own; the converted and empty rows are
  // counted, not logged.
  EXPECT_THAT(log_, ElementsAre("Start converting", "C allready converted", "Finished"));
  EXPECT_EQ(summary.converted, 1);
  EXPECT_EQ(summary.empty, 1);
  EXPECT_EQ(summary.alreadyConverted, 1);
  // One caption for every row visited, including the empty and converted ones, then the main
  // caption back at the end.
  EXPECT_THAT(captions_, ElementsAre("Converting report: A", "Converting report: B",
                                     "Converting report: C", kMainCaption));
}

TEST_P(BatchRun, SecondRunConvertsNothing) {
  FillPlain(3);
  table_.Insert({"Z", "F", ""});
  // The first run converts R01 to R03. The second sees them all as converted and writes nothing,
  // so R02 keeps the first run's bytes, times included.
  MakeRun()->ConvertReports();
  const std::string first = table_.Data("R02");
  log_.clear();
  MakeRun()->ConvertReports();
  EXPECT_THAT(log_, ElementsAre("Start converting", "R01 allready converted",
                                "R02 allready converted", "R03 allready converted", "Finished"));
  EXPECT_EQ(table_.Data("R02"), first);
}

TEST_P(BatchRun, ReportsThatGiveNoPageAreKeptAndNamedInTheLog) {
  table_.Insert({"Short", "F", "<?x"});
  table_.Insert({"Garbage", "F", std::string("\x06\x04\xff\xff\xff\xff", 6)});
  table_.Insert({"Good", "F", SampleReport("ok")});
  const BatchSummary summary = MakeRun()->ConvertReports();
  // Rows too short to be anything, or not a stored report at all, keep their exact bytes, count as
  // not converted and are named in the log, while the run still finishes.
  EXPECT_EQ(table_.Data("Short"), "<?x");
  EXPECT_EQ(table_.Data("Garbage"), std::string("\x06\x04\xff\xff\xff\xff", 6));
  EXPECT_EQ(table_.Data("Good").substr(0, 5), "<?xml");
  EXPECT_EQ(summary.notConverted, 2);
  EXPECT_TRUE(summary.finished);
  EXPECT_THAT(log_, testing::Contains(HasSubstr("Short: not converted: ")));
  EXPECT_THAT(log_, testing::Contains(HasSubstr("Garbage: not converted: ")));
}

TEST_P(BatchRun, AnErrorInTheSeventhReportEndsTheRunThere) {
  for (int i = 1; i <= 9; ++i)
    table_.Insert({Name(i), "F", SampleReport("x", i == 7 ? "db.qData" : "")});
  const std::string seventh = table_.Data("R07");
  auto run = MakeRun();
  try {
    run->ConvertReports();
    FAIL() << "no error";
  } catch (const std::exception& e) {
    // The error names the report it failed on.
    EXPECT_THAT(e.what(), HasSubstr("R07"));
  }
  // Rows before the failure stay converted, R07 keeps its stored bytes, and R08 is never reached.
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(table_.Data(Name(i)).substr(0, 5), "<?xml") << i;
  EXPECT_EQ(table_.Data("R07"), seventh);
  EXPECT_NE(table_.Data("R08").substr(0, 5), "<?xml");
  EXPECT_THAT(log_, Not(testing::Contains("Finished")));
  // Even after the throw the caption is set back and the run is no longer marked running.
  EXPECT_EQ(captions_.back(), kMainCaption);
  EXPECT_FALSE(run->Running());

  // The failed report's references do not follow into the next run.
  run->options.keepGoing = true;
  // The same object runs again with keepGoing. R01 to R06 are now already converted, R07 fails
  // again, and only R08 and R09 convert, which gives failed 1 and converted 2.
  const BatchSummary again = run->ConvertReports();
  EXPECT_EQ(again.failed, 1);
  EXPECT_EQ(again.converted, 2);
}

TEST_P(BatchRun, KeepGoingLogsTheFailureAndConvertsTheRest) {
  for (int i = 1; i <= 4; ++i)
    table_.Insert({Name(i), "F", SampleReport("x", i == 2 ? "db.qData" : "")});
  auto run = MakeRun();
  run->options.keepGoing = true;
  // R02 fails and is logged by name, while the other three convert and the run still counts as
  // finished.
  const BatchSummary summary = run->ConvertReports();
  EXPECT_EQ(summary.failed, 1);
  EXPECT_EQ(summary.converted, 3);
  EXPECT_TRUE(summary.finished);
  EXPECT_EQ(table_.Data("R04").substr(0, 5), "<?xml");
  EXPECT_THAT(log_, testing::Contains(HasSubstr("R02: ")));
}

TEST_P(BatchRun, PlaceholdersAreMadeOnceAcrossReports) {
  table_.Insert({"A", "F", SampleReport("a", "FormA.qData")});
  table_.Insert({"B", "F", SampleReport("b", "FormA.qLines")});
  // The third reference differs from the first only in letter case.
  table_.Insert({"C", "F", SampleReport("c", "forma.qData")});
  auto run = MakeRun();
  run->ConvertReports();
  // FormA and forma end in one module, so module names match without regard to case, and qData in
  // it is made once.
  ASSERT_EQ(run->Placeholders().PlaceholderModules().size(), 1u);
  TDataModule& module = *run->Placeholders().PlaceholderModules()[0];
  EXPECT_EQ(module.Name(), "FormA");
  ASSERT_EQ(module.ComponentCount(), 2u);
  EXPECT_EQ(module.Components(0).Name(), "qData");
  EXPECT_EQ(module.Components(1).Name(), "qLines");
  // Two datasets give four entries in the report dataset list.
  EXPECT_EQ(ReportDatasetList().Count(), 4u);
  // The third report's document still refers to qData after conversion.
  EXPECT_THAT(table_.Data("C"), HasSubstr("qData"));
}

TEST_P(BatchRun, ConnectionErrorEndsTheCommandBeforeTheCaptionChanges) {
  auto run = MakeRun();
  // A sqlite path to a file that does not exist, with no database name, makes connecting fail.
  run->login.server = "sqlite:" + (dir_ / "missing.sqlite").string();
  run->login.database.clear();
  EXPECT_THROW(run->ConvertReports(), std::exception);
  // Only the start line is logged and no caption is set, so the failure comes before any row is
  // visited.
  EXPECT_THAT(log_, ElementsAre("Start converting"));
  EXPECT_TRUE(captions_.empty());
  log_.clear();
  // Listing fails the same way after logging only its opening line.
  EXPECT_THROW(run->ShowReportList(), std::exception);
  EXPECT_THAT(log_, ElementsAre("Opening dataset"));
}

TEST_P(BatchRun, ListShowsColumnsAndBinaryValuesAsTheirSize) {
  table_.Insert({"A", "FormA", "12345"});
  table_.Insert({"B", "FormB", "<?xml x"});
  auto run = MakeRun();
  std::vector<ListColumn> columns;
  std::vector<ListRow> rows;
  run->OnColumns = [&](const std::vector<ListColumn>& c) { columns = c; };
  run->OnRow = [&](const ListRow& r) { rows.push_back(r); };
  // Listing takes two steps: ShowReportList opens the list, and ReadListRows passes each row to
  // OnRow.
  ASSERT_TRUE(run->ShowReportList());
  run->ReadListRows();
  ASSERT_EQ(columns.size(), 4u);
  EXPECT_TRUE(columns[2].binary);
  ASSERT_EQ(rows.size(), 2u);
  // The binary column shows its size instead of its content: 5 bytes for the five characters
  // inserted.
  EXPECT_THAT(rows[0].values, ElementsAre("A", "FormA", "5 bytes", "n"));
  EXPECT_EQ(rows[0].formName, "FormA");
  EXPECT_FALSE(rows[0].converted);
  EXPECT_TRUE(rows[1].converted);
  EXPECT_THAT(log_, ElementsAre("Opening dataset"));
}

TEST_P(BatchRun, ListTakesSizesAndStatesFromTheServer) {
  table_.Insert({"A", "F", std::string(70000, 's')});
  table_.Insert({"B", "F", "<?xml x"});
  table_.Insert({"C", "F", ""});
  auto run = MakeRun();
  ASSERT_TRUE(run->ShowReportList());
  // Changed after the list was read: what is listed are the server's
  // figures of then, so no value was read for the list.
  table_.SetData("A", "<?xml changed");
  std::vector<ListRow> rows;
  run->OnRow = [&](const ListRow& r) { rows.push_back(r); };
  run->ReadListRows();
  ASSERT_EQ(rows.size(), 3u);
  using report_table::ReportState;
  // Sizes and states are those the list query returned: A still shows 70000 stored bytes, though
  // it was set to an XML value before the rows were read.
  const std::tuple<std::uint64_t, ReportState, std::string> expected[] = {
      {70000, ReportState::Stored, "70000 bytes"},
      {7, ReportState::Converted, "7 bytes"},
      {0, ReportState::Empty, "0 bytes"}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].dataSize, std::get<0>(expected[i])) << i;
    EXPECT_EQ(rows[i].state, std::get<1>(expected[i])) << i;
    EXPECT_EQ(rows[i].values[2], std::get<2>(expected[i])) << i;
  }
  // Opening the list again sees A's new value, so stored drops to 0 and converted rises to 2.
  ASSERT_TRUE(run->ShowReportList());
  const ListStateCounts counts = run->CountListStates();
  EXPECT_EQ(counts.stored, 0);
  EXPECT_EQ(counts.converted, 2);
  EXPECT_EQ(counts.empty, 1);
}

TEST_P(BatchRun, ATableWithoutAPrimaryKeyIsListedAndConvertedAllTheSame) {
  // The table is rebuilt without a primary key and with an extra column. Both listing and
  // conversion must still work on it.
  table_.Server().Exec("drop table tQV_Reports");
  table_.Server().Exec("create table tQV_Reports (acReport varchar(60), acFormName varchar(60), " +
                       std::string("acReportData ") + table_.Server().BlobType() +
                       ", acNote varchar(40))");
  table_.Insert({"A", "F", SampleReport("a")});
  table_.Insert({"B", "F", "<?xml x"});
  auto run = MakeRun();
  std::vector<ListRow> rows;
  run->OnRow = [&](const ListRow& r) { rows.push_back(r); };
  ASSERT_TRUE(run->ShowReportList());
  run->ReadListRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].state, report_table::ReportState::Stored);
  EXPECT_EQ(rows[1].state, report_table::ReportState::Converted);
  EXPECT_EQ(run->ConvertReports().converted, 1);
  EXPECT_EQ(table_.Data("A").substr(0, 5), "<?xml");
}

TEST_P(BatchRun, DryRunWritesFilesAndNothingToTheTable) {
  FillPlain(2);
  table_.Insert({"a/b", "F", SampleReport("slash")});
  const std::string before = table_.Data("R01");
  auto run = MakeRun();
  run->options.dryRun = true;
  run->options.dryRunOutput = dir_ / "out";
  run->ConvertReports();
  // A dry run leaves the table alone. It writes each converted document to a .fr3 file under its
  // safe file name, so report a/b becomes a_b.fr3.
  EXPECT_EQ(table_.Data("R01"), before);
  EXPECT_EQ(WithoutTimes(testing_support::ReadBytes(dir_ / "out" / "R01.fr3")), Converted(before));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "out" / "a_b.fr3"));
}

TEST_P(BatchRun, RestoreAfterBackupGivesBackEveryByte) {
  FillPlain(3);
  table_.Insert({"Done", "F", "<?xml already"});
  std::vector<std::string> before;
  for (int i = 1; i <= 3; ++i) before.push_back(table_.Data(Name(i)));
  auto run = MakeRun();
  run->options.backupDir = dir_ / "backup";
  run->ConvertReports();
  EXPECT_EQ(table_.Data("R01").substr(0, 5), "<?xml");
  // One row changed by someone else after the run stays as it is.
  table_.SetData("R03", "<?xml edit");
  run.reset();
  log_.clear();
  // Restores through a fresh run from the backup folder. R01 and R02 still hold what the run wrote
  // and get their originals back. R03 was edited since and is left alone and logged, and Done was
  // never backed up.
  const RestoreSummary restored = RestoreReports(*MakeRun(), dir_ / "backup", false);
  EXPECT_EQ(restored.restored, 2);
  EXPECT_EQ(restored.leftAlone, 1);
  EXPECT_EQ(table_.Data("R01"), before[0]);
  EXPECT_EQ(table_.Data("R02"), before[1]);
  EXPECT_EQ(table_.Data("R03"), "<?xml edit");
  EXPECT_EQ(table_.Data("Done"), "<?xml already");
  EXPECT_THAT(log_, testing::Contains("R03: changed since the conversion; left alone"));
}

TEST_P(BatchRun, ServerGoingAwayEndsTheRunWithAClearErrorAndNothingHalfWritten) {
  // Skipped where the server cannot end other sessions.
  if (!table_.Server().KillOtherSessions()) GTEST_SKIP() << "the server cannot end sessions";
  FillPlain(5);
  std::vector<std::string> before;
  for (int i = 1; i <= 5; ++i) before.push_back(table_.Data(Name(i)));
  auto run = MakeRun();
  run->OnReportDone = [&](const ReportAccount& r) {
    visited_.push_back(r.report);
    // After the second report the other sessions are ended, cutting the run's connection.
    if (visited_.size() == 2) table_.Server().KillOtherSessions();
  };
  EXPECT_THROW(run->ConvertReports(), std::exception);
  EXPECT_THAT(log_, Not(testing::Contains("Finished")));
  EXPECT_EQ(captions_.back(), kMainCaption);
  for (int i = 1; i <= 5; ++i) {
    const std::string now = table_.Data(Name(i));
    // The first two reports were written before the cut.
    if (i <= 2) {
      EXPECT_EQ(now.substr(0, 5), "<?xml") << i;
    }
    // Any row that changed must hold a whole document ending in the closing TfrxReport tag and
    // CRLF, never part of one.
    if (now != before[std::size_t(i - 1)]) {
      EXPECT_THAT(now, testing::EndsWith("</TfrxReport>\r\n")) << i;
    }
  }
}

TEST_P(BatchRun, StopRequestEndsAfterTheCurrentReport) {
  FillPlain(4);
  auto run = MakeRun();
  TBatchRun* raw = run.get();
  run->OnReportDone = [&](const ReportAccount& r) {
    visited_.push_back(r.report);
    // A stop asked for while the second report finishes lets that report complete. The run then
    // ends as stopped, not finished, and R03 is untouched.
    if (visited_.size() == 2) raw->RequestStop();
  };
  const BatchSummary summary = run->ConvertReports();
  EXPECT_TRUE(summary.stopped);
  EXPECT_FALSE(summary.finished);
  EXPECT_EQ(visited_.size(), 2u);
  EXPECT_NE(table_.Data("R03").substr(0, 5), "<?xml");
}

TEST_P(BatchRun, OriginalsAreKeptByDefaultInAFolderOfTheRunAndRestoredByteForByte) {
  FillPlain(3);
  table_.Insert({"Done", "F", "<?xml already"});
  std::vector<std::string> before;
  for (int i = 1; i <= 3; ++i) before.push_back(table_.Data(Name(i)));
  auto run = MakeRun();
  // No backup option is set, yet a folder for this run is made directly under backupRoot, and the
  // run then uses that same folder.
  const fs::path folder = run->PrepareBackupFolder();
  EXPECT_EQ(folder.parent_path(), dir_ / "backups");
  run->ConvertReports();
  EXPECT_EQ(run->BackupFolder(), folder);
  // ListBackupRuns finds that one run with its three backed-up reports and the server it ran
  // against; Done was not backed up.
  const std::vector<BackupRunInfo> runs = ListBackupRuns(dir_ / "backups");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].folder, folder);
  EXPECT_EQ(runs[0].reports, 3);
  EXPECT_EQ(runs[0].server, table_.Server().server);

  run.reset();
  const RestoreSummary restored = RestoreReports(*MakeRun(), folder, false);
  EXPECT_EQ(restored.restored, 3);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(table_.Data(Name(i)), before[std::size_t(i - 1)]);
}

TEST_P(BatchRun, ARunThatReplacesNothingLeavesNoFolder) {
  table_.Insert({"Done", "F", "<?xml already"});
  table_.Insert({"Blank", "F", ""});
  // Each setup must end with no backup folder. The first two runs find nothing to replace. R01 is
  // added before the third run, which replaces it with keepOriginals off. The fourth is a dry run.
  const auto runWith = [&](const std::function<void(TBatchRun&)>& setUp) {
    auto run = MakeRun();
    setUp(*run);
    run->ConvertReports();
    EXPECT_TRUE(run->BackupFolder().empty());
  };
  runWith([](TBatchRun&) {});
  runWith([](TBatchRun& run) { run.PrepareBackupFolder(); });
  FillPlain(1);
  runWith([](TBatchRun& run) { run.options.keepOriginals = false; });
  runWith([](TBatchRun& run) { run.options.dryRun = true; });
  // None of the four runs left anything under backupRoot.
  EXPECT_TRUE(fs::is_empty(dir_ / "backups"));

  // A prepared folder of a run that is not started goes too.
  auto run = MakeRun();
  run->login.server = table_.Server().server;
  const fs::path prepared = run->PrepareBackupFolder();
  EXPECT_TRUE(fs::exists(prepared));
  // DiscardBackupFolder removes the prepared folder of a run that never started.
  run->DiscardBackupFolder();
  EXPECT_FALSE(fs::exists(prepared));
}

TEST_P(BatchRun, ABackupThatCannotBeWrittenStopsTheRunBeforeItsRowIsTouched) {
  FillPlain(2);
  const std::string first = table_.Data("R01");
  testing_support::WriteBytes(dir_ / "file", "x");
  auto run = MakeRun();
  run->options.backupRoot = dir_ / "file" / "backups";
  try {
    run->ConvertReports();
    FAIL() << "no error";
  } catch (const std::exception& e) {
    // A plain file where a folder should be makes the backup folder impossible to create. The
    // error names that path, and R01 keeps its original bytes.
    EXPECT_THAT(e.what(), HasSubstr((dir_ / "file").string()));
  }
  EXPECT_EQ(table_.Data("R01"), first);

  // A folder that goes away during the run: the next row stays as it was.
  run.reset();
  run = MakeRun();
  run->options.backupDir = dir_ / "gone";
  // After the first report, the backup folder is replaced by a file. R02 cannot be backed up, so
  // it stays as it was.
  run->OnReportDone = [&](const ReportAccount&) {
    fs::remove_all(dir_ / "gone");
    testing_support::WriteBytes(dir_ / "gone", "a file in the way");
  };
  EXPECT_THROW(run->ConvertReports(), std::exception);
  EXPECT_EQ(table_.Data("R01").substr(0, 5), "<?xml");
  EXPECT_NE(table_.Data("R02").substr(0, 5), "<?xml");
}

TEST_P(BatchRun, ProgressCountsEachReportBeforeAndAfterIt) {
  FillPlain(2);
  table_.Insert({"Z", "F", ""});
  auto run = MakeRun();
  std::vector<BatchProgress> seen;
  run->OnProgress = [&](const BatchProgress& p) { seen.push_back(p); };
  run->ConvertReports();
  // Two progress calls per row, one before it with its name and one after with an empty name:
  // three rows give six.
  ASSERT_EQ(seen.size(), 6u);
  // done counts the rows finished at each call: 0 before R01, 1 after it, and so on up to 3 after
  // Z.
  const std::pair<int, std::string> expected[] = {{0, "R01"}, {1, ""},  {1, "R02"},
                                                  {2, ""},    {2, "Z"}, {3, ""}};
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].done, expected[i].first) << i;
    EXPECT_EQ(seen[i].current, expected[i].second) << i;
    EXPECT_EQ(seen[i].total, 3) << i;
  }
  EXPECT_EQ(seen.back().counts.converted, 2);
  EXPECT_EQ(seen.back().counts.empty, 1);
  // Elapsed seconds never go down during the run.
  EXPECT_GE(seen.back().seconds, seen.front().seconds);
}

TEST(BatchProgressFigures, RateAndTimeLeft) {
  BatchProgress p;
  // With nothing done and no total, Rate is 0 and no time left can be given.
  EXPECT_EQ(p.Rate(), 0);
  EXPECT_FALSE(p.SecondsLeft());
  p.done = 20;
  p.total = 100;
  p.seconds = 10;
  // 20 done in 10 seconds is a rate of 2 per second. The 80 left take 40 seconds at that rate.
  EXPECT_DOUBLE_EQ(p.Rate(), 2);
  EXPECT_DOUBLE_EQ(*p.SecondsLeft(), 40);
  p.total = -1;
  // A negative total means unknown, so no time left is given.
  EXPECT_FALSE(p.SecondsLeft());
}

// Each case is named after its server kind.
INSTANTIATE_TEST_SUITE_P(Servers, BatchRun,
                         testing::Values(test::ServerKindForTest::SQLite,
                                         test::ServerKindForTest::PostgreSQL,
                                         test::ServerKindForTest::PostgreSQLOdbc,
                                         test::ServerKindForTest::SqlServer),
                         [](const auto& info) { return test::ServerCaseName(info.param); });

}  // namespace
}  // namespace qr2fr
