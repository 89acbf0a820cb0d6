/*
 * Classifies a report row by its size and first bytes, picks how a server is told to cap rows, and
 * builds the query that lists tQV_Reports. StateOf relies on the five-byte prefix test in
 * IsConverted. ListQuery puts the cap either before the column list or after the order-by clause,
 * following what RowLimitFor chose.
 */
#include "app/report_table.h"

#include <exception>

#include "base/text.h"
#include "data/connection_spec.h"

namespace qr2fr::report_table {
namespace {

// Both text and part go through UpperAscii before the find, so the search works on those forms and
// not on the raw strings.
bool Contains(const std::string& text, std::string_view part) {
  return UpperAscii(text).find(UpperAscii(part)) != std::string::npos;
}

}  // namespace

bool IsConverted(std::string_view reportData) {
  // substr clamps the count to the view's length, so data shorter than five bytes compares unequal
  // instead of throwing.
  return reportData.substr(0, 5) == "<?xml";
}

ReportState StateOf(std::uint64_t size, std::string_view firstBytes) {
  // Size is checked before the bytes, so a zero-size row is Empty whatever firstBytes holds.
  if (size == 0) return ReportState::Empty;
  return IsConverted(firstBytes) ? ReportState::Converted : ReportState::Stored;
}

std::string_view StateName(ReportState state) {
  switch (state) {
    case ReportState::Empty:
      return "empty";
    case ReportState::Stored:
      return "stored";
    case ReportState::Converted:
      return "converted";
  }
  // Reached only for a value outside the three enumerators, which then reads as stored.
  return "stored";
}

RowLimit RowLimitFor(const std::string& server) {
  ConnectionLogin connection;
  connection.server = server;
  ConnectionSpec spec;
  try {
    // Only the server string is filled in, and BuildConnectionSpec sorts it into a ServerKind.
    spec = BuildConnectionSpec(connection);
  } catch (const std::exception&) {
    return RowLimit::Top;  // connecting will say what is wrong with the server
  }
  switch (spec.kind) {
    case ServerKind::SQLite:
    case ServerKind::PostgreSQL:
      return RowLimit::Limit;
    case ServerKind::SqlServer:
      return RowLimit::Top;
    case ServerKind::Odbc:
      // An ODBC source is judged by words in the server string: "postgres" or "sqlite" anywhere,
      // in any case, picks limit, otherwise top.
      return Contains(server, "postgres") || Contains(server, "sqlite") ? RowLimit::Limit
                                                                        : RowLimit::Top;
  }
  return RowLimit::Top;
}

std::string ListQuery(int count, RowLimit limit) {
  return ListQuery({"t.*"}, count, limit);
}

std::string ListQuery(const std::vector<std::string>& selectList, int count, RowLimit limit) {
  // A count of 0 or below lists every row with no cap.
  const bool limited = count > 0;
  const std::string n = std::to_string(count);
  std::string columns;
  for (const auto& column : selectList) columns += (columns.empty() ? "" : ", ") + column;
  // Example: count 10 with Top gives "select top 10 t.* from tQV_Reports t order by t.acReport";
  // with Limit it gives "select  t.* from ... order by t.acReport limit 10".
  return "select " + (limited && limit == RowLimit::Top ? "top " + n : std::string()) + " " +
         columns + " from tQV_Reports t order by t." + std::string(kReportColumn) +
         (limited && limit == RowLimit::Limit ? " limit " + n : std::string());
}

}  // namespace qr2fr::report_table
