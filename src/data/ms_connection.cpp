/*
 * Wraps one named Qt SQL connection per object and turns the login fields into an open
 * QSqlDatabase. Each instance gets a unique connection name from a process-wide counter.
 * Connected, SetConnected and QtDatabase all look the connection up by that name in Qt's registry.
 * SetConnected builds a spec from the fields and checks local preconditions (SQLite file, Kerberos
 * ticket, installed driver) before adding the connection. It then opens it and, for SQLite, probes
 * the file. A failed open removes the named connection before throwing EDatabaseError, so a later
 * attempt can add it again.
 */
#include "data/ms_connection.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "base/rtti.h"
#include "data/data_error.h"

namespace qr2fr {
namespace {

// The atomic counter gives distinct names even across threads; because of the pre-increment, the
// first name ends in 1.
QString NextConnectionName() {
  static std::atomic<unsigned> counter{0};
  return QStringLiteral("qr2fr-connection-%1").arg(++counter);
}

}  // namespace

// Database text comes first. Driver text is appended in parentheses only when it is non-empty and
// not already contained; for example, database "Login failed" and driver "Unable to connect" give
// "Login failed (Unable to connect)".
std::string SqlErrorText(const QSqlError& error) {
  QString text = error.databaseText().trimmed();
  const QString driver = error.driverText().trimmed();
  if (text.isEmpty())
    text = driver;
  else if (!driver.isEmpty() && !text.contains(driver))
    text += QStringLiteral(" (") + driver + QStringLiteral(")");
  if (text.isEmpty()) text = QStringLiteral("unknown error");
  // Server texts come in several lines; the operator sees one.
  return text.simplified().toStdString();
}

namespace {

#ifndef _WIN32
// Integrated login through FreeTDS uses the Kerberos ticket cache.
bool HasKerberosTicketCache() {
  // A set, non-empty KRB5CCNAME decides the question; otherwise the default file cache path for
  // the current user id is checked.
  if (const char* cache = std::getenv("KRB5CCNAME"); cache && *cache) {
    std::string_view name(cache);
    // A FILE: prefix is stripped to get the path. Any other type prefix names a non-file cache,
    // which is taken as present unchecked, while a value without a colon is checked as a path.
    if (name.rfind("FILE:", 0) == 0)
      name.remove_prefix(5);
    else if (name.find(':') != std::string_view::npos)
      return true;  // keyring, KCM, ...
    return std::filesystem::exists(std::string(name));
  }
  // For example, user id 1000 gives /tmp/krb5cc_1000.
  return std::filesystem::exists("/tmp/krb5cc_" + std::to_string(getuid()));
}
#endif

}  // namespace

void EnsureCoreApplication() {
  if (QCoreApplication::instance()) return;
  // argc and argv are static because QCoreApplication refers to them for as long as it lives.
  static int argc = 1;
  static char name[] = "qr2fr";
  static char* argv[] = {name, nullptr};
  // Lives until the process ends, like the program's own application object.
  static const std::unique_ptr<QCoreApplication> application =
      std::make_unique<QCoreApplication>(argc, argv);
}

const ClassInfo& TMSConnection::StaticClass() {
  static const ClassInfo info{"TMSConnection", &TComponent::StaticClass(), {}, {}};
  return info;
}

// One handler is shared by every connection and set once for the whole program.
std::function<bool(std::string&, std::string&)>& TMSConnection::OnLoginPrompt() {
  static std::function<bool(std::string&, std::string&)> handler;
  return handler;
}

TMSConnection::TMSConnection() : connectionName_(NextConnectionName()) {}

TMSConnection::~TMSConnection() {
  // Closing on destruction unregisters the name, so Qt's registry keeps no entry for a destroyed
  // object.
  SetConnected(false);
}

bool TMSConnection::Connected() const {
  // open=false keeps this check from ever starting a connect.
  if (!QSqlDatabase::contains(connectionName_)) return false;
  return QSqlDatabase::database(connectionName_, false).isOpen();
}

void TMSConnection::SetConnected(bool value) {
  if (!value) {
    if (QSqlDatabase::contains(connectionName_)) {
      // Closing alone keeps the name registered; removeDatabase is what frees it for the next
      // addDatabase.
      QSqlDatabase::database(connectionName_, false).close();
      QSqlDatabase::removeDatabase(connectionName_);
    }
    return;
  }
  if (Connected()) return;

  ConnectionLogin login;
  login.server = Server;
  login.database = Database;
  login.username = Username;
  login.password = Password;
  login.windowsAuthentication = Authentication == auWindows;
  login.loginTimeoutSeconds = LoginTimeout;
  // The prompt edits the login copy, not the Username and Password fields, so what it returns
  // applies to this attempt only.
  if (LoginPrompt && OnLoginPrompt() && !OnLoginPrompt()(login.username, login.password))
    throw EDatabaseError("Connecting to " + Server + " was cancelled");
  const ConnectionSpec spec = BuildConnectionSpec(login);
  // Kind and display name are stored before any check, so error messages and DisplayName describe
  // this attempt even when it fails.
  kind_ = spec.kind;
  display_ = spec.display;

  if (spec.kind == ServerKind::SQLite) {
    const QFileInfo file(QString::fromStdString(spec.filePath));
    if (file.isDir())
      throw EDatabaseError("Cannot connect to " + spec.display +
                           ": it is a folder, not an SQLite database file");
    if (!file.isFile())
      throw EDatabaseError("Cannot connect to " + spec.display + ": the file does not exist");
  }
#ifndef _WIN32
  if (spec.kind == ServerKind::SqlServer && login.windowsAuthentication &&
      !HasKerberosTicketCache())
    throw EDatabaseError("Cannot connect to " + spec.display +
                         " with Windows authentication: there is no Kerberos ticket (get one "
                         "with kinit, or log in with a user name and password)");
#endif

  // The driver lookup below needs an application object, so one is ensured first.
  EnsureCoreApplication();
  const QString driver = QString::fromStdString(spec.driver);
  if (!QSqlDatabase::isDriverAvailable(driver))
    throw EDatabaseError("Cannot connect to " + spec.display + ": the Qt SQL driver " +
                         spec.driver + " is not installed");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, connectionName_);
    db.setDatabaseName(QString::fromStdString(spec.databaseName));
    if (!spec.host.empty()) db.setHostName(QString::fromStdString(spec.host));
    // A port of 0 or below leaves the driver's default.
    if (spec.port > 0) db.setPort(spec.port);
    if (!spec.username.empty()) db.setUserName(QString::fromStdString(spec.username));
    if (!spec.password.empty()) db.setPassword(QString::fromStdString(spec.password));
    db.setConnectOptions(QString::fromStdString(spec.options));
    if (db.open()) {
      // SQLite reads the file only when asked something: ask now, so a file
      // of another kind is named as such.
      if (spec.kind != ServerKind::SQLite) return;
      QSqlQuery probe(db);
      // A successful query means a readable database, and the connection stays open and
      // registered.
      if (probe.exec(QStringLiteral("select count(*) from sqlite_master"))) return;
      const std::string reason = SqlErrorText(probe.lastError());
      // The query and the handle are released before removeDatabase, which expects no object still
      // using the connection.
      probe = QSqlQuery();
      db.close();
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(connectionName_);
      throw EDatabaseError("Cannot connect to " + spec.display +
                           ": it is not an SQLite database (" + reason + ")");
    }
    std::string reason = SqlErrorText(db.lastError());
    if (spec.kind == ServerKind::SqlServer && login.windowsAuthentication)
      reason += " (Windows authentication needs a valid Kerberos ticket for the server)";
    // The database name is added only for server kinds where it names a database on the server;
    // SQLite and ODBC leave it out.
    const std::string database =
        login.database.empty() || spec.kind == ServerKind::SQLite || spec.kind == ServerKind::Odbc
            ? std::string()
            : ", database \"" + login.database + "\"";
    // Release the handle before unregistering, as on the SQLite path.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
    throw EDatabaseError("Cannot connect to " + spec.display + database + ": " + reason);
  }
}

QSqlDatabase TMSConnection::QtDatabase() const {
  if (!Connected())
    throw EDatabaseError("Not connected to " + (display_.empty() ? Server : display_));
  return QSqlDatabase::database(connectionName_, false);
}

}  // namespace qr2fr
