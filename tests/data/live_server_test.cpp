// One table of cases run against every server at hand: the report table
// opened, walked, one report rewritten and read back; a row that cannot be
// told from another; and the errors of a bad login, a missing table and a
// server that goes away.
#include <gtest/gtest.h>

#include <QByteArray>

#include <memory>
#include <string>

#include "data/data_error.h"
#include "data/kv_database.h"
#include "data/kv_datasource.h"
#include "test_servers.h"

namespace qr2fr {
namespace {

using test::ServerKindForTest;

// The opens in this file that list reports use this SQL, ordered by name so the rows come in a
// fixed order.
constexpr const char* kReportList = "select t.* from tQV_Reports t order by t.acReport";

// Makes a repeatable byte pattern where byte i is (7i + seed) mod 256. Seed 1 gives 1, 8, 15, so
// Bytes(5000, 1) can be rebuilt to check a value that is read back.
QByteArray Bytes(int size, int seed) {
  QByteArray bytes(size, '\0');
  for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + seed) & 0xFF);
  return bytes;
}

class LiveServer : public testing::TestWithParam<ServerKindForTest> {
 protected:
  void SetUp() override {
    // A server kind that is not available here sets skip, and the test stops before any table is
    // made.
    server_ = test::MakeServer(GetParam());
    if (!server_->skip.empty()) GTEST_SKIP() << server_->skip;
    // The text and BLOB column types come from the server, since each kind names them in its own
    // way.
    server_->Exec("CREATE TABLE tQV_Reports (acReport " + server_->TextType(60) +
                  " NOT NULL PRIMARY KEY, acFormName " + server_->TextType(60) + ", acReportData " +
                  server_->BlobType() + ", acDescription " + server_->TextType(200) +
                  ", anVersion integer)");
    const char* insert =
        "INSERT INTO tQV_Reports (acReport, acFormName, acReportData, acDescription, anVersion) "
        "VALUES (?, ?, ?, ?, ?)";
    // Rows are inserted out of name order, so the list's order by decides the walk, not the insert
    // order. Delta's data is a typed null BLOB.
    server_->Exec(insert, {"Gamma", "FormA", QByteArray("<?xml version=\"1.0\"?><x/>"), "done", 3});
    server_->Exec(insert, {"Alpha", "FormA", Bytes(5000, 1), "first", 1});
    server_->Exec(insert,
                  {"Delta", "FormC", QVariant(QMetaType(QMetaType::QByteArray)), "none", 4});
    server_->Exec(insert, {"Beta", "FormB", Bytes(300, 2), "second", 2});
    db_ = &owner_.Create<TkvDatabase>();
    server_->Login(*db_);
    db_->SetConnectionType(ctSDAC);
    source_ = &owner_.Create<TkvDataSource>();
    source_->Database = db_;
  }

  std::unique_ptr<test::TestServer> server_;
  TComponent owner_;
  TkvDatabase* db_ = nullptr;
  TkvDataSource* source_ = nullptr;
};

