/*
 * Finds, reads and writes the converter's settings.ini. LocateSettingsFile prefers the file beside
 * the program, then a per-user config folder, using a SettingsLookup that FromEnvironment fills
 * from the environment and account data. LoadSettings maps INI keys to ConverterSettings with
 * defaults. SaveSettings makes missing folders owner-only, then rewrites the database and common
 * keys. EVENT_LOG and the BACKUP keys are read but never written here.
 */
#include "app/settings.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include "base/ini_file.h"

namespace qr2fr {
namespace fs = std::filesystem;
namespace {
constexpr const char* kDatabase = "DATABASE";
constexpr const char* kCommon = "COMMON";
constexpr const char* kBackup = "BACKUP";

// Keeps an unset variable (nullopt) apart from one set to an empty string.
std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// The file holds a password: folders made for it are the owner's alone.
void MakeMissingFolders(const fs::path& folder) {
  std::error_code ec;
  // Recursion stops at an empty path or at the first folder that exists; an error from
  // is_directory counts as not a folder, and mkdir then reports the real problem.
  if (folder.empty() || fs::is_directory(folder, ec)) return;
  // Parents come first: for /x/a/b with a and b missing, a is made before b.
  MakeMissingFolders(folder.parent_path());
  // EEXIST is accepted because another process may create the folder between the check and mkdir.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    throw std::runtime_error("cannot create the folder " + folder.string() + ": " +
                             std::strerror(errno));
}

}  // namespace

fs::path SettingsFileName(const fs::path& programFile) {
  return programFile.parent_path() / "settings.ini";
}

SettingsLookup SettingsLookup::FromEnvironment() {
  SettingsLookup lookup;
  lookup.xdgConfigHome = Environment("XDG_CONFIG_HOME");
  lookup.home = Environment("HOME");
  // With HOME unset, the account entry for the real user ID supplies the home folder.
  if (!lookup.home) {
    if (const passwd* account = ::getpwuid(::getuid()); account && account->pw_dir)
      lookup.home = account->pw_dir;
  }
  lookup.folderWritable = [](const fs::path& folder) {
    // Nothing of a user's belongs in /usr, not even when root may write there.
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(folder, ec);
    // Example: /usr/local/bin resolves to components "/", "usr", ... and is refused; /opt/usr is
    // allowed, since only the second component is checked.
    if (!ec && *real.begin() == "/" && std::next(real.begin()) != real.end() &&
        *std::next(real.begin()) == "usr")
      return false;
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
  };
  return lookup;
}

fs::path LocateSettingsFile(const fs::path& programFile, const SettingsLookup& lookup) {
  const fs::path beside = SettingsFileName(programFile);
  std::error_code ec;
  // An existing file beside the program wins even when that folder is read-only.
  if (fs::exists(beside, ec)) return beside;
  // A bare program name has an empty parent, so the current folder is tested instead.
  const fs::path folder = beside.parent_path().empty() ? fs::path(".") : beside.parent_path();
  if (lookup.folderWritable && lookup.folderWritable(folder)) return beside;
  // Relative values are to be ignored, as every XDG program does.
  fs::path config;
  if (lookup.xdgConfigHome && fs::path(*lookup.xdgConfigHome).is_absolute())
    config = *lookup.xdgConfigHome;
  else if (lookup.home && !lookup.home->empty())
    config = fs::path(*lookup.home) / ".config";
  else
    return beside;
  // Example: XDG_CONFIG_HOME=/home/u/cfg gives /home/u/cfg/qr2fr/settings.ini; with it unset and
  // HOME=/home/u, the result is /home/u/.config/qr2fr/settings.ini.
  return config / "qr2fr" / "settings.ini";
}

fs::path LocateSettingsFile(const fs::path& programFile) {
  return LocateSettingsFile(programFile, SettingsLookup::FromEnvironment());
}

fs::path ProgramFile() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  // When the link cannot be read, a file named qr2fr in the current folder is assumed, so
  // SettingsFileName points into the current folder.
  return ec ? fs::current_path() / "qr2fr" : self;
}

ConverterSettings LoadSettings(const fs::path& file) {
  const IniFile ini = IniFile::Load(file);
  ConverterSettings s;
  s.username = ini.ReadString(kDatabase, "USERNAME", "");
  s.password = ini.ReadString(kDatabase, "PASSWORD", "");
  s.server = ini.ReadString(kDatabase, "SERVER", "");
  s.database = ini.ReadString(kDatabase, "DATABASE", "");
  s.windowsAuth = ini.ReadInteger(kDatabase, "WINDOWS_AUTH", 0) != 0;
  s.conversionTable = ini.ReadString(kCommon, "CONVERSION_TABLE", "");
  s.fontName = ini.ReadString(kCommon, "FONT_NAME", "Tahoma");
  s.eventLog = ini.ReadString(kCommon, "EVENT_LOG", "");
  // Any non-zero integer is true; with the default of 1, only an explicit 0 turns this off.
  s.keepOriginals = ini.ReadInteger(kBackup, "KEEP_ORIGINALS", 1) != 0;
  s.backupRoot = ini.ReadString(kBackup, "FOLDER", "");
  return s;
}

void SaveSettings(const fs::path& file, const ConverterSettings& s) {
  MakeMissingFolders(file.parent_path());
  // The existing file is loaded first so that its other sections and keys survive the save.
  IniFile ini = IniFile::Load(file);
  ini.WriteString(kDatabase, "USERNAME", s.username);
  ini.WriteString(kDatabase, "PASSWORD", s.password);
  ini.WriteString(kDatabase, "SERVER", s.server);
  ini.WriteString(kDatabase, "DATABASE", s.database);
  ini.WriteInteger(kDatabase, "WINDOWS_AUTH", s.windowsAuth ? 1 : 0);
  ini.WriteString(kCommon, "CONVERSION_TABLE", s.conversionTable);
  ini.WriteString(kCommon, "FONT_NAME", s.fontName);
  ini.Save(file);
}

}  // namespace qr2fr
