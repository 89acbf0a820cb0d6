/*
 * Holds the file as its lines without their line ends, plus whether the text had any CRLF, so Text
 * writes it back with one ending throughout. Lookups scan the lines: FindSection takes the first
 * header whose trimmed name matches ignoring ASCII case, and FindKey walks from that header to the
 * next one. Read and its typed forms build on these, WriteString edits or inserts a single line,
 * and Load and Save move the text to and from disk.
 */
#include "base/ini_file.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "base/atomic_file.h"
#include "base/text.h"

namespace qr2fr {
namespace fs = std::filesystem;
namespace {

// The section name of a "[name]" line.
std::optional<std::string_view> SectionName(std::string_view line) {
  const auto t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return std::nullopt;
  const auto close = t.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  // Text after the first ']' is ignored: "[Main] ; note" gives "Main", while "[Main" is no header.
  return Trim(t.substr(1, close - 1));
}

// Blank lines count as comments, so FindKey skips them too.
bool IsComment(std::string_view line) {
  const auto t = Trim(line);
  return t.empty() || t.front() == ';' || t.front() == '#';
}

std::string SystemError(const std::string& what, const fs::path& path, int error) {
  return what + " " + path.string() + ": " + std::strerror(error);
}

}  // namespace

std::optional<long long> ParseIniInteger(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  // The sign comes before any 0x prefix: "-0x10" gives -16, while "0x-10" fails because from_chars
  // takes no sign.
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  // Needs a digit after the prefix; "0x" alone stays decimal and then fails at the 'x'.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  unsigned long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // Rejecting values above INT64_MAX keeps the negation in range, so the lowest value accepted is
  // -INT64_MAX.
  if (value > static_cast<unsigned long long>(INT64_MAX)) return std::nullopt;
  const auto signedValue = static_cast<long long>(value);
  return negative ? -signedValue : signedValue;
}

IniFile IniFile::FromText(std::string_view text) {
  IniFile ini;
  // A single CRLF anywhere makes every line be written back with CRLF.
  ini.crlf_ = text.find("\r\n") != std::string_view::npos;
  while (!text.empty()) {
    const auto eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ini.lines_.emplace_back(line);
    // A final newline adds no empty line: "a\n" gives one line, "a\n\n" gives "a" and "".
    if (eol == std::string_view::npos) break;
    text.remove_prefix(eol + 1);
  }
  return ini;
}

IniFile IniFile::Load(const fs::path& path) {
  std::error_code ec;
  // Checking with an error code means a path that cannot be checked also reads as an empty file.
  if (!fs::exists(path, ec)) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(SystemError("cannot read", path, errno));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error(SystemError("cannot read", path, errno));
  return FromText(text);
}

std::optional<std::size_t> IniFile::FindSection(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const auto name = SectionName(lines_[i]);
    if (name && SameTextAscii(*name, section)) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> IniFile::FindKey(std::size_t header, std::string_view key) const {
  for (std::size_t i = header + 1; i < lines_.size() && !SectionName(lines_[i]); ++i) {
    if (IsComment(lines_[i])) continue;
    const auto eq = lines_[i].find('=');
    // Lines without '=' are skipped; the key is the trimmed text before the first '='.
    if (eq != std::string::npos &&
        SameTextAscii(Trim(std::string_view(lines_[i]).substr(0, eq)), key))
      return i;
  }
  return std::nullopt;
}

std::optional<std::string> IniFile::Read(std::string_view section, std::string_view key) const {
  const auto header = FindSection(section);
  if (!header) return std::nullopt;
  const auto line = FindKey(*header, key);
  if (!line) return std::nullopt;
  const std::string_view text = lines_[*line];
  // The value is everything after the first '=', trimmed: "k = b=c" reads "b=c".
  return std::string(Trim(text.substr(text.find('=') + 1)));
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
  auto value = Read(section, key);
  return value ? std::move(*value) : std::string(fallback);
}

long long IniFile::ReadInteger(std::string_view section, std::string_view key,
                               long long fallback) const {
  const auto value = Read(section, key);
  if (!value) return fallback;
  return ParseIniInteger(*value).value_or(fallback);
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  std::string line = std::string(key) + "=" + std::string(value);
  auto header = FindSection(section);
  if (!header) {
    // Leaves one blank line before the new section unless the file is empty or already ends blank.
    if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.emplace_back();
    lines_.push_back("[" + std::string(section) + "]");
    lines_.push_back(std::move(line));
    return;
  }
  if (const auto existing = FindKey(*header, key)) {
    // Keep the key as the file spells it.
    const std::string_view old = lines_[*existing];
    // Spaces around the '=' are not kept: " Key = old" becomes "Key=new".
    lines_[*existing] = std::string(Trim(old.substr(0, old.find('=')))) + "=" + std::string(value);
    return;
  }
  // After the section's last non-blank line, so blank separators stay between sections.
  std::size_t insert = *header + 1;
  for (std::size_t i = *header + 1; i < lines_.size() && !SectionName(lines_[i]); ++i)
    if (!Trim(lines_[i]).empty()) insert = i + 1;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert), std::move(line));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, long long value) {
  WriteString(section, key, std::to_string(value));
}

std::string IniFile::Text() const {
  std::string text;
  for (const auto& line : lines_) {
    text += line;
    // The last line gets an ending too, so a file that lacked a final newline gains one.
    text += crlf_ ? "\r\n" : "\n";
  }
  return text;
}

void IniFile::Save(const fs::path& path) const {
  WriteFileAtomically(path, Text(),
                      {.permissions = fs::perms::owner_read | fs::perms::owner_write});
}

}  // namespace qr2fr
