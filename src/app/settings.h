// The desktop program's settings.ini: the database login in section
// "DATABASE", the conversion table and font in "COMMON".
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace qr2fr {

struct ConverterSettings {
  std::string username;
  std::string password;  // kept in plain text, as the file always held it
  std::string server;
  std::string database;
  bool windowsAuth = false;
  std::string conversionTable;
  std::string fontName = "Tahoma";
  // Key "EVENT_LOG" of "COMMON": the event log table; empty leaves the log
  // off. Read only: saving keeps the key as the file has it.
  std::string eventLog;
  // Section "BACKUP", read only as EVENT_LOG: "KEEP_ORIGINALS" (1 unless 0)
  // and "FOLDER", where each run's folder of originals goes (empty: the
  // default under the user's data folder).
  bool keepOriginals = true;
  std::string backupRoot;
};

// The folder of programFile followed by "settings.ini".
std::filesystem::path SettingsFileName(const std::filesystem::path& programFile);

// What decides where settings.ini lies, apart from the program file.
struct SettingsLookup {
  std::optional<std::string> xdgConfigHome;  // $XDG_CONFIG_HOME
  std::optional<std::string> home;           // $HOME, else the account's home folder
  std::function<bool(const std::filesystem::path& folder)> folderWritable;
  // This process's environment; a folder is writable when this user may
  // create files in it and it is not under /usr.
  static SettingsLookup FromEnvironment();
};

// The settings.ini both programs use: beside the program file when it exists
// there or that folder is writable; otherwise (a program installed into a
// system folder) $XDG_CONFIG_HOME/qr2fr/settings.ini, ~/.config/qr2fr/ when
// that is unset or not absolute. Beside the program when there is no home.
std::filesystem::path LocateSettingsFile(const std::filesystem::path& programFile,
                                         const SettingsLookup& lookup);
std::filesystem::path LocateSettingsFile(const std::filesystem::path& programFile);
// This process's own program file (for tools without an application object).
std::filesystem::path ProgramFile();

// A missing file or missing keys give the defaults. Throws std::runtime_error
// when the file exists but cannot be read.
ConverterSettings LoadSettings(const std::filesystem::path& file);
// Writes the seven keys in their order, keeping whatever else the file holds.
// Missing folders on the way are made, for the owner only. Throws
// std::runtime_error naming the file or folder and the reason.
void SaveSettings(const std::filesystem::path& file, const ConverterSettings& settings);

}  // namespace qr2fr
