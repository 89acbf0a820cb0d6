// Real database servers for the data access tests: a fresh SQLite file, a
// fresh database on the PostgreSQL cluster that scripts/test.sh starts
// (reached natively and through ODBC), and SQL Server when QR2FR_MSSQL names
// one. Each test gets its own database, so tests may run in parallel.
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/kv_database.h"
#include "data/ms_connection.h"

namespace qr2fr::test {

// An unset variable and one set to empty both come back as "", so callers test only for empty.
inline std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The process id plus a process-wide atomic counter keep names apart across parallel test
// processes and across servers in one process. For example, prefix "qr2fr_test_", pid 4242 and the
// third call give "qr2fr_test_4242_3".
inline std::string UniqueName(const std::string& prefix) {
  static std::atomic<int> counter{0};
  return prefix + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

// One database on one server, made for a test and dropped after it.
class TestServer {
 public:
  // Derived destructors run first and close or drop their own state. admin_ is then reset so that
  // no handle to the Qt connection is alive when removeDatabase runs, as Qt expects. An empty
  // adminName_ means OpenAdmin was never reached, for example because skip was set earlier.
  virtual ~TestServer() {
    admin_ = QSqlDatabase();
    if (!adminName_.isEmpty()) QSqlDatabase::removeDatabase(adminName_);
  }

  // Why this server cannot be used here, or empty.
  std::string skip;

  // What a TkvDatabase needs to reach the test database.
  std::string server;
  std::string database;
  std::string username;
  std::string password;

  // Copies the four connection fields as they stand. For SQLite only server is filled, so the
  // other three are copied empty.
  void Login(TkvDatabase& db) const {
    db.Server = server;
    db.DatabaseName = database;
    db.Username = username;
    db.Password = password;
  }

  // Runs a statement on the test's own admin connection.
  void Exec(const std::string& sql, const QVariantList& values = {}) {
    QSqlQuery query(admin_);
    if (values.empty()) {  // statements that cannot be prepared (DDL on PostgreSQL)
      if (!query.exec(QString::fromStdString(sql)))
        throw std::runtime_error(sql + ": " + query.lastError().text().toStdString());
      return;
    }
    if (!query.prepare(QString::fromStdString(sql)))
      throw std::runtime_error(sql + ": " + query.lastError().text().toStdString());
    for (const QVariant& value : values) query.addBindValue(value);
    if (!query.exec())
      throw std::runtime_error(sql + ": " + query.lastError().text().toStdString());
  }
  // Each row comes back as its column values in column order, and a query with no rows gives an
  // empty vector. A failing statement throws like Exec.
  std::vector<QVariantList> Select(const std::string& sql) {
    QSqlQuery query(admin_);
    if (!query.exec(QString::fromStdString(sql)))
      throw std::runtime_error(sql + ": " + query.lastError().text().toStdString());
    std::vector<QVariantList> rows;
    while (query.next()) {
      QVariantList row;
      for (int i = 0; i < query.record().count(); ++i) row.push_back(query.value(i));
      rows.push_back(row);
    }
    return rows;
  }

  virtual std::string BlobType() const = 0;
  // The default spells a sized varchar, for example TextType(40) gives "varchar(40)".
  virtual std::string TextType(int size) const { return "varchar(" + std::to_string(size) + ")"; }
  // Ends every other session on the test database; false when the server
  // cannot do that.
  virtual bool KillOtherSessions() { return false; }

 protected:
  // Registers a new, uniquely named Qt connection for driver, lets setup fill in its parameters,
  // then opens it. When the open fails, skip gets the driver's error text and false is returned.
  // The connection stays registered, so the destructor still removes it.
  bool OpenAdmin(const QString& driver, const std::function<void(QSqlDatabase&)>& setup) {
    EnsureCoreApplication();
    adminName_ = QString::fromStdString(UniqueName("qr2fr-test-admin-"));
    admin_ = QSqlDatabase::addDatabase(driver, adminName_);
    setup(admin_);
    if (admin_.open()) return true;
    skip = "cannot reach the server: " + admin_.lastError().text().toStdString();
    return false;
  }

  QSqlDatabase admin_;
  QString adminName_;
};

class SQLiteServer final : public TestServer {
 public:
  // Each server gets a fresh folder under the temp directory, and server carries the file path
  // behind a "sqlite:" prefix. The lambda captures file by reference, which holds because
  // OpenAdmin calls it before returning.
  SQLiteServer() {
    folder_ = std::filesystem::temp_directory_path() / UniqueName("qr2fr-data-");
    std::filesystem::create_directories(folder_);
    const auto file = folder_ / "reports.sqlite";
    server = "sqlite:" + file.string();
    OpenAdmin("QSQLITE",
              [&](QSqlDatabase& db) { db.setDatabaseName(QString::fromStdString(file.string())); });
  }
  // The connection is closed before the folder is removed. The error_code overload keeps a failed
  // removal from throwing out of the destructor.
  ~SQLiteServer() override {
    admin_.close();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  std::string BlobType() const override { return "BLOB"; }
  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

// A database of its own on the cluster named by QR2FR_TEST_PG.
class PostgreSQLServer final : public TestServer {
 public:
  explicit PostgreSQLServer(bool throughOdbc) {
    const std::string url = Env("QR2FR_TEST_PG");
    if (url.empty()) {
      skip = "QR2FR_TEST_PG is not set (scripts/test.sh starts a server)";
      return;
    }
    const std::string hostPort = url.substr(url.find("//") + 2);
    host_ = hostPort.substr(0, hostPort.rfind(':'));
    port_ = std::stoi(hostPort.substr(hostPort.rfind(':') + 1));
    username = Env("QR2FR_TEST_PG_USER");
    password = Env("QR2FR_TEST_PG_PASSWORD");
    database = UniqueName("qr2fr_test_");
    if (!OpenMaintenance()) return;
    {
      QSqlQuery create(maintenance_);
      if (!create.exec(QString::fromStdString("CREATE DATABASE " + database))) {
        skip = "cannot create a database: " + create.lastError().text().toStdString();
        return;
      }
    }
    created_ = true;
    // Through ODBC only the server string handed to the code under test changes. The admin
    // connection below always uses the native QPSQL driver.
    if (throughOdbc) {
      if (!QSqlDatabase::isDriverAvailable("QODBC")) {
        skip = "the Qt ODBC driver is not installed";
        return;
      }
      server = "odbc:DRIVER={" + OdbcDriver() + "};SERVER=" + host_ +
               ";PORT=" + std::to_string(port_) + ";DATABASE=" + database;
    } else {
      server = url;
    }
    OpenAdmin("QPSQL", [&](QSqlDatabase& db) { Configure(db, database); });
  }
  // The admin connection is closed first. The drop runs on the maintenance connection, since a
  // session cannot drop the database it is connected to. WITH (FORCE) ends any sessions still
  // open, and the drop's result is ignored.
  ~PostgreSQLServer() override {
    admin_.close();
    if (created_) {
      QSqlQuery drop(maintenance_);
      drop.exec(QString::fromStdString("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)"));
    }
    maintenance_ = QSqlDatabase();
    if (!maintenanceName_.isEmpty()) QSqlDatabase::removeDatabase(maintenanceName_);
  }
  std::string BlobType() const override { return "bytea"; }
  // Terminates every backend on this database except the admin connection's own. The result says
  // only whether the statement ran, not how many sessions ended.
  bool KillOtherSessions() override {
    QSqlQuery kill(admin_);
    return kill.exec(QString::fromStdString(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + database +
        "' AND pid <> pg_backend_pid()"));
  }
  // QR2FR_TEST_PG_ODBC_DRIVER overrides the driver name; when it is empty, "PostgreSQL Unicode" is
  // used.
  static std::string OdbcDriver() {
    const std::string driver = Env("QR2FR_TEST_PG_ODBC_DRIVER");
    return driver.empty() ? "PostgreSQL Unicode" : driver;
  }

 private:
  // The maintenance and admin connections share host, port and credentials and differ only in the
  // database name.
  void Configure(QSqlDatabase& db, const std::string& name) const {
    db.setHostName(QString::fromStdString(host_));
    db.setPort(port_);
    db.setUserName(QString::fromStdString(username));
    db.setPassword(QString::fromStdString(password));
    db.setDatabaseName(QString::fromStdString(name));
  }
  bool OpenMaintenance() {
    EnsureCoreApplication();
    maintenanceName_ = QString::fromStdString(UniqueName("qr2fr-test-maintenance-"));
    maintenance_ = QSqlDatabase::addDatabase("QPSQL", maintenanceName_);
    Configure(maintenance_, "postgres");
    if (maintenance_.open()) return true;
    skip = "cannot reach the PostgreSQL server: " + maintenance_.lastError().text().toStdString();
    return false;
  }

  std::string host_;
  int port_ = 5432;
  QSqlDatabase maintenance_;
  QString maintenanceName_;
  bool created_ = false;
};

// SQL Server named by QR2FR_MSSQL: a fresh database per test, made from the
// login's database QR2FR_MSSQL_DATABASE (master when unset).
class SqlServerServer final : public TestServer {
 public:
  // The admin connection logs into the home database, which is master when QR2FR_MSSQL_DATABASE is
  // empty. Over it the server creates the test database, then switches the session to that
  // database with USE, whose result is not checked.
  SqlServerServer() {
    server = Env("QR2FR_MSSQL");
    if (server.empty()) {
      skip = "QR2FR_MSSQL does not name a SQL Server";
      return;
    }
    username = Env("QR2FR_MSSQL_USER");
    password = Env("QR2FR_MSSQL_PASSWORD");
    const std::string home = Env("QR2FR_MSSQL_DATABASE");
    database = UniqueName("qr2fr_test_");
    ConnectionLogin login{server, home.empty() ? "master" : home, username, password, false, 15};
    const ConnectionSpec spec = BuildConnectionSpec(login);
    if (!OpenAdmin("QODBC", [&](QSqlDatabase& db) {
          db.setDatabaseName(QString::fromStdString(spec.databaseName));
        }))
      return;
    QSqlQuery create(admin_);
    if (!create.exec(QString::fromStdString("CREATE DATABASE " + database))) {
      skip = "cannot create a database: " + create.lastError().text().toStdString();
      return;
    }
    created_ = true;
    QSqlQuery use(admin_);
    use.exec(QString::fromStdString("USE " + database));
  }
  // The session moves to master so it is not inside the database it drops. SINGLE_USER WITH
  // ROLLBACK IMMEDIATE ends other sessions before DROP. None of the results is checked.
  ~SqlServerServer() override {
    if (created_) {
      QSqlQuery drop(admin_);
      drop.exec("USE master");
      drop.exec(QString::fromStdString("ALTER DATABASE " + database +
                                       " SET SINGLE_USER WITH ROLLBACK IMMEDIATE"));
      drop.exec(QString::fromStdString("DROP DATABASE " + database));
    }
  }
  std::string BlobType() const override { return "varbinary(max)"; }
  bool KillOtherSessions() override { return false; }

 private:
  bool created_ = false;
};

enum class ServerKindForTest { SQLite, PostgreSQL, PostgreSQLOdbc, SqlServer };

// Gives the suffix for parameterized test names. The final "" is reached only for a value outside
// the enum.
inline const char* ServerCaseName(ServerKindForTest kind) {
  switch (kind) {
    case ServerKindForTest::SQLite:
      return "SQLite";
    case ServerKindForTest::PostgreSQL:
      return "PostgreSQL";
    case ServerKindForTest::PostgreSQLOdbc:
      return "PostgreSQLOdbc";
    case ServerKindForTest::SqlServer:
      return "SqlServer";
  }
  return "";
}

// A returned server may carry a non-empty skip, which the caller must check before use. nullptr
// comes back only for a value outside the enum.
inline std::unique_ptr<TestServer> MakeServer(ServerKindForTest kind) {
  switch (kind) {
    case ServerKindForTest::SQLite:
      return std::make_unique<SQLiteServer>();
    case ServerKindForTest::PostgreSQL:
      return std::make_unique<PostgreSQLServer>(false);
    case ServerKindForTest::PostgreSQLOdbc:
      return std::make_unique<PostgreSQLServer>(true);
    case ServerKindForTest::SqlServer:
      return std::make_unique<SqlServerServer>();
  }
  return nullptr;
}

}  // namespace qr2fr::test
