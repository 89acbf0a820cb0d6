// The table of stored reports, tQV_Reports: its columns, the query that lists
// it, and what makes a row's report count as converted already.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qr2fr::report_table {

inline constexpr std::string_view kReportColumn = "acReport";
inline constexpr std::string_view kFormColumn = "acFormName";
inline constexpr std::string_view kDataColumn = "acReportData";

// A converted report is an XML document: its first five bytes are exactly
// "<?xml". Anything else is a stored report, or empty.
bool IsConverted(std::string_view reportData);

// What a row's report is, from its size and first bytes.
enum class ReportState { Empty, Stored, Converted };
ReportState StateOf(std::uint64_t size, std::string_view firstBytes);
// "empty", "stored", "converted".
std::string_view StateName(ReportState state);

// How a server is told to return only the first rows of the list.
enum class RowLimit { Top, Limit };
// SQL Server takes "top N"; SQLite and PostgreSQL take "limit N".
RowLimit RowLimitFor(const std::string& server);

// Every row in report order, or only the first count rows when count is
// above 0.
std::string ListQuery(int count, RowLimit limit);
// The same with the columns of selectList (SQL expressions) instead of t.*.
std::string ListQuery(const std::vector<std::string>& selectList, int count, RowLimit limit);

// How many first bytes tell a converted report from a stored one.
inline constexpr int kStateBytes = 5;

}  // namespace qr2fr::report_table
