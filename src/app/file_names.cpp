#include "app/file_names.h"

#include <string_view>

namespace qr2fr {

std::string SafeFileName(const std::string& name) {
  std::string safe;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    const bool reserved =
        u < 32 || u == 127 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
    safe += reserved ? '_' : c;
  }
  while (!safe.empty() && (safe.back() == '.' || safe.back() == ' ')) safe.pop_back();
  if (safe.size() > 200) safe.resize(200);
  if (safe.empty() || safe.front() == '.') safe.insert(0, "_");
  return safe;
}

}  // namespace qr2fr

#include <QSaveFile>
#include <stdexcept>

namespace qr2fr {

void WriteFileReplacing(const std::filesystem::path& path, std::string_view data) {
  QSaveFile file(QString::fromStdString(path.string()));
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(data.data(), qint64(data.size())) != qint64(data.size()) || !file.commit())
    throw std::runtime_error("cannot write " + path.string() + ": " +
                             file.errorString().toStdString());
}

}  // namespace qr2fr
