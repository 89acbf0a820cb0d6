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
// Closes the list, disconnects, copies the login and opens the list of
// the first count reports (all when 0 or below). Binary values stay on the
// server, which gives their lengths (and the report's first bytes) instead,
// when the table has a primary key to read them by later and the server
// takes the query; otherwise the rows come with them.
void OpenReportQuery(TkvDatabase& db, TkvDataSource& dsource, const BatchLogin& login, int count,
                     report_table::RowLimit limit);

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
// What the current row's report is, and its size, without reading it when
// the server gave both.
report_table::ReportState RowReportState(const TkvDataSource& dsource,
                                         std::uint64_t* size = nullptr);
// Edit, replace the row's whole stored report, post at once. When posting
// fails the row is left in browse state and the error propagates.
void WriteRowReportData(TkvDataSource& dsource, std::string_view data);

}  // namespace qr2fr
