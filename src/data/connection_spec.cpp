#include "data/connection_spec.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <cctype>
#include <cstdlib>
#include <string_view>

#include "base/text.h"
#include "data/data_error.h"

namespace qr2fr {
namespace {

// "bogus" of "bogus://host": a SQL Server name never holds "://".
std::string UrlScheme(const std::string& server) {
  const auto end = server.find("://");
  if (end == std::string::npos || end == 0) return {};
  for (char c : server.substr(0, end))
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
  return server.substr(0, end);
}

std::string Trimmed(std::string_view text) {
  return std::string(Trim(text));
}

// A port written after a host: digits only, 1 to 65535.
int ParsePort(const std::string& text, const std::string& server) {
  // At most five digits are allowed before stoi, so it cannot overflow. Empty or non-digit text
  // gives 0. "0" and "70000" pass the digit test but fail the range check.
  bool digits = !text.empty() && text.size() <= 5;
  for (char c : text) digits = digits && std::isdigit(static_cast<unsigned char>(c));
  const int port = digits ? std::stoi(text) : 0;
  if (port < 1 || port > 65535)
    throw EDatabaseError("The server \"" + server + "\" has no valid port number: \"" + text +
                         "\"");
  return port;
}

ConnectionSpec SQLiteSpec(const ConnectionLogin& login, const std::string& path) {
  if (path.empty())
    throw EDatabaseError("The server \"" + login.server + "\" names no SQLite database file");
  ConnectionSpec spec;
  spec.kind = ServerKind::SQLite;
  spec.driver = "QSQLITE";
  // A relative path is resolved against the current directory.
  const QString absolute = QFileInfo(QString::fromStdString(path)).absoluteFilePath();
  spec.filePath = QDir::toNativeSeparators(absolute).toStdString();
  // mode=rw opens an existing file only: a mistyped path must not leave an
  // empty database behind.
  spec.databaseName =
      QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded).toStdString() + "?mode=rw";
  // The login timeout is in seconds and the busy timeout in milliseconds: 15 gives 15000.
  spec.options =
      "QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=" + std::to_string(login.loginTimeoutSeconds * 1000);
  spec.display = "SQLite database " + spec.filePath;
  return spec;
}

ConnectionSpec PostgreSQLSpec(const ConnectionLogin& login, std::string_view rest) {
  // hostPort loses any "/DB" part; rest is kept whole so the database can be taken from it below.
  std::string hostPort(rest);
  if (const auto slash = hostPort.find('/'); slash != std::string::npos) {
    // postgresql://HOST/DB is accepted when no database is given otherwise.
    hostPort.erase(slash);
  }
  ConnectionSpec spec;
  spec.kind = ServerKind::PostgreSQL;
  spec.driver = "QPSQL";
  std::string host = hostPort;
  // "[::1]:5433" gives host ::1 and port 5433. "[::1]" gives no port. Anything after "]" other
  // than ":PORT" is refused.
  if (!hostPort.empty() && hostPort.front() == '[') {  // [IPv6]:PORT
    const auto close = hostPort.find(']');
    if (close == std::string::npos)
      throw EDatabaseError("The server \"" + login.server + "\" has an unclosed \"[\"");
    host = hostPort.substr(1, close - 1);
    if (close + 1 < hostPort.size()) {
      if (hostPort[close + 1] != ':')
        throw EDatabaseError("The server \"" + login.server + "\" is not HOST[:PORT]");
      spec.port = ParsePort(hostPort.substr(close + 2), login.server);
    }
  } else if (const auto colon = hostPort.rfind(':'); colon != std::string::npos) {
    host = hostPort.substr(0, colon);
    spec.port = ParsePort(hostPort.substr(colon + 1), login.server);
  }
  if (host.empty())
    throw EDatabaseError("The server \"" + login.server + "\" names no PostgreSQL host");
  spec.host = host;
  spec.databaseName = login.database;
  if (spec.databaseName.empty()) {
    if (const auto slash = std::string(rest).find('/'); slash != std::string::npos)
      spec.databaseName = std::string(rest.substr(slash + 1));
  }
  // With Windows authentication, no user name or password is passed.
  if (!login.windowsAuthentication) {
    spec.username = login.username;
    spec.password = login.password;
  }
  spec.options = "connect_timeout=" + std::to_string(login.loginTimeoutSeconds);
  spec.display = "PostgreSQL server " + hostPort;
  return spec;
}

ConnectionSpec OdbcSpec(const ConnectionLogin& login, std::string_view rest) {
  ConnectionSpec spec;
  spec.kind = ServerKind::Odbc;
  spec.driver = "QODBC";
  std::string text(Trim(rest));
  if (text.empty()) throw EDatabaseError("The server \"odbc:\" holds no ODBC connection string");
  // The credentials are appended through OdbcValue, so values holding ; or braces stay one value.
  if (!login.windowsAuthentication) {
    if (!login.username.empty()) text += ";UID=" + OdbcValue(login.username);
    if (!login.password.empty()) text += ";PWD=" + OdbcValue(login.password);
  }
  // Qt's ODBC driver puts "DSN=" (or "FILEDSN=" for a .dsn file) before a
  // string that names no DRIVER or SERVER: a string that already starts with
  // it must reach the driver manager unchanged.
  const std::string upper = UpperAscii(text);
  if (upper.find("DRIVER=") == std::string::npos && upper.find("SERVER=") == std::string::npos) {
    // ".DSN" anywhere in the string chooses the FILEDSN= prefix.
    const bool file = upper.find(".DSN") != std::string::npos;
    const std::string prefix = file ? "FILEDSN=" : "DSN=";
    // upper is only used for matching. The erase works on text, so the rest keeps its case:
    // "dsn=Sales" becomes "Sales".
    if (upper.rfind(prefix, 0) == 0) text.erase(0, prefix.size());
  }
  spec.databaseName = text;
  spec.options = "SQL_ATTR_LOGIN_TIMEOUT=" + std::to_string(login.loginTimeoutSeconds);
  // The connection string may hold a password: show only that it is ODBC.
  spec.display = "ODBC data source";
  return spec;
}

ConnectionSpec SqlServerSpec(const ConnectionLogin& login, const std::string& server) {
  std::string host = server;
  std::string port;
  std::string instance;
  // The comma form is checked first: "srv,1433" gives port 1433. "srv\inst,1433" keeps "srv\inst"
  // whole as the host. "srv\SQLEXPRESS" gives SERVER=srv\SQLEXPRESS.
  if (const auto comma = server.find(','); comma != std::string::npos) {
    host = Trimmed(server.substr(0, comma));
    port = std::to_string(ParsePort(Trimmed(server.substr(comma + 1)), server));
  } else if (const auto backslash = server.find('\\'); backslash != std::string::npos) {
    host = server.substr(0, backslash);
    instance = server.substr(backslash + 1);
    if (instance.empty())
      throw EDatabaseError("The server \"" + server + "\" names no instance after \"\\\"");
  }
  if (host.empty()) throw EDatabaseError("The server \"" + server + "\" names no host");
  // Both spellings of the local machine are passed to the driver as localhost.
  if (host == "." || host == "(local)") host = "localhost";

  ConnectionSpec spec;
  spec.kind = ServerKind::SqlServer;
  spec.driver = "QODBC";
  std::string text = "DRIVER={" + SqlServerOdbcDriver() +
                     "};SERVER=" + OdbcValue(instance.empty() ? host : host + "\\" + instance);
  if (!port.empty()) text += ";PORT=" + port;
  if (!login.database.empty()) text += ";DATABASE=" + OdbcValue(login.database);
  if (login.windowsAuthentication) {
    text += ";Trusted_Connection=Yes";
  } else {
    // Without Windows authentication, UID and PWD are always written, even when they are empty.
    text += ";UID=" + OdbcValue(login.username) + ";PWD=" + OdbcValue(login.password);
  }
#ifndef _WIN32
  // FreeTDS speaks an old protocol unless told otherwise, and texts arrive in
  // the client's character set.
  text += ";TDS_Version=7.4;ClientCharset=UTF-8";
#endif
  spec.databaseName = text;
  spec.options = "SQL_ATTR_LOGIN_TIMEOUT=" + std::to_string(login.loginTimeoutSeconds);
  spec.display = "SQL Server " + server;
  return spec;
}

}  // namespace

