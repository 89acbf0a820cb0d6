// The database component: the coupling of its two kinds, connecting and the
// auto-setup, NewDataset, ini files and the forms of Server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/connection_spec.h"
#include "data/data_error.h"
#include "data/kv_database.h"
#include "data/kv_datasource.h"
#include "test_servers.h"

namespace qr2fr {
namespace {

namespace fs = std::filesystem;

// value is cast to a connection type when setConnection is true and to a database type otherwise;
// the two After fields are the pair expected afterwards.
struct CouplingCase {
  const char* name;
  TkvconnType connectionBefore;
  bool setConnection;  // else the database type is set
  int value;
  TkvdbType databaseAfter;
  TkvconnType connectionAfter;
};

class Coupling : public testing::TestWithParam<CouplingCase> {};

// Each case starts from connectionBefore, sets one kind, and checks that the other kind moved with
// it.
TEST_P(Coupling, EachSetterAdjustsTheOtherKind) {
  const CouplingCase& c = GetParam();
  TkvDatabase db;
  db.SetConnectionType(c.connectionBefore);
  if (c.setConnection)
    db.SetConnectionType(static_cast<TkvconnType>(c.value));
  else
    db.SetDatabaseType(static_cast<TkvdbType>(c.value));
  EXPECT_EQ(db.DatabaseType(), c.databaseAfter);
  EXPECT_EQ(db.ConnectionType(), c.connectionAfter);
}

// SDAC gives MSSQL and either ODAC kind gives Oracle. Oracle keeps ODAC but turns SDAC into
// ODACNET, MSSQL turns ODACNET into SDAC, and SQL leaves the connection kind alone.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Coupling,
    testing::Values(
        CouplingCase{"SdacMakesMssql", ctODAC, true, ctSDAC, kvdbtMSSQL, ctSDAC},
        CouplingCase{"OdacMakesOracle", ctSDAC, true, ctODAC, kvdbtOracle, ctODAC},
        CouplingCase{"OdacNetMakesOracle", ctSDAC, true, ctODACNET, kvdbtOracle, ctODACNET},
        CouplingCase{"OracleKeepsOdac", ctODAC, false, kvdbtOracle, kvdbtOracle, ctODAC},
        CouplingCase{"OracleMovesSdacToOdacNet", ctSDAC, false, kvdbtOracle, kvdbtOracle,
                     ctODACNET},
        CouplingCase{"MssqlMakesSdac", ctODACNET, false, kvdbtMSSQL, kvdbtMSSQL, ctSDAC},
        CouplingCase{"SqlLeavesTheKind", ctODAC, false, kvdbtSQL, kvdbtSQL, ctODAC}),
    [](const auto& info) { return std::string(info.param.name); });

// A fresh object pairs Oracle with SDAC, a pair that setting Oracle does not keep, as the coupling
// table shows.
TEST(Database, StartsAsOracleOverSdacWithItsDefaults) {
  TkvDatabase db;
  EXPECT_EQ(db.DatabaseType(), kvdbtOracle);
  EXPECT_EQ(db.ConnectionType(), ctSDAC);
  EXPECT_FALSE(db.Connected());
  EXPECT_TRUE(db.AutoSetupDataSources);
  EXPECT_TRUE(db.AutoCommit);
  EXPECT_EQ(db.DatasetSettings().FetchCount, 50);
  EXPECT_FALSE(db.DatasetSettings().FetchAll);
  EXPECT_TRUE(db.DatasetSettings().QueryRecordCount);
  EXPECT_EQ(db.IntConnectionMS(), nullptr);
  EXPECT_EQ(db.GetConnection(), nullptr);
}

class SQLiteDatabase : public testing::Test {
 protected:
  void SetUp() override {
    // A report table for the data sources' SQL to read.
    server_.Exec("CREATE TABLE tQV_Reports (acReport varchar(60) PRIMARY KEY, acReportData BLOB)");
    db_.Server = server_.server;
    // SDAC is the kind under which a connection is made here; an Oracle kind never connects, as
    // the next test shows.
    db_.SetConnectionType(ctSDAC);
  }
  test::SQLiteServer server_;
  TkvDatabase db_;
};

// Switching to ODAC while connected drops the connection and sets Oracle, and a later connect
// stays off with no connection object.
TEST_F(SQLiteDatabase, ConnectingMakesItMssqlAndAnOracleKindDisconnectsForGood) {
  db_.SetConnected(true);
  EXPECT_TRUE(db_.Connected());
  EXPECT_EQ(db_.DatabaseType(), kvdbtMSSQL);
  db_.SetConnectionType(ctODAC);
  EXPECT_FALSE(db_.Connected());
  EXPECT_EQ(db_.DatabaseType(), kvdbtOracle);
  db_.SetConnected(true);
  EXPECT_FALSE(db_.Connected());
  EXPECT_EQ(db_.GetConnection(), nullptr);
}

// Only sources whose Database is this one get a dataset on connecting; it carries the source's SQL
// and is owned by the source.
TEST_F(SQLiteDatabase, ConnectingAgainRunsTheAutoSetupOnlyAfterADisconnect) {
  TComponent form;
  auto& source = form.Create<TkvDataSource>();
  source.Database = &db_;
  source.SQL = {"select * from tQV_Reports"};
  auto& unbound = form.Create<TkvDataSource>();  // no database: left alone

  db_.SetConnected(true);
  TkvDataset* first = source.DataSet.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->SQL, source.SQL);
  EXPECT_EQ(first->Owner(), &source);
  EXPECT_FALSE(unbound.DataSet);

