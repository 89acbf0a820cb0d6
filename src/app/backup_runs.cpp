/*
 * Creates and lists the per-run folders that hold originals and review pages. MakeRunBackupFolder
 * and MakeRunReviewFolder both go through MakeRunFolder, which makes missing parents with mode
 * 0700 and then claims a fresh time-named folder with mkdir, adding -2, -3 and so on when the name
 * is taken. The backup variant also writes run.json with the start time, the server with passwords
 * removed, and the database. ReadBackupRun reads a folder back from run.json and the BackupStore
 * manifest, ListBackupRuns orders these newest first, and RemoveUnusedBackupFolder undoes a backup
 * folder that kept nothing.
 */
#include "app/backup_runs.h"

#include <sys/stat.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "app/backup_store.h"
#include "base/atomic_file.h"
#include "base/text.h"

namespace qr2fr {
namespace fs = std::filesystem;
namespace {

constexpr const char* kRunFile = "run.json";
// The most suffixes MakeRunFolder tries within one second before it gives up with the EEXIST
// error.
constexpr int kMaxRunsPerSecond = 1000;

// What a folder holds, for its errors: "backup", "review".
[[noreturn]] void Fail(std::string_view what, const fs::path& folder, const std::string& reason) {
  throw std::runtime_error("cannot create the " + std::string(what) + " folder " + folder.string() +
                           ": " + reason);
}

// Originals and the pictures of them may be confidential: what is made here
// is the owner's alone.
void MakeFolders(std::string_view what, const fs::path& folder) {
  std::error_code ec;
  // Recursion stops at an empty parent, which a relative path reaches, or at the first folder that
  // already exists. Only folders made here get mode 0700.
  if (folder.empty() || fs::is_directory(folder, ec)) return;
  MakeFolders(what, folder.parent_path());
  // EEXIST is accepted in case another process made the folder meanwhile. The check after it then
  // refuses a plain file of that name.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    Fail(what, folder, std::strerror(errno));
  if (!fs::is_directory(folder, ec)) Fail(what, folder, "a file of that name is in the way");
}

std::tm LocalTime(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

std::string Format(const std::tm& time, const char* format) {
  char text[32];
  // strftime returns 0 when the text does not fit in 32 bytes, which yields an empty string. The
  // formats used here take 19 characters.
  return std::string(text, std::strftime(text, sizeof text, format, &time));
}

// The server as a later restore can reach it from anywhere: an SQLite
// file by its full path. An ODBC connection string may carry a password;
// the run file must not.
std::string ServerToRecord(const std::string& server) {
  if (StartsWithAscii(server, "sqlite:")) {
    std::error_code ec;
    // substr(7) drops the "sqlite:" prefix. If the absolute path cannot be found, the server is
    // recorded as given.
    const fs::path file = fs::absolute(server.substr(7), ec);
    return ec ? server : "sqlite:" + file.lexically_normal().string();
  }
  if (!StartsWithAscii(server, "odbc:")) return server;
  std::string kept;
  std::size_t start = 0;
  // Splits at each ';' and keeps every part whose trimmed, upper-cased key is not a password key.
  // The <= lets the text after the last ';' through, even when it is empty. The first part still
  // begins with "odbc:", so a password given first has the key ODBC:PWD. For example,
  // odbc:DSN=x;Pwd=s;UID=u becomes odbc:DSN=x;UID=u.
  while (start <= server.size()) {
    std::size_t end = server.find(';', start);
    if (end == std::string::npos) end = server.size();
    const std::string part = server.substr(start, end - start);
    const std::string name = UpperAscii(std::string(Trim(part.substr(0, part.find('=')))));
    if (name != "PWD" && name != "PASSWORD" && name != "ODBC:PWD")
      kept += (kept.empty() ? "" : ";") + part;
    start = end + 1;
  }
  return kept;
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// "2026-12-13_14-05-09[-N]" as "2026-12-13 14:05:09", for folders that lost
// their run file.
std::string StartedFromName(const std::string& name) {
  // Only the length and the separator are checked. Index 10 becomes a space and indexes 13 and 16
  // become colons, giving the run file's form of the time.
  if (name.size() < 19 || name[10] != '_') return {};
  std::string started = name.substr(0, 19);
  started[10] = ' ';
  started[13] = started[16] = ':';
  return started;
}

// Folder names sort by time; a suffix counts as a number.
bool Newer(const BackupRunInfo& a, const BackupRunInfo& b) {
  const auto key = [](const BackupRunInfo& run) {
    const std::string name = run.folder.filename().string();
    const std::string base = name.substr(0, 19);
    // Characters from index 20 on, after the dash, are the suffix. A name without one counts as 1,
    // so base-2 is newer than base, and base-10 is newer than base-9, where a plain text
    // comparison would say otherwise.
    const int suffix = name.size() > 20 ? std::atoi(name.c_str() + 20) : 1;
    // The recorded start time decides first, then the time part of the name, the number and the
    // whole name. Newer compares descending so the sort puts the newest first.
    return std::make_tuple(run.started, base, suffix, name);
  };
  return key(a) > key(b);
}

// A new, empty folder under root (made when missing) named by the local
// time; never an existing one.
fs::path MakeRunFolder(std::string_view what, const fs::path& root, const std::tm& local) {
  MakeFolders(what, root);
  const std::string base = Format(local, "%Y-%m-%d_%H-%M-%S");
  fs::path folder;
  for (int n = 1;; ++n) {
    folder = root / (n == 1 ? base : base + "-" + std::to_string(n));
    // mkdir fails with EEXIST rather than reusing a folder, so each call gets a folder of its own.
    // Any other error fails at once.
    if (::mkdir(folder.c_str(), 0700) == 0) return folder;
    if (errno != EEXIST || n == kMaxRunsPerSecond) Fail(what, folder, std::strerror(errno));
  }
}

// $XDG_DATA_HOME/qr2fr/NAME, or ~/.local/share/qr2fr/NAME.
fs::path DataFolder(const std::string& name) {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored. With no HOME either, a qr2fr-NAME folder in the working
  // directory is used.
  if (dataHome && fs::path(dataHome).is_absolute()) return fs::path(dataHome) / "qr2fr" / name;
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / "qr2fr" / name;
  return fs::current_path() / ("qr2fr-" + name);
}

}  // namespace

fs::path DefaultBackupRoot() {
  return DataFolder("backups");
}

fs::path DefaultReviewRoot() {
  return DataFolder("reviews");
}

fs::path MakeRunReviewFolder(const fs::path& root, std::chrono::system_clock::time_point now) {
  return MakeRunFolder("review", root, LocalTime(now));
}

fs::path MakeRunBackupFolder(const fs::path& root, const std::string& server,
                             const std::string& database,
                             std::chrono::system_clock::time_point now) {
  const std::tm local = LocalTime(now);
  const fs::path folder = MakeRunFolder("backup", root, local);
  const QJsonObject run{{"started", QString::fromStdString(Format(local, "%Y-%m-%d %H:%M:%S"))},
                        {"server", QString::fromStdString(ServerToRecord(server))},
                        {"database", QString::fromStdString(database)}};
  const QByteArray text = QJsonDocument(run).toJson();
  // If run.json cannot be written, the new folder is removed again. The rethrow turns any
  // exception into the std::runtime_error the header promises and keeps its message.
  try {
    WriteFileAtomically(folder / kRunFile, std::string_view(text.constData(), text.size()),
                        {.permissions = fs::perms::owner_read | fs::perms::owner_write});
  } catch (const std::exception& e) {
    std::error_code ec;
    fs::remove(folder, ec);
    throw std::runtime_error(e.what());
  }
  return folder;
}

std::optional<BackupRunInfo> ReadBackupRun(const fs::path& folder) {
  std::error_code ec;
  const bool hasRun = fs::is_regular_file(folder / kRunFile, ec);
  const bool hasManifest = fs::is_regular_file(folder / "manifest.jsonl", ec);
  // A folder counts as a run when it holds either file, so a folder that lost run.json still lists
  // by its manifest.
  if (!hasRun && !hasManifest) return std::nullopt;
  BackupRunInfo info;
  info.folder = folder;
  if (hasRun) {
    // A missing or unparsable run.json gives an empty object, which leaves every field empty.
    const QJsonObject run =
        QJsonDocument::fromJson(QByteArray::fromStdString(ReadText(folder / kRunFile))).object();
    info.started = run["started"].toString().toStdString();
    info.server = run["server"].toString().toStdString();
    info.database = run["database"].toString().toStdString();
  }
  // Without a recorded start time the folder name supplies one, or nothing when the name is not of
  // the time-named form.
  if (info.started.empty()) info.started = StartedFromName(folder.filename().string());
  if (hasManifest) {
    try {
      // Entries keeps one entry per report key, so reports counts distinct reports, not manifest
      // lines.
      info.reports =
          static_cast<int>(BackupStore(folder, BackupFolder::MustExist).Entries().size());
    } catch (const std::exception&) {
      info.reports = 0;  // restore names what is wrong with it
    }
  }
  return info;
}

std::vector<BackupRunInfo> ListBackupRuns(const fs::path& root) {
  std::vector<BackupRunInfo> runs;
  std::error_code ec;
  // A missing or unreadable root sets ec before the first step, so the loop ends with no runs. An
  // error during iteration ends it with the runs read so far.
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_directory(ec)) continue;
    // Folders whose manifest is missing or failed to read have 0 reports and are left out, as are
    // folders holding only run.json.
    if (auto run = ReadBackupRun(it->path()); run && run->reports > 0)
      runs.push_back(std::move(*run));
  }
  std::sort(runs.begin(), runs.end(), Newer);
  return runs;
}

bool RemoveUnusedBackupFolder(const fs::path& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename() != kRunFile) return false;
  if (ec) return false;
  fs::remove(folder / kRunFile, ec);
  return fs::remove(folder, ec);
}

}  // namespace qr2fr