// The value is returned unchanged unless it holds ; { } or = or has leading or trailing blanks.
// Otherwise it is wrapped in braces with each } doubled: "a;b}" gives "{a;b}}}".
std::string OdbcValue(const std::string& value) {
  if (value.find_first_of(";{}=") == std::string::npos && Trimmed(value) == value) return value;
  std::string braced = "{";
  for (char c : value) {
    braced += c;
    if (c == '}') braced += '}';
  }
  return braced + "}";
}

std::string SqlServerOdbcDriver() {
  // A non-empty QR2FR_MSSQL_ODBC_DRIVER overrides the platform default.
  if (const char* driver = std::getenv("QR2FR_MSSQL_ODBC_DRIVER"); driver && *driver) return driver;
#ifdef _WIN32
  return "SQL Server";
#else
  return "FreeTDS";
#endif
}

ConnectionSpec BuildConnectionSpec(const ConnectionLogin& login) {
  const std::string server = Trimmed(login.server);
  if (server.empty()) throw EDatabaseError("No server is given to connect to");
  if (StartsWithAscii(server, "sqlite:")) return SQLiteSpec(login, server.substr(7));
  if (StartsWithAscii(server, "postgresql://"))
    return PostgreSQLSpec(login, std::string_view(server).substr(13));
  if (StartsWithAscii(server, "postgres://"))
    return PostgreSQLSpec(login, std::string_view(server).substr(11));
  // The text after the first colon of the untrimmed server goes to OdbcSpec, which trims its ends.
  if (StartsWithAscii(server, "odbc:"))
    return OdbcSpec(login, std::string_view(login.server).substr(login.server.find(':') + 1));
  if (const std::string scheme = UrlScheme(server); !scheme.empty())
    throw EDatabaseError("The server \"" + server + "\" has an unknown scheme \"" + scheme +
                         "\": write " + std::string(kServerForms));
  return SqlServerSpec(login, server);
}

}  // namespace qr2fr
