/*
 * Holds a database component's login and connection kind and opens a TMSConnection from them, but
 * only for the ctSDAC kind; the other kinds never connect. Connecting copies the login into the
 * connection, connects it and, when AutoSetupDataSources is set, sets up each registered data
 * source. Datasets and SQL helpers get the connection through this class. One default database can
 * be loaded from an ini file found through an environment variable or the user's config folder; it
 * is kept in function-local statics, with one pointer for lookup and one owner.
 */
#include "data/kv_database.h"

#include <QStandardPaths>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "base/ini_file.h"
#include "base/rtti.h"
#include "data/data_error.h"
#include "data/kv_dataset.h"
#include "data/kv_datasource.h"

namespace qr2fr {
namespace {

// The default database for lookup; it is cleared when that database is destroyed, so it is never
// left pointing at a freed object.
TkvDatabase*& DefaultDatabasePointer() {
  static TkvDatabase* database = nullptr;
  return database;
}

std::unique_ptr<TkvDatabase>& DefaultDatabaseOwner() {
  static std::unique_ptr<TkvDatabase> owner;
  return owner;
}

}  // namespace

const ClassInfo& TkvDatabaseTemplate::StaticClass() {
  static const ClassInfo info{"TkvDatabaseTemplate", nullptr, {}, {}};
  return info;
}

const ClassInfo& TkvDatabase::StaticClass() {
  static const ClassInfo info{"TkvDatabase", &TComponent::StaticClass(), {}, {}};
  return info;
}

TkvDatabase::TkvDatabase() = default;

// Clears the default pointer when it refers to this object, so DefaultDatabase() does not return a
// destroyed object.
TkvDatabase::~TkvDatabase() {
  DoDisconnect();
  if (DefaultDatabasePointer() == this) DefaultDatabasePointer() = nullptr;
}

// Changing the kind first drops an open connection; ctSDAC implies kvdbtMSSQL and any other kind
// implies kvdbtOracle.
void TkvDatabase::SetConnectionType(TkvconnType value) {
  if (Connected()) DoDisconnect();
  connectionType_ = value;
  databaseType_ = value == ctSDAC ? kvdbtMSSQL : kvdbtOracle;
}

void TkvDatabase::SetDatabaseType(TkvdbType value) {
  if (Connected()) DoDisconnect();
  databaseType_ = value;
  // Oracle keeps ctODAC or ctODACNET and otherwise picks ctODACNET; MSSQL forces ctSDAC; any other
  // type leaves the connection kind unchanged.
  if (value == kvdbtOracle) {
    if (connectionType_ != ctODAC && connectionType_ != ctODACNET) connectionType_ = ctODACNET;
  } else if (value == kvdbtMSSQL) {
    connectionType_ = ctSDAC;
  }
}

bool TkvDatabase::Connected() const {
  // Only a ctSDAC connection can report connected, so for the other kinds this is always false.
  return connectionType_ == ctSDAC && connection_ && connection_->Connected();
}

void TkvDatabase::SetConnected(bool value) {
  if (value && !Connected())
    DoConnect();
  else if (!value && Connected())
    DoDisconnect();
}

void TkvDatabase::PrepareConnection() {
  // Login properties are copied only while disconnected, so changing them while connected takes
  // effect only after a reconnect.
  if (Connected() || connectionType_ != ctSDAC) return;
  if (!connection_) connection_ = &Create<TMSConnection>();
  connection_->Username = Username;
  connection_->Password = Password;
  connection_->Server = Server;
  connection_->Database = DatabaseName;
  connection_->LoginPrompt = ConnectionPrompt;
  connection_->Authentication = UseWindowsAuthentication ? auWindows : auServer;
}

void TkvDatabase::DoConnect() {
  PrepareConnection();
  // For kinds other than ctSDAC nothing is opened, but the data source setup below still runs.
  if (connectionType_ == ctSDAC) {
    databaseType_ = kvdbtMSSQL;
    connection_->SetConnected(true);
  }
  if (AutoSetupDataSources) {
    // A data source made or freed by a setup must not upset the walk.
    const std::vector<TkvDataSource*> sources = DataSourceList();
    for (TkvDataSource* source : sources) {
      const auto& live = DataSourceList();
      if (std::find(live.begin(), live.end(), source) != live.end()) source->SetupDataset();
    }
  }
}

void TkvDatabase::DoDisconnect() {
  if (connectionType_ == ctSDAC && connection_) connection_->SetConnected(false);
}

TMSConnection* TkvDatabase::GetConnection() const {
  return connectionType_ == ctSDAC ? connection_.get() : nullptr;
}

// owner defaults to this database, and the dataset takes its query and fetch settings from
// datasetSettings_ at creation time; a non-ctSDAC kind gives nullptr.
TkvDataset* TkvDatabase::NewDataset(TComponent* owner) {
  if (!owner) owner = this;
  if (connectionType_ != ctSDAC) return nullptr;
  auto& dataset = owner->Create<TkvDataset>();
  dataset.Connection = connection_.get();
  dataset.QueryRecCount = datasetSettings_.QueryRecordCount;
  dataset.FetchAll = true;
  dataset.FetchRows = datasetSettings_.FetchCount;
  return &dataset;
}

namespace {

// Connects on demand and throws for kinds that have no connection, so the SQL helpers below always
// get a connected Qt database.
QSqlDatabase ConnectedDatabase(TkvDatabase& database) {
  database.SetConnected(true);
  TMSConnection* connection = database.GetConnection();
  if (!connection) throw EDatabaseError("The database " + database.Name() + " has no connection");
  return connection->QtDatabase();
}

}  // namespace

std::vector<TableColumn> TkvDatabase::TableColumns(const std::string& table) {
  return DescribeTableColumns(ConnectedDatabase(*this), table);
}

std::string TkvDatabase::BinaryLengthSql(const std::string& expression) {
  return qr2fr::BinaryLengthSql(ConnectedDatabase(*this), expression);
}

std::string TkvDatabase::BinaryHeadSql(const std::string& expression, int count) {
  return qr2fr::BinaryHeadSql(ConnectedDatabase(*this), expression, count);
}

void TkvDatabase::LoadFromIni(const std::filesystem::path& fileName, const std::string& section) {
  IniFile file;
  // A read failure from the ini loader is passed on as EDatabaseError, so callers need to catch
  // only one error type.
  try {
    file = IniFile::Load(fileName);
  } catch (const std::runtime_error& e) {
    throw EDatabaseError(e.what());
  }
  const auto read = [&](std::string_view key) { return file.ReadString(section, key, ""); };
  const auto readInteger = [&](std::string_view key, long long fallback) {
    return file.ReadInteger(section, key, fallback);
  };
  Username = read("USERNAME");
  Password = read("PASSWORD");
  DatabaseName = read("DATABASE");
  Server = read("SERVER");
  // DATABASE_TYPE is applied before CONNECTION_TYPE, so the connection kind wins. Because
  // CONNECTION_TYPE defaults to 1, a file with only DATABASE_TYPE=2 first gets Oracle and then
  // ctSDAC, which sets the type back to MSSQL. Unknown numbers change nothing.
  switch (readInteger("DATABASE_TYPE", 1)) {
    case 0:
      SetDatabaseType(kvdbtSQL);
      break;
    case 1:
      SetDatabaseType(kvdbtMSSQL);
      break;
    case 2:
      SetDatabaseType(kvdbtOracle);
      break;
    default:
      break;
  }
  switch (readInteger("CONNECTION_TYPE", 1)) {
    case 1:
      SetConnectionType(ctSDAC);
      break;
    case 2:
      SetConnectionType(ctODAC);
      break;
    case 3:
      SetConnectionType(ctODACNET);
      break;
    default:
      break;
  }
  UseWindowsAuthentication = readInteger("WINDOWS_AUTH", 0) != 0;
}

TkvDatabase* DefaultDatabase() {
  return DefaultDatabasePointer();
}

std::filesystem::path& DefaultDatabaseIniFile() {
  // Worked out once: QR2FR_DEFDATABASE_INI when it is set and non-empty, else
  // qr2fr/defdatabase.ini under the user's config folder. Later changes to the environment are
  // ignored, but the returned reference can be assigned.
  static std::filesystem::path file = [] {
    if (const char* env = std::getenv("QR2FR_DEFDATABASE_INI"); env && *env)
      return std::filesystem::path(env);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return std::filesystem::path(folder.toStdString()) / "qr2fr" / "defdatabase.ini";
  }();
  return file;
}

void LoadDefaultDatabase() {
  std::error_code ec;
  // Does nothing when the file is missing or a default database already exists.
  if (!std::filesystem::exists(DefaultDatabaseIniFile(), ec) || DefaultDatabase()) return;
  DefaultDatabaseOwner() = std::make_unique<TkvDatabase>();
  // The pointer is set before loading, so if LoadFromIni throws, the default database stays in
  // place holding the values it had already read.
  DefaultDatabasePointer() = DefaultDatabaseOwner().get();
  DefaultDatabaseOwner()->LoadFromIni(DefaultDatabaseIniFile(), "DATABASE");
}

void FreeDefaultDatabase() {
  // Resetting the owner runs the destructor, which already clears the pointer when it matches; the
  // line after it also clears a pointer that does not match.
  if (DefaultDatabaseOwner()) DefaultDatabaseOwner().reset();
  DefaultDatabasePointer() = nullptr;
}

}  // namespace qr2fr
