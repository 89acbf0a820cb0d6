/*
 * Wraps the data source that lists tQV_Reports: it opens the list query, moves through its rows,
 * reads their fields and writes a converted report back. When the table has a non-binary key and
 * binary columns, the query asks the server for each binary column's length, plus the first bytes
 * of the report data column. Rows can then be shown and classified without fetching the stored
 * reports. OpenReportQuery must run first; the Row* functions throw EDatabaseError when the list
 * lacks their field.
 */
#include "app/report_rows.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "app/report_table.h"
#include "base/text.h"
#include "data/data_error.h"
#include "data/kv_database.h"
#include "data/kv_datasource.h"

namespace qr2fr {
namespace {

// Throws rather than returning null, so every Row* accessor fails with the same database error
// when the list is closed or lacks the column.
TkvField& Field(const TkvDataSource& dsource, std::string_view name) {
  TkvField* field = dsource.DatasetFieldByName(name);
  if (!field) throw EDatabaseError("the report list is not open");
  return *field;
}

// The list query that leaves binary values on the server.
struct SizedList {
  std::string sql;
  std::vector<TkvRemoteColumn> remotes;
};

std::optional<SizedList> SizedListOf(TkvDatabase& db, int count, report_table::RowLimit limit) {
  const std::vector<TableColumn> columns = db.TableColumns("tQV_Reports");
  // keyed needs at least one key column and no binary key. Without any binary column there is
  // nothing to leave on the server, so the plain query is used.
  const bool keyed =
      std::any_of(columns.begin(), columns.end(), [](const auto& c) { return c.key; }) &&
      std::none_of(columns.begin(), columns.end(), [](const auto& c) { return c.key && c.binary; });
  const bool binary =
      std::any_of(columns.begin(), columns.end(), [](const auto& c) { return c.binary; });
  if (!keyed || !binary) return std::nullopt;
  SizedList list;
  std::vector<std::string> selectList;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const std::string expression = "t." + columns[i].quoted;
    if (!columns[i].binary) {
      selectList.push_back(expression);
      continue;
    }
    // Each binary column i is replaced by its length under the alias qr2fr_size_i, so column 3
    // becomes "... as qr2fr_size_3". The remote entry ties that alias back to the column name.
    TkvRemoteColumn remote{columns[i].name, "qr2fr_size_" + std::to_string(i), {}};
    selectList.push_back(db.BinaryLengthSql(expression) + " as " + remote.sizeColumn);
    // Only the report data column also gets its first kStateBytes bytes, which ReadListRow and
    // RowReportState hand to report_table to classify the row.
    if (SameTextAscii(columns[i].name, report_table::kDataColumn)) {
      remote.headColumn = "qr2fr_head";
      selectList.push_back(db.BinaryHeadSql(expression, report_table::kStateBytes) + " as " +
                           remote.headColumn);
    }
    list.remotes.push_back(std::move(remote));
  }
  list.sql = report_table::ListQuery(selectList, count, limit);
  return list;
}

}  // namespace

void SetUpReportListComponents(TkvDatabase& db, TkvDataSource& dsource) {
  db.AutoSetupDataSources = true;
  db.SetDatabaseType(kvdbtMSSQL);
  db.SetConnectionType(ctSDAC);
  // The dataset fetches 50 rows at a time and queries the record count, so ReportListCount can
  // give a total; it stays writable for WriteRowReportData.
  db.DatasetSettings().FetchAll = false;
  db.DatasetSettings().FetchCount = 50;
  db.DatasetSettings().QueryRecordCount = true;
  db.AutoCommit = false;
  db.Port = 0;
  db.ConnectionPrompt = false;
  db.UseWindowsAuthentication = false;
  dsource.Database = &db;
  dsource.DatasetFetchAll = false;
  dsource.DatasetFetchRows = 25;
  dsource.DatasetReadOnly = false;
  dsource.UseDatabaseTemplate = true;
}

void OpenReportQuery(TkvDatabase& db, TkvDataSource& dsource, const BatchLogin& login, int count,
                     report_table::RowLimit limit) {
  if (dsource.DatasetActive()) dsource.DatasetClose();
  db.SetConnected(false);
  db.Username = login.username;
  db.Password = login.password;
  db.Server = login.server;
  db.DatabaseName = login.database;
  db.SetConnectionType(ctSDAC);
  db.SetDatabaseType(kvdbtMSSQL);
  db.UseWindowsAuthentication = login.windowsAuth;
  // Cleared first, so a plain query never inherits remote columns from an earlier sized list.
  dsource.DatasetRemoteColumns.clear();
  if (std::optional<SizedList> sized = SizedListOf(db, count, limit)) {
    dsource.SQL = {sized->sql};
    dsource.DatasetRemoteColumns = sized->remotes;
    // Only an EDatabaseError from opening leads to the plain query. Errors from SizedListOf, such
    // as reading the table's columns, propagate.
    try {
      dsource.DatasetOpen("");
      return;
    } catch (const EDatabaseError&) {
      // A server that does not take these functions lists with the values.
      dsource.DatasetRemoteColumns.clear();
    }
  }
  // In the plain list, binary values arrive with the rows.
  dsource.SQL = {report_table::ListQuery(count, limit)};
  dsource.DatasetOpen("");
}

