// The desktop program's settings.ini beside the program file: the database
// login in section "DATABASE", the conversion table and font in "COMMON".
#pragma once

#include <filesystem>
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
};

// The folder of programFile followed by "settings.ini".
std::filesystem::path SettingsFileName(const std::filesystem::path& programFile);
// This process's own program file (for tools without an application object).
std::filesystem::path ProgramFile();

// A missing file or missing keys give the defaults. Throws std::runtime_error
// when the file exists but cannot be read.
ConverterSettings LoadSettings(const std::filesystem::path& file);
// Writes the seven keys in their order, keeping whatever else the file holds.
// Throws std::runtime_error naming the file and the reason.
void SaveSettings(const std::filesystem::path& file, const ConverterSettings& settings);

}  // namespace qr2fr
