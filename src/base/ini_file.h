// A small ini file: sections of key=value lines. Reading and writing keep
// every other line (other keys and sections, comments, blank lines) as it was
// and in its place; names of sections and keys compare ignoring ASCII case.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qr2fr {

class IniFile {
 public:
  IniFile() = default;
  // A missing file reads as an empty one; an unreadable one throws
  // std::runtime_error naming the file and the reason.
  static IniFile Load(const std::filesystem::path& path);
  static IniFile FromText(std::string_view text);

  std::optional<std::string> Read(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback) const;
  // Decimal, or hexadecimal after 0x/0X; text that is no number gives fallback.
  long long ReadInteger(std::string_view section, std::string_view key, long long fallback) const;
  // Replaces the key's value in place, or appends the key to its section,
  // appending the section when it is missing.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, long long value);

  std::string Text() const;
  // Replaces the file whole (see atomic_file.h); only the owner may read the
  // result, as it may hold a password. Throws std::runtime_error naming the
  // file and the reason.
  void Save(const std::filesystem::path& path) const;

 private:
  // Index of the section's header line, or nullopt.
  std::optional<std::size_t> FindSection(std::string_view section) const;
  // Index of the key's line within the section starting at header, or nullopt.
  std::optional<std::size_t> FindKey(std::size_t header, std::string_view key) const;

  std::vector<std::string> lines_;
  bool crlf_ = false;
};

// Whole numbers as the ini reader takes them: optional sign, decimal or 0x hex.
std::optional<long long> ParseIniInteger(std::string_view text);

}  // namespace qr2fr
