/*
 * Reads a table's columns and primary key through Qt's driver metadata and writes dialect-specific
 * SQL for binary lengths and prefixes. DescribeTable finds the spelling of the name the server
 * knows. DescribeTableColumns turns the record found into TableColumn entries. The two SQL
 * builders choose syntax by the driver's DBMS type.
 */
#include "data/table_columns.h"

#include <QSqlDriver>
#include <QSqlField>
#include <QStringList>

namespace qr2fr {

TableShape DescribeTable(const QSqlDatabase& db, const std::string& table) {
  TableShape shape;
  if (table.empty()) return shape;
  const QString written = QString::fromStdString(table);
  // A name with any quote character is looked up only as written, since quoting fixes its case.
  const bool quoted = written.contains(QLatin1Char('"')) || written.contains(QLatin1Char('[')) ||
                      written.contains(QLatin1Char('`'));
  QStringList candidates{written};
  // For example, Orders is tried as Orders, then orders, then ORDERS; the first non-empty record
  // wins.
  if (!quoted) candidates << written.toLower() << written.toUpper();
  for (const QString& name : candidates) {
    shape.record = db.record(name);
    if (shape.record.isEmpty()) continue;
    // The key is read with the same spelling that found the record.
    shape.primaryKey = db.primaryIndex(name);
    break;
  }
  return shape;
}

std::vector<TableColumn> DescribeTableColumns(const QSqlDatabase& db, const std::string& table) {
  const TableShape shape = DescribeTable(db, table);
  std::vector<TableColumn> columns;
  for (int i = 0; i < shape.record.count(); ++i) {
    const QString name = shape.record.fieldName(i);
    TableColumn column;
    column.name = name.toStdString();
    column.quoted = db.driver()->escapeIdentifier(name, QSqlDriver::FieldName).toStdString();
    // A column counts as binary when the driver reports QByteArray for it.
    column.binary = shape.record.field(i).metaType().id() == QMetaType::QByteArray;
    // Key membership is matched by column name against the primary index.
    column.key = shape.primaryKey.contains(name);
    columns.push_back(std::move(column));
  }
  return columns;
}

std::string BinaryLengthSql(const QSqlDatabase& db, const std::string& e) {
  switch (db.driver()->dbmsType()) {
    case QSqlDriver::SQLite:
      // length() counts the characters of a text; a blob's it takes from the
      // record without reading the value.
      return "case when typeof(" + e + ") = 'text' then length(cast(" + e +
             " as blob)) else length(" + e + ") end";
    case QSqlDriver::MSSqlServer:
    case QSqlDriver::Sybase:
      return "datalength(" + e + ")";
    default:
      // Other servers get the standard octet_length.
      return "octet_length(" + e + ")";
  }
}

std::string BinaryHeadSql(const QSqlDatabase& db, const std::string& e, int count) {
  const std::string n = std::to_string(count);
  switch (db.driver()->dbmsType()) {
    case QSqlDriver::SQLite:
      return "substr(" + e + ", 1, " + n + ")";
    case QSqlDriver::MSSqlServer:
    case QSqlDriver::Sybase:
    case QSqlDriver::MySqlServer:
      return "substring(" + e + ", 1, " + n + ")";
    default:
      // For example, count 16 on a PostgreSQL connection gives substring(e from 1 for 16).
      return "substring(" + e + " from 1 for " + n + ")";
  }
}

}  // namespace qr2fr
