// Reads one section of an ini file as the platform's ini reader does: names
// of sections and keys ignore ASCII case, values are trimmed.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qr2fr {

class IniSection {
 public:
  // A missing file or section reads as empty. Throws EDatabaseError when the
  // file exists but cannot be read.
  static IniSection Load(const std::filesystem::path& file, std::string_view section);
  static IniSection FromText(std::string_view text, std::string_view section);

  std::string ReadString(std::string_view key, std::string_view fallback) const;
  // Decimal, or hexadecimal after 0x/0X; anything else gives fallback.
  long long ReadInteger(std::string_view key, long long fallback) const;
  bool ReadBool(std::string_view key, bool fallback) const;

 private:
  std::optional<std::string> Find(std::string_view key) const;
  std::map<std::string, std::string> values_;  // upper-cased key -> value
};

}  // namespace qr2fr