bool ReportListActive(const TkvDataSource& dsource) {
  return dsource.DatasetActive();
}
bool ReportListEof(const TkvDataSource& dsource) {
  return dsource.DatasetEof();
}
void ReportListNext(TkvDataSource& dsource) {
  dsource.DatasetNext();
}

bool MoveToListRow(TkvDataSource& dsource, int row) {
  if (!dsource.DatasetActive() || row < 0) return false;
  TkvDataset& dataset = *dsource.DataSet;
  if (static_cast<std::size_t>(row) >= dataset.RecordCount()) return false;
  dataset.First();
  // Walks from the first row one Next at a time, so row 2 takes two Next calls and should end on
  // RecNo 3.
  for (int i = 0; i < row && !dataset.Eof(); ++i) dataset.Next();
  // RecNo counts from 1, so the move succeeded only if RecNo equals row + 1.
  return dataset.RecNo() == static_cast<std::size_t>(row) + 1;
}

long long ReportListCount(const TkvDataSource& dsource) {
  // Gives -1 when there is no dataset or it is closed, the same value BatchProgress uses for an
  // unknown total.
  return dsource.DataSet && dsource.DataSet->Active()
             ? static_cast<long long>(dsource.DataSet->RecordCount())
             : -1;
}

std::vector<ListColumn> ReportColumns(const TkvDataSource& dsource) {
  std::vector<ListColumn> columns;
  if (!dsource.DataSet || !dsource.DataSet->Active()) return columns;
  for (const auto& field : dsource.DataSet->Fields())
    columns.push_back({field->FieldName(), field->IsBlob()});
  return columns;
}

ListRow ReadListRow(const TkvDataSource& dsource, const std::string* reportData) {
  ListRow row;
  if (!dsource.DataSet || !dsource.DataSet->Active()) return row;
  for (const auto& field : dsource.DataSet->Fields()) {
    const bool isData = SameTextAscii(field->FieldName(), report_table::kDataColumn);
    // The data column is handled as binary even when its field is not a blob, so its state is
    // always computed.
    if (field->IsBlob() || isData) {
      // Sizes and first bytes come from the server; no value is read here.
      const bool given = isData && reportData;
      // A given reportData overrides the field's size: 1200 bytes given show as "1200 bytes",
      // whatever the field holds.
      const std::uint64_t size = given ? reportData->size() : field->DataSize();
      if (isData) {
        const std::string first = given ? reportData->substr(0, report_table::kStateBytes)
                                        : field->FirstBytes(report_table::kStateBytes);
        row.dataSize = size;
        row.converted = report_table::IsConverted(first);
        row.state = report_table::StateOf(size, first);
      }
      // An empty null value shows as empty text; an empty non-null one shows as "0 bytes".
      row.values.push_back(size == 0 && field->IsNull() ? std::string()
                                                        : std::to_string(size) + " bytes");
    } else {
      row.values.push_back(field->AsString());
    }
    if (SameTextAscii(field->FieldName(), report_table::kReportColumn))
      row.report = row.values.back();
    if (SameTextAscii(field->FieldName(), report_table::kFormColumn))
      row.formName = row.values.back();
  }
  return row;
}

std::string RowReportName(const TkvDataSource& dsource) {
  return Field(dsource, report_table::kReportColumn).AsString();
}

std::string RowFormName(const TkvDataSource& dsource) {
  return Field(dsource, report_table::kFormColumn).AsString();
}

std::string RowReportData(const TkvDataSource& dsource) {
  return Field(dsource, report_table::kDataColumn).AsBytes();
}

report_table::ReportState RowReportState(const TkvDataSource& dsource, std::uint64_t* size) {
  const TkvField& field = Field(dsource, report_table::kDataColumn);
  const std::uint64_t bytes = field.DataSize();
  if (size) *size = bytes;
  // A zero-size report skips reading its first bytes and is classified from an empty prefix.
  return report_table::StateOf(bytes, bytes ? field.FirstBytes(report_table::kStateBytes) : "");
}

void WriteRowReportData(TkvDataSource& dsource, std::string_view data) {
  // Edit runs outside the try; only a failure after it cancels the edit, returning the row to
  // browse state before the error is rethrown.
  dsource.Edit();
  try {
    Field(dsource, report_table::kDataColumn).SetAsBytes(data);
    dsource.DatasetPost();
  } catch (...) {
    if (dsource.DataSet) dsource.DataSet->Cancel();
    throw;
  }
}

}  // namespace qr2fr
