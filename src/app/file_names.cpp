/*
 * Makes report names usable as single file names.
 */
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
  // An underscore prefix keeps empty or dot-led names, such as "" or "..", from being empty or
  // hidden.
  if (safe.empty() || safe.front() == '.') safe.insert(safe.begin(), '_');
  return safe;
}

}  // namespace qr2fr
