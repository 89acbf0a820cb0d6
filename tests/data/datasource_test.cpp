// Data sources and datasets on an SQLite file: DatasetOpen and the
// auto-setup, handing events over, filters, edit and post, report wrappers,
// and the SQL text of datasets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_error.h"
#include "data/kv_database.h"
#include "data/kv_datasource.h"
#include "eventlog/event_log.h"
#include "qrmodel/qr_registry.h"
#include "runtime/report_dataset_list.h"
#include "support/clean_state.h"
#include "test_servers.h"

namespace qr2fr {
namespace {

using testing::ElementsAre;

// Each test gets four reports in an SQLite table and a data source whose database is not yet
// connected.
class DataSource : public testing::Test {
 protected:
  void SetUp() override {
    server_.Exec(
        "CREATE TABLE tQV_Reports (acReport varchar(60) PRIMARY KEY, acFormName varchar(60), "
        "acReportData BLOB, anVersion integer)");
    // A QVariant built from the QString meta type is a null string, so Delta's acFormName is
    // stored as NULL rather than as empty text.
    for (const auto& [name, form, version] : std::vector<std::tuple<const char*, const char*, int>>{
             {"Alpha", "FormA", 1}, {"Beta", "FormB", 2}, {"Gamma", "FormA", 3}, {"Delta", "", 4}})
      server_.Exec("INSERT INTO tQV_Reports VALUES (?, ?, ?, ?)",
                   {name, *form ? QVariant(form) : QVariant(QMetaType(QMetaType::QString)),
                    QByteArray(name), version});
    db_ = &form_.Create<TkvDatabase>();
    db_->Server = server_.server;
    source_ = &form_.Create<TkvDataSource>();
    source_->Database = db_;
  }

  // Walks the source's dataset from its first row to its end and collects acReport in dataset
  // order.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (source_->DataSet->First(); !source_->DatasetEof(); source_->DatasetNext())
      names.push_back(source_->DatasetFieldByName("acReport")->AsString());
    return names;
  }

