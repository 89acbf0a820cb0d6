#include "app/report_rows.h"

#include <stdexcept>

#include "app/report_table.h"
#include "base/text.h"
#include "data/data_error.h"
#include "data/kv_database.h"
#include "data/kv_datasource.h"

namespace qr2fr {
namespace {

TkvField& Field(const TkvDataSource& dsource, std::string_view name) {
  TkvField* field = dsource.DatasetFieldByName(name);
  if (!field) throw EDatabaseError("the report list is not open");
  return *field;
}

}  // namespace

void SetUpReportListComponents(TkvDatabase& db, TkvDataSource& dsource) {
  db.AutoSetupDataSources = true;
  db.SetDatabaseType(kvdbtMSSQL);
  db.SetConnectionType(ctSDAC);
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

void OpenReportQuery(TkvDatabase& db, TkvDataSource& dsource, const BatchLogin& login,
                     const std::string& sql) {
  if (dsource.DatasetActive()) dsource.DatasetClose();
  db.SetConnected(false);
  db.Username = login.username;
  db.Password = login.password;
  db.Server = login.server;
  db.DatabaseName = login.database;
  db.SetConnectionType(ctSDAC);
  db.SetDatabaseType(kvdbtMSSQL);
  db.UseWindowsAuthentication = login.windowsAuth;
  dsource.SQL = {sql};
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
  for (int i = 0; i < row && !dataset.Eof(); ++i) dataset.Next();
  return dataset.RecNo() == static_cast<std::size_t>(row) + 1;
}

long long ReportListCount(const TkvDataSource& dsource) {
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
    if (field->IsBlob() || isData) {
      std::string read;
      const std::string* bytes = isData ? reportData : nullptr;
      if (!bytes) {
        read = field->AsBytes();
        bytes = &read;
      }
      if (isData) {
        row.dataSize = bytes->size();
        row.converted = report_table::IsConverted(*bytes);
        row.state = report_table::StateOf(row.dataSize, *bytes);
      }
      row.values.push_back(bytes->empty() && field->IsNull()
                               ? std::string()
                               : std::to_string(bytes->size()) + " bytes");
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

void WriteRowReportData(TkvDataSource& dsource, std::string_view data) {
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
