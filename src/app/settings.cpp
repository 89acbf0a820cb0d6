#include "app/settings.h"

#include "base/ini_file.h"

namespace qr2fr {
namespace fs = std::filesystem;
namespace {
constexpr const char* kDatabase = "DATABASE";
constexpr const char* kCommon = "COMMON";
}  // namespace

fs::path SettingsFileName(const fs::path& programFile) {
  return programFile.parent_path() / "settings.ini";
}

fs::path ProgramFile() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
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
  return s;
}

void SaveSettings(const fs::path& file, const ConverterSettings& s) {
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
