#include "app/report_rows.h"

#include <stdexcept>

#include "base/text.h"
#include "data/connection_spec.h"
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

bool Contains(const std::string& text, std::string_view part) {
  return UpperAscii(text).find(UpperAscii(part)) != std::string::npos;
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

bool UsesTopClause(const BatchLogin& login) {
  ConnectionLogin connection;
  connection.server = login.server;
  ConnectionSpec spec;
  try {
    spec = BuildConnectionSpec(connection);
  } catch (const std::exception&) {
    return true;  // connecting will say what is wrong with the server
  }
  switch (spec.kind) {
    case ServerKind::SQLite:
    case ServerKind::PostgreSQL:
      return false;
    case ServerKind::SqlServer:
      return true;
    case ServerKind::Odbc:
      return !Contains(login.server, "postgres") && !Contains(login.server, "sqlite");
  }
  return true;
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
    const bool isData = SameTextAscii(field->FieldName(), "acReportData");
    if (field->IsBlob() || isData) {
      std::string read;
      const std::string* bytes = isData ? reportData : nullptr;
      if (!bytes) {
        read = field->AsBytes();
        bytes = &read;
      }
      if (isData) {
        row.dataSize = bytes->size();
        row.converted = bytes->rfind("<?xml", 0) == 0;
      }
      row.values.push_back(bytes->empty() && field->IsNull()
                               ? std::string()
                               : std::to_string(bytes->size()) + " bytes");
    } else {
      row.values.push_back(field->AsString());
    }
    if (SameTextAscii(field->FieldName(), "acReport")) row.report = row.values.back();
    if (SameTextAscii(field->FieldName(), "acFormName")) row.formName = row.values.back();
  }
  return row;
}

std::string FieldText(const TkvDataSource& dsource, std::string_view field) {
  return Field(dsource, field).AsString();
}

std::string FieldBytes(const TkvDataSource& dsource, std::string_view field) {
  return Field(dsource, field).AsBytes();
}

void WriteReportData(TkvDataSource& dsource, std::string_view field, std::string_view data) {
  dsource.Edit();
  try {
    Field(dsource, field).SetAsBytes(data);
    dsource.DatasetPost();
  } catch (...) {
    if (dsource.DataSet) dsource.DataSet->Cancel();
    throw;
  }
}

}  // namespace qr2fr
