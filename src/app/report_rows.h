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
// Closes the list, disconnects, copies the login and opens sql.
void OpenReportQuery(TkvDatabase& db, TkvDataSource& dsource, const BatchLogin& login,
                     const std::string& sql);

bool ReportListActive(const TkvDataSource& dsource);
bool ReportListEof(const TkvDataSource& dsource);
void ReportListNext(TkvDataSource& dsource);
// Moves the open list to its row'th row (from 0); false when there is no
// such row.
bool MoveToListRow(TkvDataSource& dsource, int row);
// Rows of the open list, or -1 when unknown.
long long ReportListCount(const TkvDataSource& dsource);

std::vector<ListColumn> ReportColumns(const TkvDataSource& dsource);
// The current row; reportData, when given, stands for its stored report.
ListRow ReadListRow(const TkvDataSource& dsource, const std::string* reportData);
// The current row's report and form names (UTF-8, empty for null) and its
// stored report.
std::string RowReportName(const TkvDataSource& dsource);
std::string RowFormName(const TkvDataSource& dsource);
std::string RowReportData(const TkvDataSource& dsource);
// Edit, replace the row's whole stored report, post at once. When posting
// fails the row is left in browse state and the error propagates.
void WriteRowReportData(TkvDataSource& dsource, std::string_view data);

}  // namespace qr2fr
