// The connection object a database component owns: one Qt SQL connection to
// SQLite, PostgreSQL, any ODBC source or SQL Server, chosen by Server.
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <functional>
#include <string>

#include "base/component.h"
#include "data/connection_spec.h"

namespace qr2fr {

enum TMSAuthentication : std::uint8_t { auWindows, auServer };

class TMSConnection : public TComponent {
 public:
  TMSConnection();
  ~TMSConnection() override;
  QR2FR_CLASS()

  std::string Username;
  std::string Password;
  std::string Server;
  std::string Database;
  bool LoginPrompt = false;
  TMSAuthentication Authentication = auServer;
  // A connection attempt gives up after this many seconds.
  int LoginTimeout = 15;

  // Asked for the login when LoginPrompt is on; false cancels the connect.
  // Without a handler the login is used as it stands.
  static std::function<bool(std::string& username, std::string& password)>& OnLoginPrompt();

  bool Connected() const;
  // Throws EDatabaseError naming the server and the driver's reason.
  void SetConnected(bool value);
  void Connect() { SetConnected(true); }
  void Disconnect() { SetConnected(false); }

  // The open Qt connection; throws EDatabaseError when not connected.
  QSqlDatabase QtDatabase() const;
  ServerKind Kind() const { return kind_; }
  // The server for messages.
  const std::string& DisplayName() const { return display_; }

 private:
  QString connectionName_;
  ServerKind kind_ = ServerKind::SqlServer;
  std::string display_;
};

// The driver's text of an error, database part first.
std::string SqlErrorText(const QSqlError& error);

// Qt SQL loads its drivers through the application object: make one when
// the program has none yet (command-line tools, tests).
void EnsureCoreApplication();

}  // namespace qr2fr
