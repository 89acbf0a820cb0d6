// What a Server value connects to, worked out before anything is opened, so
// that every form of it can be checked without a server.
#pragma once

#include <string>

namespace qr2fr {

enum class ServerKind { SQLite, PostgreSQL, Odbc, SqlServer };

// The login as the database component holds it (texts in UTF-8).
struct ConnectionLogin {
  std::string server;
  std::string database;
  std::string username;
  std::string password;
  bool windowsAuthentication = false;
  int loginTimeoutSeconds = 15;
};

// The forms a server is written in, for messages.
inline constexpr const char* kServerForms =
    "sqlite:PATH, postgresql://HOST[:PORT], odbc:CONNECTION-STRING, or a SQL Server as HOST, "
    "HOST,PORT or HOST\\INSTANCE";

// Settings of one Qt SQL connection.
struct ConnectionSpec {
  ServerKind kind = ServerKind::SqlServer;
  std::string driver;        // Qt SQL driver: QSQLITE, QPSQL or QODBC
  std::string databaseName;  // SQLite file URI, PostgreSQL database or ODBC string
  std::string host;
  int port = -1;
  std::string username;
  std::string password;
  std::string options;   // Qt connect options
  std::string filePath;  // SQLite only: the file that must exist
  // For messages: the server as the operator wrote it, without secrets.
  std::string display;
};

// "sqlite:PATH", "postgresql://HOST[:PORT]", "odbc:CONNECTION-STRING", or SQL
// Server written as HOST, HOST,PORT or HOST\INSTANCE (through ODBC with the
// FreeTDS driver; on Windows the system's SQL Server driver). Throws
// EDatabaseError for a value that cannot name a server.
ConnectionSpec BuildConnectionSpec(const ConnectionLogin& login);

// An ODBC attribute value, braced when it holds characters that would end it.
std::string OdbcValue(const std::string& value);

// The ODBC driver used for SQL Server: QR2FR_MSSQL_ODBC_DRIVER when set,
// else FreeTDS (the system's "SQL Server" driver on Windows).
std::string SqlServerOdbcDriver();

}  // namespace qr2fr
