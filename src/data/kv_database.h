// The in-house database component: a login, a connection made on demand, and
// datasets handed out already bound to that connection.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/component.h"
#include "data/ms_connection.h"
#include "data/table_columns.h"

namespace qr2fr {

class TkvDataset;

enum TkvdbType : std::uint8_t { kvdbtOracle, kvdbtMSSQL, kvdbtSQL };
enum TkvconnType : std::uint8_t { ctSDAC, ctODAC, ctODACNET };

using TNotifyEvent = std::function<void(TComponent& sender)>;
using TDAConnectionErrorEvent =
    std::function<void(TComponent& sender, const std::exception& error, bool& fail)>;

// Presets of the datasets a database makes.
class TkvDatabaseTemplate : public TPersistent {
  QR2FR_CLASS()
 public:
  bool FetchAll = false;  // held only: NewDataset always fetches all
  int FetchCount = 50;
  bool QueryRecordCount = true;
};

class TkvDatabase : public TComponent {
 public:
  TkvDatabase();
  ~TkvDatabase() override;
  QR2FR_CLASS()

  bool AutoSetupDataSources = true;

  TkvdbType DatabaseType() const { return databaseType_; }
  // Disconnects first; kvdbtMSSQL couples ctSDAC, kvdbtOracle an Oracle kind.
  void SetDatabaseType(TkvdbType value);
  TkvconnType ConnectionType() const { return connectionType_; }
  // Disconnects first; ctSDAC couples kvdbtMSSQL, the others kvdbtOracle.
  void SetConnectionType(TkvconnType value);

  // Only ctSDAC ever connects.
  bool Connected() const;
  // Connecting runs DoConnect (and the auto-setup); throws EDatabaseError.
  void SetConnected(bool value);

  // Copied to the connection by PrepareConnection only.
  std::string Username;
  std::string Password;
  std::string Server;
  std::string DatabaseName;
  bool ConnectionPrompt = false;
  bool UseWindowsAuthentication = false;

  // Held only.
  bool Debug = false;
  bool AutoCommit = true;
  std::int32_t Port = 0;
  std::string Schema;
  std::string CharSet;
  TNotifyEvent AfterConnect;
  TNotifyEvent AfterDisconnect;
  TNotifyEvent BeforeConnect;
  TNotifyEvent BeforeDisconnect;
  TDAConnectionErrorEvent OnError;

  TkvDatabaseTemplate& DatasetSettings() { return datasetSettings_; }
  const TkvDatabaseTemplate& DatasetSettings() const { return datasetSettings_; }
  TMSConnection* IntConnectionMS() const { return connection_.get(); }

  // Makes the connection when missing and copies the login onto it; nothing
  // while connected or for kinds other than ctSDAC.
  void PrepareConnection();
  void DoConnect();
  void DoDisconnect();
  // The owned connection for ctSDAC (none before the first PrepareConnection).
  TMSConnection* GetConnection() const;
  // A closed dataset without SQL owned by owner (this database when none),
  // bound to the connection and preset from DatasetSettings; none for kinds
  // other than ctSDAC.
  TkvDataset* NewDataset(TComponent* owner);
  // The columns of a table (connecting first): see DescribeTableColumns.
  // Throws EDatabaseError when the connection fails.
  std::vector<TableColumn> TableColumns(const std::string& table);
  // This server's SQL for a binary value's length and first bytes
  // (connecting first).
  std::string BinaryLengthSql(const std::string& expression);
  std::string BinaryHeadSql(const std::string& expression, int count);

  // Login and kinds from one section of an ini file; missing keys give the
  // defaults. Throws EDatabaseError when the file exists but cannot be read.
  void LoadFromIni(const std::filesystem::path& fileName, const std::string& section);

 private:
  TkvdbType databaseType_ = kvdbtOracle;
  TkvconnType connectionType_ = ctSDAC;
  TkvDatabaseTemplate datasetSettings_;
  ComponentRef<TMSConnection> connection_;
};

// The process-wide default database; unset unless LoadDefaultDatabase set it.
TkvDatabase* DefaultDatabase();
// Where LoadDefaultDatabase looks for "defdatabase.ini": QR2FR_DEFDATABASE_INI
// when set, else qr2fr/defdatabase.ini in the user's configuration folder.
std::filesystem::path& DefaultDatabaseIniFile();
// Makes DefaultDatabase from that file's "DATABASE" section when the file
// exists and no default is set yet. It is not connected here.
void LoadDefaultDatabase();
// Frees the default database (end of the process, tests).
void FreeDefaultDatabase();

}  // namespace qr2fr
