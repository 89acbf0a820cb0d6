// Builds the sample report database: an SQLite file with the table
// tQV_Reports as the application keeps it, one row per stored report given.
//
//   qr2fr-make-sample-db OUT.sqlite (--report NAME FORM FILE)...
//
// A FILE whose content begins with "<?xml" makes an already converted row.
// The file is written beside OUT and renamed over it, so a failure leaves
// no half-made database behind.
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Row {
  QString name;
  QString form;
  QString file;
};

int Fail(const QString& text) {
  std::fprintf(stderr, "qr2fr-make-sample-db: %s\n", text.toUtf8().constData());
  return 1;
}

bool Failed(const QString& text) {
  Fail(text);
  return false;
}

// Fills the table in temporary; false after reporting an error.
bool Fill(const QString& temporary, const std::vector<Row>& rows) {
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("out"));
  db.setDatabaseName(temporary);
  if (!db.open()) return Failed(temporary + QStringLiteral(": ") + db.lastError().text());
  QSqlQuery query(db);
  if (!query.exec(
          QStringLiteral("CREATE TABLE tQV_Reports (acReport varchar(60) NOT NULL PRIMARY KEY, "
                         "acFormName varchar(60), acReportData BLOB, acDescription varchar(200))")))
    return Failed(query.lastError().text());
  for (const Row& row : rows) {
    QFile file(row.file);
    if (!file.open(QIODevice::ReadOnly))
      return Failed(row.file + QStringLiteral(": ") + file.errorString());
    const QByteArray data = file.readAll();
    const bool converted = data.startsWith("<?xml");
    query.prepare(QStringLiteral("INSERT INTO tQV_Reports VALUES (?, ?, ?, ?)"));
    query.addBindValue(row.name);
    query.addBindValue(row.form);
    query.addBindValue(data);
    query.addBindValue(converted ? QStringLiteral("Sample report, already converted")
                                 : QStringLiteral("Sample report"));
    if (!query.exec()) return Failed(row.name + QStringLiteral(": ") + query.lastError().text());
  }
  db.close();
  return true;
}

int Build(const QString& output, const std::vector<Row>& rows) {
  const QString temporary = output + QStringLiteral(".part");
  QFile::remove(temporary);
  const bool filled = Fill(temporary, rows);
  QSqlDatabase::removeDatabase(QStringLiteral("out"));
  if (!filled) {
    QFile::remove(temporary);
    return 1;
  }
  QFile::remove(output);
  if (!QFile::rename(temporary, output)) return Fail(QStringLiteral("cannot write ") + output);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QStringList args = application.arguments();
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: qr2fr-make-sample-db OUT.sqlite (--report NAME FORM FILE)...\n");
    return 2;
  }
  std::vector<Row> rows;
  for (qsizetype i = 2; i < args.size(); i += 4) {
    if (args[i] != QStringLiteral("--report") || i + 3 >= args.size()) {
      std::fprintf(stderr, "usage: qr2fr-make-sample-db OUT.sqlite (--report NAME FORM FILE)...\n");
      return 2;
    }
    rows.push_back(Row{args[i + 1], args[i + 2], args[i + 3]});
  }
  return Build(args[1], rows);
}
