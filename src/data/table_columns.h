// What the server says about a table's columns, and how it writes the few
// expressions on binary values that let a list leave them on the server.
#pragma once

#include <QSqlDatabase>
#include <QSqlIndex>
#include <QSqlRecord>

#include <string>
#include <vector>

namespace qr2fr {

struct TableColumn {
  std::string name;    // as the server stores it
  std::string quoted;  // ready for this server's SQL
  bool binary = false;
  bool key = false;  // part of the primary key
};

// The table as the server describes it; empty parts when unknown.
struct TableShape {
  QSqlRecord record;
  QSqlIndex primaryKey;
};
// Unquoted names are looked up as written, then folded either way, since
// servers fold them (PostgreSQL to lower case).
TableShape DescribeTable(const QSqlDatabase& db, const std::string& table);

// The table's columns in their order; empty when the server knows no such
// table.
std::vector<TableColumn> DescribeTableColumns(const QSqlDatabase& db, const std::string& table);

// SQL for the length in bytes of a binary (or text) value, NULL for NULL,
// and for its first count bytes, on the server of db.
std::string BinaryLengthSql(const QSqlDatabase& db, const std::string& expression);
std::string BinaryHeadSql(const QSqlDatabase& db, const std::string& expression, int count);

}  // namespace qr2fr