  // Connecting while already connected does nothing, so the first dataset stays.
  db_.SetConnected(true);
  EXPECT_EQ(source.DataSet.get(), first);

  // After a disconnect, the next connect makes a new dataset; the old one stays a child of the
  // source, which then owns two components.
  db_.SetConnected(false);
  db_.SetConnected(true);
  ASSERT_NE(source.DataSet.get(), nullptr);
  EXPECT_NE(source.DataSet.get(), first);
  EXPECT_EQ(source.ComponentCount(), 2u);  // the earlier one stays owned
}

TEST_F(SQLiteDatabase, TheLoginChangesNothingUntilTheNextConnect) {
  db_.SetConnected(true);
  // A changed Server and a PrepareConnection leave the open connection on the old server. Only the
  // next connect uses the new one, whose file does not exist, so it throws EDatabaseError.
  db_.Server = "sqlite:/no/such/file.sqlite";
  db_.PrepareConnection();
  EXPECT_EQ(db_.GetConnection()->Server, server_.server);
  db_.SetConnected(false);
  EXPECT_THROW(db_.SetConnected(true), EDatabaseError);
}

TEST_F(SQLiteDatabase, NewDatasetIsPresetAndOwnedByTheDatabaseWithoutOwner) {
  // The dataset takes FetchCount and QueryRecordCount from the settings, but FetchAll is set on it
  // although the settings' FetchAll is false by default.
  db_.DatasetSettings().FetchCount = 7;
  db_.DatasetSettings().QueryRecordCount = false;
  TkvDataset* dataset = db_.NewDataset(nullptr);
  ASSERT_NE(dataset, nullptr);
  EXPECT_EQ(dataset->Owner(), &db_);
  EXPECT_TRUE(dataset->FetchAll);
  EXPECT_EQ(dataset->FetchRows, 7);
  EXPECT_FALSE(dataset->QueryRecCount);
  EXPECT_FALSE(dataset->Active());
  EXPECT_TRUE(dataset->SQL.empty());
  EXPECT_EQ(dataset->Database(), nullptr);
  EXPECT_FALSE(dataset->Connection);  // not prepared yet

  // Under an Oracle kind no dataset is made and nullptr comes back.
  db_.SetConnectionType(ctODAC);
  EXPECT_EQ(db_.NewDataset(nullptr), nullptr);
}

