// A real tQV_Reports table for the batch tests, in a SQLite file, and the
// stored reports to fill it with.
#pragma once

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "qrmodel/stored_report_writer.h"
#include "stream/component_text.h"

namespace qr2fr::testing_support {

// A report with one detail band and one label; dataRef, when given, is a
// "Form.Dataset" reference of a data-aware text on the band.
inline std::string SampleReport(const std::string& caption, const std::string& dataRef = "",
                                std::size_t padding = 0) {
  // The text opens a TQRDesignBand with BandType rbDetail and nests Label1 in it; the band's
  // closing "end" is appended only after the optional field, so Field1 also lands inside the band.
  std::string text =
      "object Detail: TQRDesignBand\n  Left = 38\n  Top = 60\n  Width = 718\n  Height = 20\n"
      "  BandType = rbDetail\n  object Label1: TQRDesignLabel\n    Left = 4\n    Top = 2\n"
      "    Width = 100\n    Height = 17\n    Caption = '" +
      caption + "'\n  end\n";
  // An empty dataRef adds no data-aware text; otherwise DataSet is written as a bare identifier
  // (e.g. Form1.Query1) and DataField is always NAME.
  if (!dataRef.empty())
    text +=
        "  object Field1: TQRDesignDBText\n    Left = 120\n    Top = 2\n    Width = 100\n"
        "    Height = 17\n    DataSet = " +
        dataRef + "\n    DataField = 'NAME'\n  end\n";
  text += "end\n";
  // Settings receives default-constructed ReportSettings; a nonzero padding adds that many 'p'
  // bytes as caller data, e.g. padding 3 gives "ppp".
  qr::StoredReportWriter writer;
  writer.Settings({});
  if (padding) writer.CallerData(std::string(padding, 'p'));
  // The text is parsed back into component records, and Take returns the writer's finished bytes.
  return writer.Components(stream::ParseComponentTexts(text)).Take();
}

// One row of tQV_Reports: report goes to acReport (the primary key), form to acFormName, and data
// to the acReportData blob as raw bytes.
struct ReportRow {
  std::string report;
  std::string form;
  std::string data;
};

// Owns one Qt connection to a SQLite file holding tQV_Reports.
class SqliteReportTable {
 public:
  // A QSqlDatabase connection needs a QCoreApplication, so when none exists a function-static one
  // is made once with argv {"test"}. It lives until program exit and is shared by every later
  // table.
  explicit SqliteReportTable(std::filesystem::path file) : file_(std::move(file)) {
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char name[] = "test";
      static char* argv[] = {name, nullptr};
      static QCoreApplication app(argc, argv);
    }
    // Each instance takes its own connection name from the process-wide counter (report-table-1,
    // report-table-2, ...), so two tables open at once, even on the same file, do not replace each
    // other's connection.
    name_ = QString("report-table-%1").arg(++Counter());
    auto db = QSqlDatabase::addDatabase("QSQLITE", name_);
    db.setDatabaseName(QString::fromStdString(file_.string()));
    // Because of "if not exists", a second table object can reopen a file that already holds the
    // table and its rows.
    if (!db.open()) throw std::runtime_error(db.lastError().text().toStdString());
    Exec(
        "create table if not exists tQV_Reports (acReport varchar(60) primary key, "
        "acFormName varchar(60), acReportData blob, acNote varchar(40))");
  }
  // The handle is closed and released inside its own block before removeDatabase, which expects no
  // QSqlDatabase copies of the connection to remain.
  ~SqliteReportTable() {
    { QSqlDatabase::database(name_).close(); }
    QSqlDatabase::removeDatabase(name_);
  }
  SqliteReportTable(const SqliteReportTable&) = delete;
  SqliteReportTable& operator=(const SqliteReportTable&) = delete;

  // Connection string for the code under test: "sqlite:" plus the file path, e.g.
  // "sqlite:/tmp/t/reports.db".
  std::string Server() const { return "sqlite:" + file_.string(); }