  test::SQLiteServer server_;
  TComponent form_;
  TkvDatabase* db_ = nullptr;
  TkvDataSource* source_ = nullptr;
};

TEST_F(DataSource, OpeningBeforeTheConnectUsesTheDatasetOfTheAutoSetup) {
  // The SQL is set on the source and DatasetOpen gets an empty argument, so the source's own SQL
  // is the one opened.
  source_->SQL = {"select * from tQV_Reports", "order by acReport"};
  source_->DatasetOpen("");
  ASSERT_TRUE(source_->DatasetActive());
  EXPECT_EQ(source_->ComponentCount(), 2u);  // step 1's dataset and the auto-setup's
  EXPECT_EQ(&source_->Components(1), source_->DataSet.get());
  EXPECT_THAT(source_->DataSet->SQL, ElementsAre("select * from tQV_Reports", "order by acReport"));
  EXPECT_THAT(Names(), ElementsAre("Alpha", "Beta", "Delta", "Gamma"));
}

TEST_F(DataSource, AnEmptyArgumentAndPropertyKeepTheDatasetsOwnSQL) {
  // Connecting runs the auto-setup, which creates the dataset before its SQL is set on the next
  // line.
  db_->SetConnected(true);
  source_->DataSet->SQL = {"select * from tQV_Reports where anVersion > 2 order by acReport"};
  source_->DatasetOpen("");
  // Only Gamma (3) and Delta (4) have anVersion above 2, and the order by puts Delta first.
  EXPECT_THAT(Names(), ElementsAre("Delta", "Gamma"));
  source_->DatasetClose();
  // A non-empty argument replaces the dataset's SQL for this open.
  source_->DatasetOpen("select * from tQV_Reports where acReport = 'Beta'");
  EXPECT_THAT(Names(), ElementsAre("Beta"));
}

TEST_F(DataSource, WithoutDatabaseOrWithAnOracleKindNothingOpens) {
  // A source with no database has no dataset. Each call is then a no-op: Eof reads true and a
  // field lookup gives null instead of throwing.
  TkvDataSource lonely;
  lonely.DatasetOpen("select 1");
  EXPECT_FALSE(lonely.DatasetActive());
  EXPECT_TRUE(lonely.DatasetEof());
  EXPECT_EQ(lonely.DatasetFieldByName("x"), nullptr);
  lonely.DatasetNext();
  lonely.DatasetPost();

  // With this connection type the source makes no dataset, even when asked to open.
  db_->SetConnectionType(ctODAC);
  source_->DatasetOpen("select * from tQV_Reports");
  EXPECT_FALSE(source_->DataSet);
  EXPECT_EQ(source_->SetupDataset(), nullptr);
}

TEST_F(DataSource, EventsAreHandedOverOnlyWhereTheDatasetHasNone) {
  std::vector<std::string> calls;
  // This handler is set before the connect, so it is the one the auto-setup hands to the dataset.
  source_->AfterOpen = [&](TkvDataset&) { calls.push_back("first"); };
  db_->SetConnected(true);  // the auto-setup hands the events over
  // The dataset already has an AfterOpen, so "second" never runs. BeforePost, which the dataset
  // lacks, still reaches it in time for the post.
  source_->AfterOpen = [&](TkvDataset&) { calls.push_back("second"); };
  source_->BeforePost = [&](TkvDataset&) { calls.push_back("post"); };
  source_->DatasetOpen("select * from tQV_Reports order by acReport");
  source_->DatasetClose();
  source_->DatasetOpen("");
  // Both opens, the one before the close and the one after it, run the first handler.
  EXPECT_THAT(calls, ElementsAre("first", "first"));
  source_->Edit();
  source_->DatasetFieldByName("anVersion")->SetValue(9);
  source_->DatasetPost();
  EXPECT_THAT(calls, ElementsAre("first", "first", "post"));
}

TEST_F(DataSource, ThePostInBrowseStateDoesNothing) {
  source_->DatasetOpen("select * from tQV_Reports order by acReport");
  // In browse state DatasetPost returns without posting, while a field write and the dataset's own
  // Post both throw. The server still holds version 1 for Alpha.
  source_->DatasetPost();
  EXPECT_EQ(source_->DataSet->State(), dsBrowse);
  EXPECT_THROW(source_->DatasetFieldByName("anVersion")->SetValue(5), EDatabaseError);
  EXPECT_THROW(source_->DataSet->Post(), EDatabaseError);
  EXPECT_EQ(server_.Select("SELECT anVersion FROM tQV_Reports WHERE acReport = 'Alpha'")[0][0], 1);
}

TEST_F(DataSource, EditAndPostWriteOnlyTheChangedFieldsOfThatRow) {
  source_->DatasetOpen("select t.* from tQV_Reports t order by t.acReport");
  // Rows run Alpha, Beta, Delta, Gamma, so one Next moves to Beta before the edit.
  source_->DatasetNext();
  source_->Edit();
  source_->DatasetFieldByName("acFormName")->SetAsString("FormZ");
  EXPECT_EQ(source_->DatasetFieldByName("acFormName")->AsString(), "FormZ");
  source_->DatasetNext();  // leaving the row posts it
  EXPECT_EQ(source_->DataSet->State(), dsBrowse);
  EXPECT_EQ(server_.Select("SELECT acFormName FROM tQV_Reports WHERE acReport = 'Beta'")[0][0],
            "FormZ");
  // A count of one shows the update matched only Beta's row.
  EXPECT_EQ(server_.Select("SELECT count(*) FROM tQV_Reports WHERE acFormName = 'FormZ'")[0][0], 1);

  source_->Edit();
  source_->DatasetFieldByName("acFormName")->SetAsString("Dropped");
  // This cancels an edit on Delta, the row the Next above moved to, so nothing is written.
  source_->DataSet->Cancel();
  EXPECT_EQ(source_->DatasetFieldByName("acFormName")->IsNull(), true);  // Delta has none

  // A read-only dataset refuses Edit with an error.
  source_->DataSet->ReadOnly = true;
  EXPECT_THROW(source_->Edit(), EDatabaseError);
  EXPECT_FALSE(source_->DataSet->Editable());
}

TEST_F(DataSource, AJoinPostsOnlyToTheUpdatingTable) {
  server_.Exec("CREATE TABLE tForms (acFormName varchar(60) PRIMARY KEY, acCaption varchar(60))");
  server_.Exec("INSERT INTO tForms VALUES ('FormA', 'Invoices')");
  // Only Alpha and Gamma pass the inner join, because Beta's FormB has no tForms row and Delta's
  // form is NULL. Alpha is therefore the first row.
  const char* join =
      "select r.acReport, r.acReportData, f.acCaption from tQV_Reports r "
      "join tForms f on f.acFormName = r.acFormName order by r.acReport";
  source_->DatasetOpen(join);
  source_->Edit();
  source_->DatasetFieldByName("acReportData")->SetAsBytes("new");
  try {
    // The select spans two tables and no updating table is named, so the post must fail with an
    // error that mentions UpdatingTable.
    source_->DatasetPost();
    FAIL() << "posted without knowing the table";
  } catch (const EDatabaseError& e) {
    EXPECT_THAT(e.what(), testing::HasSubstr("UpdatingTable"));
  }
  source_->DataSet->Cancel();
  source_->DatasetClose();
  // Naming the table before the reopen lets the post write acReportData to tQV_Reports alone.
  source_->DatasetUpdatingTable = "tQV_Reports";
  source_->DatasetOpen(join);
  source_->Edit();
  source_->DatasetFieldByName("acReportData")->SetAsBytes("new");
  source_->DatasetPost();
  EXPECT_EQ(server_.Select("SELECT acReportData FROM tQV_Reports WHERE acReport = 'Alpha'")[0][0],
            QByteArray("new"));
}

struct FilterCase {
  const char* name;
  const char* filter;
  std::vector<std::string> rows;
};

// Runs the DataSource fixture once for each FilterCase below.
class Filters : public DataSource, public testing::WithParamInterface<FilterCase> {};

TEST_P(Filters, PassTheRowsTheyDescribeOnlyWhenFiltered) {
  // The source's filter text reaches the dataset on open. RecordCount still counts all four rows
  // until SetFiltered turns filtering on, and again after it is turned off.
  source_->DatasetFilter = GetParam().filter;
  source_->DatasetOpen("select * from tQV_Reports order by acReport");
  EXPECT_EQ(source_->DataSet->Filter(), GetParam().filter);
  EXPECT_EQ(source_->DataSet->RecordCount(), 4u);
  source_->DataSet->SetFiltered(true);
  EXPECT_EQ(Names(), GetParam().rows);
  source_->DataSet->SetFiltered(false);
  EXPECT_EQ(source_->DataSet->RecordCount(), 4u);
}

// Each case's rows are in acReport order. For AndOr, anVersion > 1 leaves Beta, Delta and Gamma:
// Gamma has FormA, Beta matches by a field name written in capitals, and Delta's NULL form fails
// both tests. Quote puts a doubled quote inside the text and matches no report, and NoMatch shows
// that a bracketed field name is read.
INSTANTIATE_TEST_SUITE_P(
    Texts, Filters,
    testing::Values(FilterCase{"Equal", "acFormName = 'FormA'", {"Alpha", "Gamma"}},
                    FilterCase{"Number", "anVersion >= 2", {"Beta", "Delta", "Gamma"}},
                    FilterCase{"AndOr",
                               "anVersion > 1 and (acFormName = 'FormA' or ACREPORT = 'Beta')",
                               {"Beta", "Gamma"}},
                    FilterCase{
                        "NotEqual", "acReport <> 'Alpha' AND NOT anVersion = 4", {"Beta", "Gamma"}},
                    FilterCase{"IsNull", "acFormName is null", {"Delta"}},
                    FilterCase{"Quote", "acReport = 'O''Brien'", {}},
                    FilterCase{"NoMatch", "[acReport] < 'A'", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataSource, AFilterItDoesNotUnderstandIsAnErrorWhenTheDatasetOpens) {
  db_->SetConnected(true);
  // Filtering is on before the loop, so each filter below is checked when the dataset opens.
  source_->DataSet->SetFiltered(true);
  // The texts use LIKE, a function call, a missing operand, an unknown field, a comparison on the
  // BLOB column and an unclosed parenthesis. Each must fail the open with "Cannot open" and leave
  // the dataset closed.
  for (const char* filter : {"acReport like 'A%'", "upper(acReport) = 'A'", "acReport = ",
                             "acMissing = 1", "acReportData = 'x'", "(acReport = 'A'"}) {
    SCOPED_TRACE(filter);
    source_->DatasetFilter = filter;
    try {
      source_->DatasetOpen("select * from tQV_Reports");
      ADD_FAILURE() << "opened";
    } catch (const EDatabaseError& e) {
      EXPECT_THAT(e.what(), testing::HasSubstr("Cannot open"));
    }
    EXPECT_FALSE(source_->DatasetActive());
  }
}

TEST_F(DataSource, OpensAreLoggedBeforeAndAfterWhenTheLogIsOn) {
  // The log's file name is saved here and restored below, so later tests keep their own.
  const std::string savedLog = LogFileName();
  LogFileName() = (server_.Folder() / "log.dbf").string();
  LogEnabled = true;
  db_->SetConnected(true);
  source_->DataSet->SetName("qReports");
  source_->DatasetOpen("select * from tQV_Reports");
  // The second open fails on a missing table after its BeforeOpen entry has been written.
  EXPECT_THROW(source_->DatasetOpen("select * from tMissing"), EDatabaseError);
  std::vector<std::string> entries;
  {
    const dbase::TDbf& table = GetEventLog().Table();
    // Field names are matched in capitals, and a column that is not found keeps index 0.
    std::size_t operation = 0, detail = 0, object = 0;
    for (std::size_t i = 0; i < table.Fields().size(); ++i) {
      if (table.Fields()[i].name == "OPERATION") operation = i;
      if (table.Fields()[i].name == "SENDERPROP") detail = i;
      if (table.Fields()[i].name == "OBJECTNAME") object = i;
    }
    for (std::uint32_t r = 1; r <= table.RecordCount(); ++r) {
      const auto record = table.ReadRecord(r);
      entries.push_back(std::get<std::string>(record.values[object]) + " " +
                        std::get<std::string>(record.values[operation]) + " " +
                        std::get<std::string>(record.values[detail]));
    }
  }
  // The log is freed and the globals restored before the check, so a failing expectation leaves
  // nothing behind.
  FreeEventLog();
  LogEnabled = false;
  LogFileName() = savedLog;
  // The failed open writes no AfterOpen entry.
  EXPECT_THAT(entries, ElementsAre("qReports BeforeOpen SQL --> select * from tQV_Reports\r\n",
                                   "qReports AfterOpen SQL --> select * from tQV_Reports\r\n",
                                   "qReports BeforeOpen SQL --> select * from tMissing\r\n"));
}

using ReportWrappers = testing_support::CleanStateTest;

// Naming a dataset creates one report wrapper that takes that name as both Name and UserName, with
// OpenDataSource off. A rename follows it, and clearing the name keeps the wrapper under its last
// name.
TEST_F(ReportWrappers, FollowTheDatasetsNameAndGoWithIt) {
  TComponent module;
  auto& dataset = module.Create<TkvDataset>();
  EXPECT_EQ(ReportDatasetList().Count(), 0u);
  dataset.SetName("qData");
  ASSERT_EQ(ReportDatasetList().Count(), 1u);
  TfrxDBDataset& wrapper = ReportDatasetList().Items(0);
  EXPECT_EQ(wrapper.Name(), "qData");
  EXPECT_EQ(wrapper.UserName, "qData");
  EXPECT_FALSE(wrapper.OpenDataSource);
  dataset.SetName("qLines");
  EXPECT_EQ(wrapper.Name(), "qLines");
  EXPECT_EQ(wrapper.UserName, "qLines");
  dataset.SetName("");
  ASSERT_EQ(ReportDatasetList().Count(), 1u);
  EXPECT_EQ(ReportDatasetList().Items(0).Name(), "qLines");
  // With two wrappers for one dataset, freeing the dataset leaves a single wrapper in the list,
  // and that wrapper has no dataset.
  ReportDatasetList().AddFor(dataset, true);  // a second wrapper for the same dataset
  module.Free(dataset);
  ASSERT_EQ(ReportDatasetList().Count(), 1u);
  EXPECT_FALSE(ReportDatasetList().Items(0).DataSet);
}

TEST(DatasetSQL, IsSetAndReadOnlyOnQueryDatasetsOfTheDevArtPacks) {
  TComponent owner;
  auto& dataset = owner.Create<TkvDataset>();
  // CR LF and a lone LF both end a line. Reading joins the lines back with CR LF after each one,
  // the last line included.
  SetDatasetSQL(&dataset, "select *\r\nfrom t\nwhere x = 1\r\n");
  EXPECT_THAT(dataset.SQL, ElementsAre("select *", "from t", "where x = 1"));
  EXPECT_EQ(GetDatasetSQL(&dataset), "select *\r\nfrom t\r\nwhere x = 1\r\n");

  const auto make = [](const char* className) {
    // Creates an object by its registered class name, or gives null for a name the registry does
    // not hold.
    const ClassInfo* info = qr::QrClassRegistry().Find(className);
    return info ? info->create() : nullptr;
  };
  auto query = make("TMSQuery");
  ASSERT_NE(query, nullptr);
  auto* stored = dynamic_cast<qr::TDataSet*>(query.get());
  // This registered query class takes the SQL and gives it back, as TkvDataset does.
  SetDatasetSQL(stored, "select 1");
  EXPECT_EQ(GetDatasetSQL(stored), "select 1\r\n");

  auto table = make("TQuery");
  auto* other = dynamic_cast<qr::TDataSet*>(table.get());
  // This class takes no SQL: the setter leaves it empty and the getter returns an empty string.
  // Both also accept a null dataset.
  SetDatasetSQL(other, "select 1");
  EXPECT_TRUE(other->SQL.empty());
  EXPECT_EQ(GetDatasetSQL(other), "");
  EXPECT_EQ(GetDatasetSQL(nullptr), "");
  SetDatasetSQL(nullptr, "select 1");
}

}  // namespace
}  // namespace qr2fr