TEST_F(SQLiteDatabase, AMissingFileIsAnErrorAndIsNotCreated) {
  const fs::path missing = server_.Folder() / "missing.sqlite";
  db_.Server = "sqlite:" + missing.string();
  // The error must name the file and say it does not exist, and the attempt must not create it.
  try {
    db_.SetConnected(true);
    FAIL() << "connected to a missing file";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("missing.sqlite"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("does not exist"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(missing));
  // SetConnected sets MSSQL before it tries to open, so the type stays after the failure.
  EXPECT_EQ(db_.DatabaseType(), kvdbtMSSQL);  // set before the connection failed
}

TEST_F(SQLiteDatabase, APathWithBlanksAndSignsIsFound) {
  // Blanks, #, % and ? are special inside a file URI, which is how SQLite paths are passed, as the
  // SQLite server form below shows.
  const fs::path odd = server_.Folder() / "my reports #1 %20?.sqlite";
  fs::copy_file(server_.Folder() / "reports.sqlite", odd);
  db_.Server = "sqlite:" + odd.string();
  db_.SetConnected(true);
  EXPECT_TRUE(db_.Connected());
  // A file named by a cut-off prefix of the path would mean the name was split at one of those
  // signs.
  EXPECT_FALSE(fs::exists(server_.Folder() / "my reports #1 "));
}

// One ini text, with the kinds and the Windows login it should leave.
struct IniCase {
  const char* name;
  const char* text;
  TkvdbType database;
  TkvconnType connection;
  bool windowsAuth;
};

class IniFiles : public testing::TestWithParam<IniCase> {};

// The file is written, read from its DATABASE section, and removed before the checks.
TEST_P(IniFiles, ApplyTheKindsInOrder) {
  const fs::path file = fs::temp_directory_path() / test::UniqueName("qr2fr-ini-");
  std::ofstream(file) << GetParam().text;
  TkvDatabase db;
  db.LoadFromIni(file, "DATABASE");
  fs::remove(file);
  EXPECT_EQ(db.DatabaseType(), GetParam().database);
  EXPECT_EQ(db.ConnectionType(), GetParam().connection);
  EXPECT_EQ(db.UseWindowsAuthentication, GetParam().windowsAuth);
}

// Without CONNECTION_TYPE the result is MSSQL over SDAC whatever DATABASE_TYPE says. Section and
// key names also match in lower case and with blanks around =. WINDOWS_AUTH=5 counts as true and a
// non-number as false. Another section or an empty file still ends as MSSQL over SDAC, unlike a
// fresh object.
INSTANTIATE_TEST_SUITE_P(
    Sections, IniFiles,
    testing::Values(
        IniCase{"NoConnectionTypeMeansSdac", "[DATABASE]\nDATABASE_TYPE=2\n", kvdbtMSSQL, ctSDAC,
                false},
        IniCase{"ConnectionTypeZeroKeepsOracle", "[DATABASE]\nDATABASE_TYPE=2\nCONNECTION_TYPE=0\n",
                kvdbtOracle, ctODACNET, false},
        IniCase{"ConnectionTypeSevenKeepsSql", "[DATABASE]\nDATABASE_TYPE=0\nCONNECTION_TYPE=7\n",
                kvdbtSQL, ctSDAC, false},
        IniCase{"OdacFromTheFile", "[database]\nconnection_type = 2\n", kvdbtOracle, ctODAC, false},
        IniCase{"WindowsAuthFive", "[DATABASE]\nWINDOWS_AUTH=5\n", kvdbtMSSQL, ctSDAC, true},
        IniCase{"WindowsAuthNoNumber", "[DATABASE]\nWINDOWS_AUTH=yes\n", kvdbtMSSQL, ctSDAC, false},
        IniCase{"OtherSectionIgnored", "[OTHER]\nCONNECTION_TYPE=2\nWINDOWS_AUTH=1\n", kvdbtMSSQL,
                ctSDAC, false},
        IniCase{"EmptyFile", "", kvdbtMSSQL, ctSDAC, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniFile, GivesTheLoginKeys) {
  const fs::path file = fs::temp_directory_path() / test::UniqueName("qr2fr-ini-");
  // CRLF line ends are accepted, the blanks around the password are trimmed, and the file's values
  // replace what the object held.
  std::ofstream(file) << "[DATABASE]\r\nUSERNAME=sa\r\nPASSWORD= secret \r\nDATABASE=Korvena\r\n"
                         "SERVER=db1,1433\r\n";
  TkvDatabase db;
  db.Username = "kept?";
  db.LoadFromIni(file, "DATABASE");
  fs::remove(file);
  EXPECT_EQ(db.Username, "sa");
  EXPECT_EQ(db.Password, "secret");
  EXPECT_EQ(db.DatabaseName, "Korvena");
  EXPECT_EQ(db.Server, "db1,1433");
}

TEST(DefaultDatabase, IsMadeOnceFromItsFileAndClearedWhenFreed) {
  const fs::path file = fs::temp_directory_path() / test::UniqueName("qr2fr-defdatabase-");
  // DefaultDatabaseIniFile returns a reference to the path in use; the test points it at its own
  // file and restores the old path at the end.
  const fs::path saved = DefaultDatabaseIniFile();
  DefaultDatabaseIniFile() = file;
  // With no file at that path, loading makes no default database.
  LoadDefaultDatabase();
  EXPECT_EQ(DefaultDatabase(), nullptr);

  std::ofstream(file) << "[DATABASE]\nSERVER=sqlite:/tmp/x.sqlite\nCONNECTION_TYPE=3\n";
  // Once the file exists, the default database takes its Server and CONNECTION_TYPE, and loading
  // does not connect it.
  LoadDefaultDatabase();
  ASSERT_NE(DefaultDatabase(), nullptr);
  TkvDatabase* first = DefaultDatabase();
  EXPECT_EQ(first->Server, "sqlite:/tmp/x.sqlite");
  EXPECT_EQ(first->ConnectionType(), ctODACNET);
  EXPECT_FALSE(first->Connected());
  // A second load keeps the same object instead of making a new one.
  LoadDefaultDatabase();
  EXPECT_EQ(DefaultDatabase(), first);
  {
    TkvDataSource source;  // takes the default database
    EXPECT_EQ(source.Database.get(), first);
  }
  FreeDefaultDatabase();
  EXPECT_EQ(DefaultDatabase(), nullptr);
  fs::remove(file);
  DefaultDatabaseIniFile() = saved;
}

struct ServerCase {
  const char* name;
  const char* server;
  bool windowsAuth;
  const char* password;
  ServerKind kind;
  const char* driver;
  const char* databaseName;  // exact, or empty to skip
  const char* host;
  int port;
};

class ServerForms : public testing::TestWithParam<ServerCase> {};

TEST_P(ServerForms, BuildTheConnection) {
  const ServerCase& c = GetParam();
  // The variable is cleared so that the driver named in the expected strings is the one used; the
  // Connecting test sets it.
  unsetenv("QR2FR_MSSQL_ODBC_DRIVER");
  ConnectionLogin login{c.server, "Korvena", "sa", c.password, c.windowsAuth, 15};
  const ConnectionSpec spec = BuildConnectionSpec(login);
  EXPECT_EQ(spec.kind, c.kind);
  EXPECT_EQ(spec.driver, c.driver);
  if (*c.databaseName) {
    EXPECT_EQ(spec.databaseName, c.databaseName);
  }
  EXPECT_EQ(spec.host, c.host);
  EXPECT_EQ(spec.port, c.port);
  // No form of server may show the password in the display string.
  EXPECT_EQ(spec.display.find(c.password), std::string::npos) << "the password is shown";
}

// A port after a comma becomes PORT=, even after a blank, and an instance after a backslash stays
// in SERVER. A Windows login swaps UID and PWD for Trusted_Connection over SQL Server and adds
// neither over ODBC. A password with ; or } is braced with } doubled, e.g. a;b}c becomes {a;b}}c}.
// A PostgreSQL URL gives host and port, -1 without one, and SQLite gets a file URI with mode=rw,
// which opens an existing file without creating it.
INSTANTIATE_TEST_SUITE_P(
    Servers, ServerForms,
    testing::Values(
        ServerCase{"SqlServerHost", "dbhost", false, "pw", ServerKind::SqlServer, "QODBC",
                   "DRIVER={FreeTDS};SERVER=dbhost;DATABASE=Korvena;UID=sa;PWD=pw;"
                   "TDS_Version=7.4;ClientCharset=UTF-8",
                   "", -1},
        ServerCase{"SqlServerHostPort", "dbhost, 1444", false, "pw", ServerKind::SqlServer, "QODBC",
                   "DRIVER={FreeTDS};SERVER=dbhost;PORT=1444;DATABASE=Korvena;UID=sa;PWD=pw;"
                   "TDS_Version=7.4;ClientCharset=UTF-8",
                   "", -1},
        ServerCase{"SqlServerInstance", "dbhost\\SQLEXPRESS", false, "pw", ServerKind::SqlServer,
                   "QODBC",
                   "DRIVER={FreeTDS};SERVER=dbhost\\SQLEXPRESS;DATABASE=Korvena;UID=sa;PWD=pw;"
                   "TDS_Version=7.4;ClientCharset=UTF-8",
                   "", -1},
        ServerCase{"SqlServerWindowsLogin", "dbhost", true, "pw", ServerKind::SqlServer, "QODBC",
                   "DRIVER={FreeTDS};SERVER=dbhost;DATABASE=Korvena;Trusted_Connection=Yes;"
                   "TDS_Version=7.4;ClientCharset=UTF-8",
                   "", -1},
        ServerCase{"SqlServerPasswordBraced", "dbhost", false, "a;b}c", ServerKind::SqlServer,
                   "QODBC",
                   "DRIVER={FreeTDS};SERVER=dbhost;DATABASE=Korvena;UID=sa;PWD={a;b}}c};"
                   "TDS_Version=7.4;ClientCharset=UTF-8",
                   "", -1},
        ServerCase{"PostgreSQL", "postgresql://db.example:5433", false, "pw",
                   ServerKind::PostgreSQL, "QPSQL", "Korvena", "db.example", 5433},
        ServerCase{"PostgreSQLDefaultPort", "postgresql://db.example", false, "pw",
                   ServerKind::PostgreSQL, "QPSQL", "Korvena", "db.example", -1},
        // Qt's ODBC driver adds "DSN=" again before a string without DRIVER or SERVER.
        ServerCase{"OdbcDsn", "odbc:DSN=reports;Trusted=1", false, "pw", ServerKind::Odbc, "QODBC",
                   "reports;Trusted=1;UID=sa;PWD=pw", "", -1},
        ServerCase{"OdbcDriver", "odbc:DRIVER={PostgreSQL Unicode};SERVER=h", false, "p;w",
                   ServerKind::Odbc, "QODBC",
                   "DRIVER={PostgreSQL Unicode};SERVER=h;UID=sa;PWD={p;w}", "", -1},
        ServerCase{"OdbcWindowsLogin", "odbc:reports", true, "pw", ServerKind::Odbc, "QODBC",
                   "reports", "", -1},
        ServerCase{"SQLite", "sqlite:/data/reports.sqlite", false, "pw", ServerKind::SQLite,
                   "QSQLITE", "file:///data/reports.sqlite?mode=rw", "", -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServerForms, ThatNameNoServerAreErrors) {
  // Each of these is rejected: empty or blank, a comma with no port, a port out of range or not a
  // number, and a backslash with no instance. So are a PostgreSQL URL with no host or with port 0,
  // and odbc: or sqlite: with nothing after.
  for (const char* server : {"", "  ", "dbhost,", "dbhost,99999", "dbhost,12ab", "dbhost\\",
                             "postgresql://", "postgresql://h:0", "odbc:", "sqlite:"}) {
    SCOPED_TRACE(server);
    EXPECT_THROW(BuildConnectionSpec(ConnectionLogin{server, "", "", "", false, 15}),
                 EDatabaseError);
  }
}

TEST(Connecting, FailuresAreOneErrorNamingTheServer) {
  struct Case {
    const char* server;
    bool windowsAuth;
    const char* expected;
  };
  // KRB5CCNAME points at a missing credential cache, so the Windows login finds no Kerberos
  // ticket. The driver variable names a driver that does not exist, so the SQL Server login fails
  // at once, and port 1 on the local machine serves as a PostgreSQL address with no server.
  setenv("KRB5CCNAME", "FILE:/nonexistent/qr2fr-no-ticket", 1);
  setenv("QR2FR_MSSQL_ODBC_DRIVER", "qr2fr-no-such-driver", 1);
  for (const Case& c :
       {Case{"localhost", true, "there is no Kerberos ticket"},
        Case{"localhost", false, "Cannot connect to SQL Server localhost, database \"Korvena\": "},
        Case{"postgresql://127.0.0.1:1", false,
             "Cannot connect to PostgreSQL server 127.0.0.1:1, database"}}) {
    SCOPED_TRACE(c.server);
    TkvDatabase db;
    db.Server = c.server;
    db.DatabaseName = "Korvena";
    db.UseWindowsAuthentication = c.windowsAuth;
    try {
      db.SetConnected(true);
      ADD_FAILURE() << "connected";
    } catch (const EDatabaseError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
    // After each failure the object reports itself not connected.
    EXPECT_FALSE(db.Connected());
  }
  // Both variables are cleared so later tests see the environment they started with.
  unsetenv("QR2FR_MSSQL_ODBC_DRIVER");
  unsetenv("KRB5CCNAME");
}

}  // namespace
}  // namespace qr2fr