  // acNote is always 'n'; inserting a report name a second time violates the primary key and
  // throws with the driver's message.
  void Insert(const ReportRow& row) {
    QSqlQuery q(QSqlDatabase::database(name_));
    q.prepare(
        "insert into tQV_Reports (acReport, acFormName, acReportData, acNote) "
        "values (?, ?, ?, 'n')");
    q.addBindValue(QString::fromStdString(row.report));
    q.addBindValue(QString::fromStdString(row.form));
    q.addBindValue(QByteArray::fromStdString(row.data));
    if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
  }

  // Throws "no row NAME" both when the query fails and when no row matches.
  std::string Data(const std::string& report) const {
    QSqlQuery q(QSqlDatabase::database(name_));
    q.prepare("select acReportData from tQV_Reports where acReport = ?");
    q.addBindValue(QString::fromStdString(report));
    if (!q.exec() || !q.next()) throw std::runtime_error("no row " + report);
    return q.value(0).toByteArray().toStdString();
  }

  // Updating a report that has no row runs without error and changes nothing.
  void SetData(const std::string& report, const std::string& data) {
    QSqlQuery q(QSqlDatabase::database(name_));
    q.prepare("update tQV_Reports set acReportData = ? where acReport = ?");
    q.addBindValue(QByteArray::fromStdString(data));
    q.addBindValue(QString::fromStdString(report));
    if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
  }

  // Runs raw SQL on this table's connection, for tests that change the table directly; it throws
  // on any error.
  void Exec(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(name_));
    if (!q.exec(sql)) throw std::runtime_error(q.lastError().text().toStdString());
  }

 private:
  // A function-local static, so one counter is shared by all instances in the process.
  static int& Counter() {
    static int n = 0;
    return n;
  }
  std::filesystem::path file_;
  QString name_;
};

}  // namespace qr2fr::testing_support

#include "../data/test_servers.h"

namespace qr2fr::testing_support {

// tQV_Reports on one of the test servers (SQLite, PostgreSQL natively and
// through ODBC, SQL Server when configured).
class ServerReportTable {
 public:
  // When the server gives a skip reason, the constructor returns without creating anything.
  // Otherwise it creates the table using the server's own blob type for acReportData.
  explicit ServerReportTable(test::ServerKindForTest kind) : server_(test::MakeServer(kind)) {
    if (!server_->skip.empty()) return;
    server_->Exec(
        "create table tQV_Reports (acReport varchar(60) primary key, acFormName "
        "varchar(60), acReportData " +
        server_->BlobType() + ", acNote varchar(40))");
  }
  // Non-empty when the server can't be used, in which case the constructor created no table.
  const std::string& Skip() const { return server_->skip; }
  test::TestServer& Server() { return *server_; }

  void Insert(const ReportRow& row) {
    server_->Exec(
        "insert into tQV_Reports (acReport, acFormName, acReportData, acNote) values (?, ?, ?, "
        "'n')",
        {QString::fromStdString(row.report), QString::fromStdString(row.form),
         QByteArray::fromStdString(row.data)});
  }
  // Takes the first column of the first row returned, and throws "no row NAME" when nothing
  // matches.
  std::string Data(const std::string& report) {
    const auto rows =
        server_->Select("select acReportData from tQV_Reports where acReport = '" + report + "'");
    if (rows.empty()) throw std::runtime_error("no row " + report);
    return rows[0][0].toByteArray().toStdString();
  }
  void SetData(const std::string& report, const std::string& data) {
    server_->Exec("update tQV_Reports set acReportData = ? where acReport = ?",
                  {QByteArray::fromStdString(data), QString::fromStdString(report)});
  }
  // Copies the server's connection details into run.login; Run can be any type whose login member
  // has server, database, username and password.
  template <class Run>
  void Login(Run& run) const {
    run.login.server = server_->server;
    run.login.database = server_->database;
    run.login.username = server_->username;
    run.login.password = server_->password;
  }

 private:
  // The owned test server; Skip, Server and every query go through it.
  std::unique_ptr<test::TestServer> server_;
};

}  // namespace qr2fr::testing_support
