// The windows' sizes and layouts, kept in a section of their own ("WINDOW")
// of settings.ini: read when the main window opens, written when it closes,
// as the login and options are.
#pragma once

#include <QByteArray>

#include <filesystem>
#include <map>
#include <string>

namespace qr2fr {

class WindowLayout {
 public:
  // Missing or unreadable values read as empty; the reason of an unreadable
  // file is left to the settings that share it.
  static WindowLayout Load(const std::filesystem::path& settingsFile);
  // Writes the section, keeping everything else the file holds. Throws
  // std::runtime_error naming the file and the reason.
  void Save(const std::filesystem::path& settingsFile) const;

  // A window's geometry or state as Qt saves it; empty when none is kept.
  QByteArray Bytes(const std::string& key) const;
  void SetBytes(const std::string& key, const QByteArray& value);
  double Number(const std::string& key, double fallback) const;
  void SetNumber(const std::string& key, double value);

 private:
  std::map<std::string, std::string> values_;  // as the file holds them
};

// Qt's own dialogs keep their history in settings files of their own; this
// program writes no settings but settings.ini, so theirs are kept nowhere.
void KeepQtSettingsUnwritten();

}  // namespace qr2fr
