// The report list's rows through the data source of the batch run: opening
// the report query, walking it, reading its fields and writing a report back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/batch_run.h"

namespace qr2fr {

// The stored settings of the main window's db and dsource.
void SetUpReportListComponents(TkvDatabase& db, TkvDataSource& dsource);
// SQL Server takes "top N"; SQLite and PostgreSQL take "limit N".
bool UsesTopClause(const BatchLogin& login);
// Closes the list, disconnects, copies the login and opens sql.
void OpenReportQuery(TkvDatabase& db, TkvDataSource& dsource, const BatchLogin& login,
                     const std::string& sql);

bool ReportListActive(const TkvDataSource& dsource);
bool ReportListEof(const TkvDataSource& dsource);
void ReportListNext(TkvDataSource& dsource);
// Rows of the open list, or -1 when unknown.
long long ReportListCount(const TkvDataSource& dsource);

std::vector<ListColumn> ReportColumns(const TkvDataSource& dsource);
// The current row; reportData, when given, stands for acReportData.
ListRow ReadListRow(const TkvDataSource& dsource, const std::string* reportData);
// UTF-8 text of a field of the current row (empty for null).
std::string FieldText(const TkvDataSource& dsource, std::string_view field);
std::string FieldBytes(const TkvDataSource& dsource, std::string_view field);
// Edit, replace the field's whole value, post at once. When posting fails the
// row is left in browse state and the error propagates.
void WriteReportData(TkvDataSource& dsource, std::string_view field, std::string_view data);

}  // namespace qr2fr