TEST_P(LiveServer, WalksTheReportListAndRewritesOneReport) {
  source_->SQL = {kReportList};
  source_->DatasetOpen("");
  ASSERT_TRUE(source_->DatasetActive());
  // The database reports kvdbtMSSQL whichever server kind runs the test.
  EXPECT_EQ(db_->DatabaseType(), kvdbtMSSQL);

  std::vector<std::string> names;
  // A 100 KiB value, far larger than any stored report, is written over Beta.
  const QByteArray replacement = Bytes(100 * 1024, 9);
  for (; !source_->DatasetEof(); source_->DatasetNext()) {
    // PostgreSQL folds the names to lower case; any case finds them.
    const std::string name = source_->DatasetFieldByName("ACREPORT")->AsString();
    names.push_back(name);
    // Held as a reference across rows, the same field object shows each row's value as the walk
    // moves on.
    TkvField& data = *source_->DatasetFieldByName("acReportData");
    EXPECT_TRUE(data.IsBlob());
    if (name == "Alpha") {
      EXPECT_EQ(QByteArray::fromStdString(data.AsBytes()), Bytes(5000, 1));
    }
    if (name == "Delta") {
      EXPECT_TRUE(data.IsNull());
    }
    if (name == "Beta") {
      EXPECT_EQ(source_->DatasetFieldByName("anVersion")->AsInteger(), 2);
      source_->Edit();
      data.SetAsBytes(replacement.toStdString());
      source_->DatasetPost();
      // After the post the field already holds the new bytes, without a reopen.
      EXPECT_EQ(QByteArray::fromStdString(data.AsBytes()), replacement);
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Beta", "Delta", "Gamma"}));

  const auto rows =
      server_->Select("SELECT acReport, acReportData FROM tQV_Reports ORDER BY acReport");
  // Rows are in name order, so index 1 is Beta with its new data and index 3 is Gamma, which was
  // never changed.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0][1].toByteArray(), Bytes(5000, 1));
  EXPECT_EQ(rows[1][1].toByteArray(), replacement);
  EXPECT_EQ(rows[3][1].toByteArray(), QByteArray("<?xml version=\"1.0\"?><x/>"));

  // Opened again, the list reads back exactly the bytes written.
  source_->DatasetClose();
  source_->DatasetOpen("select t.* from tQV_Reports t where t.acReport = 'Beta'");
  EXPECT_EQ(QByteArray::fromStdString(source_->DatasetFieldByName("acReportData")->AsBytes()),
            replacement);
}

// The list of a table of large reports: the server gives each value's
// length and first bytes, and a value is read only when a row asks for it.
TEST_P(LiveServer, RemoteColumnsGiveSizesWithoutReadingTheValues) {
  // The five columns keep their table order, with acReport as the key and acReportData third and
  // binary. Each column's quoted name is written in the server's own quoting.
  const std::vector<TableColumn> columns = db_->TableColumns("tQV_Reports");
  ASSERT_EQ(columns.size(), 5u);
  EXPECT_TRUE(columns[0].key);
  EXPECT_TRUE(columns[2].binary);
  EXPECT_FALSE(columns[1].binary || columns[1].key);
  const std::string data = "t." + columns[2].quoted;
  // The list selects the key, the server-computed length and first five bytes of the data, and
  // anVersion, but never the data itself.
  source_->SQL = {"select t." + columns[0].quoted + ", " + db_->BinaryLengthSql(data) +
                  " as data_size, " + db_->BinaryHeadSql(data, 5) +
                  " as data_head, t.anVersion from tQV_Reports t order by t.acReport"};
  // Ties acReportData to its length and head columns, so the dataset shows three fields, with
  // those two folded into acReportData.
  source_->DatasetRemoteColumns = {{"acReportData", "data_size", "data_head"}};
  source_->DatasetOpen("");
  std::vector<std::string> fields;
  for (const auto& field : source_->DataSet->Fields()) fields.push_back(field->FieldName());
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_TRUE(QString::fromStdString(fields[1]).compare("acReportData", Qt::CaseInsensitive) == 0);

  // Changed on the server after the list was read: the figures are the
  // list's, the values are read now.
  server_->Exec("UPDATE tQV_Reports SET acReportData = ? WHERE acReport = ?",
                {Bytes(20, 5), "Alpha"});
  TkvField& field = *source_->DatasetFieldByName("acReportData");
  EXPECT_TRUE(field.IsBlob());
  struct Expected {
    std::uint64_t size;
    std::string first;
    bool null;
  };
  // The figures per row, in name order, are Alpha's 5000 bytes, Beta's 300, Delta's NULL with size
  // 0, and Gamma's XML text of 25 characters.
  const Expected expected[] = {{5000, Bytes(5000, 1).left(5).toStdString(), false},
                               {300, Bytes(300, 2).left(5).toStdString(), false},
                               {0, "", true},
                               {25, "<?xml", false}};
  for (const Expected& e : expected) {
    EXPECT_EQ(field.DataSize(), e.size);
    EXPECT_EQ(field.FirstBytes(5), e.first);
    EXPECT_EQ(field.IsNull(), e.null);
    source_->DatasetNext();
  }
  // Back on Alpha, reading the value fetches the 20 bytes written after the list was read. Asking
  // for 3000 first bytes then returns all 20.
  source_->DataSet->First();
  EXPECT_EQ(QByteArray::fromStdString(field.AsBytes()), Bytes(20, 5));
  EXPECT_EQ(field.FirstBytes(3000), Bytes(20, 5).toStdString());

  // Written by Post, the figures follow the new value.
  source_->DatasetNext();
  source_->Edit();
  field.SetAsBytes("<?xml new");
  source_->DatasetPost();
  // The new value "<?xml new" has 9 bytes, so the size follows the post rather than the list's
  // 300.
  EXPECT_EQ(field.DataSize(), 9u);
  EXPECT_EQ(field.FirstBytes(5), "<?xml");
  EXPECT_EQ(server_->Select("SELECT acReportData FROM tQV_Reports WHERE acReport = 'Beta'")[0][0]
                .toByteArray(),
            QByteArray("<?xml new"));
}

TEST_P(LiveServer, RemoteColumnsNeedTheKeyAndTheirLengthColumn) {
  // The first select lacks the key column and the second lacks data_size, and each open must fail
  // with an error naming what is missing.
  const std::pair<std::string, std::string> cases[] = {
      {"select t.acFormName, 1 as data_size from tQV_Reports t", "primary key"},
      {"select t.acReport from tQV_Reports t", "data_size"}};
  for (const auto& [sql, words] : cases) {
    source_->SQL = {sql};
    source_->DatasetRemoteColumns = {{"acReportData", "data_size", ""}};
    try {
      source_->DatasetOpen("");
      FAIL() << sql;
    } catch (const EDatabaseError& e) {
      EXPECT_NE(std::string(e.what()).find(words), std::string::npos) << e.what();
    }
  }
}

TEST_P(LiveServer, APostThatWouldChangeTwoRowsChangesNothing) {
  // tNoKey has no key and will hold two equal rows, so no row can be told from the other. The post
  // must fail, naming the table and the value 'Same' and saying that nothing was changed.
  server_->Exec("CREATE TABLE tNoKey (acReport " + server_->TextType(60) + ", acReportData " +
                server_->BlobType() + ")");
  server_->Exec("INSERT INTO tNoKey (acReport, acReportData) VALUES (?, ?)",
                {"Same", Bytes(10, 3)});
  server_->Exec("INSERT INTO tNoKey (acReport, acReportData) VALUES (?, ?)",
                {"Same", Bytes(10, 3)});
  source_->DatasetOpen("select acReport, acReportData from tNoKey");
  ASSERT_EQ(source_->DataSet->RecordCount(), 2u);
  EXPECT_EQ(QByteArray::fromStdString(source_->DatasetFieldByName("acReportData")->AsBytes()),
            Bytes(10, 3));
  source_->Edit();
  source_->DatasetFieldByName("acReportData")->SetAsBytes("changed");
  try {
    source_->DatasetPost();
    FAIL() << "the post went through";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("tNoKey"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("'Same'"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("nothing was changed"), std::string::npos) << e.what();
  }
  // Both rows still hold the bytes they were inserted with.
  for (const auto& row : server_->Select("SELECT acReportData FROM tNoKey"))
    EXPECT_EQ(row[0].toByteArray(), Bytes(10, 3));
}

TEST_P(LiveServer, AnUnknownFieldNamesTheFieldAndTheDataset) {
  source_->SetName("dsource");
  source_->DatasetOpen(kReportList);
  // The dataset is renamed after the open, and the error must carry this current name.
  source_->DataSet->SetName("qReports");
  try {
    source_->DatasetFieldByName("acMissing");
    FAIL() << "an unknown field was found";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("acMissing"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("qReports"), std::string::npos) << e.what();
  }
}

TEST_P(LiveServer, AMissingTableIsOneErrorOnOpen) {
  try {
    source_->DatasetOpen("select t.* from tNoSuchTable t");
    FAIL() << "opened a missing table";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot open"), std::string::npos) << e.what();
    // The table name is searched in lower case, so a server that folds its case still matches.
    EXPECT_NE(QString(e.what()).toLower().indexOf("nosuchtable"), -1) << e.what();
  }
  EXPECT_FALSE(source_->DatasetActive());
}

TEST_P(LiveServer, AWrongPasswordIsOneErrorNamingTheServer) {
  if (GetParam() == ServerKindForTest::SQLite) GTEST_SKIP() << "SQLite has no login";
  // Prefixing the real password makes it certainly wrong.
  db_->Password = "wrong-" + server_->password;
  try {
    source_->DatasetOpen(kReportList);
    FAIL() << "connected with a wrong password";
  } catch (const EDatabaseError& e) {
    // rfind from position 0 matches only at the start, so the message must begin with "Cannot
    // connect to ".
    EXPECT_EQ(std::string(e.what()).rfind("Cannot connect to ", 0), 0u) << e.what();
  }
  EXPECT_FALSE(db_->Connected());
  // After the failed login the database stays disconnected and keeps its reported type.
  EXPECT_EQ(db_->DatabaseType(), kvdbtMSSQL);
}

TEST_P(LiveServer, AServerThatGoesAwayBetweenRowsIsAClearError) {
  source_->DatasetOpen(kReportList);
  // If KillOtherSessions returns false, the test is skipped. Otherwise the reads below are
  // expected to find the source's connection gone.
  if (!server_->KillOtherSessions()) GTEST_SKIP() << "this server cannot end sessions";
  source_->DatasetNext();
  // The row values are in memory; the report itself is read now.
  try {
    source_->DatasetFieldByName("acReportData")->AsBytes();
    FAIL() << "read from a server that went away";
  } catch (const EDatabaseError& e) {
    // An indexOf result of 0 requires the message to start with this text, compared without regard
    // to case.
    EXPECT_EQ(QString(e.what()).indexOf("Cannot read acReportData of tQV_Reports: ", 0,
                                        Qt::CaseInsensitive),
              0)
        << e.what();
  }
  // A post afterwards either reaches the server again or fails clearly.
  source_->Edit();
  source_->DatasetFieldByName("acDescription")->SetAsString("changed");
  try {
    source_->DatasetPost();
    EXPECT_EQ(
        server_->Select("SELECT acDescription FROM tQV_Reports WHERE acReport = 'Beta'")[0][0],
        QVariant("changed"));
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot post the row of tQV_Reports where "),
              std::string::npos)
        << e.what();
  }
  // Connecting again brings the data back.
  db_->SetConnected(false);
  source_->DatasetOpen(kReportList);
  EXPECT_EQ(source_->DatasetFieldByName("acReport")->AsString(), "Alpha");
}

// Each case runs once per server kind, and ServerCaseName gives each run its readable name.
INSTANTIATE_TEST_SUITE_P(Servers, LiveServer,
                         testing::Values(ServerKindForTest::SQLite, ServerKindForTest::PostgreSQL,
                                         ServerKindForTest::PostgreSQLOdbc,
                                         ServerKindForTest::SqlServer),
                         [](const auto& info) { return test::ServerCaseName(info.param); });

}  // namespace
}  // namespace qr2fr
