#include "gui/window_layout.h"

#include <QSettings>

#include <exception>

#include "base/ini_file.h"

namespace qr2fr {
namespace {

constexpr const char* kSection = "WINDOW";
// Every key the section may hold, in the order they are written.
constexpr const char* kKeys[] = {"MAIN_GEOMETRY", "MAIN_SPLITTER", "DESIGNER_GEOMETRY",
                                 "DESIGNER_STATE", "DESIGNER_ZOOM"};

}  // namespace

WindowLayout WindowLayout::Load(const std::filesystem::path& settingsFile) {
  WindowLayout layout;
  try {
    const IniFile ini = IniFile::Load(settingsFile);
    for (const char* key : kKeys)
      if (auto value = ini.Read(kSection, key)) layout.values_[key] = *value;
  } catch (const std::exception&) {
    // The main window reports an unreadable file when it reads the login.
  }
  return layout;
}

void WindowLayout::Save(const std::filesystem::path& settingsFile) const {
  IniFile ini = IniFile::Load(settingsFile);
  for (const char* key : kKeys)
    if (const auto found = values_.find(key); found != values_.end())
      ini.WriteString(kSection, key, found->second);
  ini.Save(settingsFile);
}

QByteArray WindowLayout::Bytes(const std::string& key) const {
  const auto found = values_.find(key);
  return found == values_.end() ? QByteArray()
                                : QByteArray::fromBase64(QByteArray::fromStdString(found->second));
}

void WindowLayout::SetBytes(const std::string& key, const QByteArray& value) {
  values_[key] = value.toBase64().toStdString();
}

double WindowLayout::Number(const std::string& key, double fallback) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return fallback;
  bool ok = false;
  const double value = QByteArray::fromStdString(found->second).toDouble(&ok);
  return ok ? value : fallback;
}

void WindowLayout::SetNumber(const std::string& key, double value) {
  values_[key] = QByteArray::number(value).toStdString();
}

void KeepQtSettingsUnwritten() {
  // A folder that can never be made: every write fails quietly, and reads
  // give the defaults.
  for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, "/dev/null");
}

}  // namespace qr2fr
