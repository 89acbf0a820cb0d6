/*
 * Reads one named section of ini text into a map of upper-cased keys and trimmed values, then
 * answers typed lookups with a caller's fallback. Load reads the whole file and hands it to
 * FromText. The Read methods all go through Find, which upper-cases the key in the same way as
 * FromText did.
 */
#include "data/ini_section.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "base/text.h"
#include "data/data_error.h"

namespace qr2fr {

IniSection IniSection::Load(const std::filesystem::path& file, std::string_view section) {
  std::error_code ec;
  // A missing file, or one whose existence check fails, gives an empty section instead of an
  // error.
  if (!std::filesystem::exists(file, ec)) return {};
  std::ifstream in(file, std::ios::binary);
  if (!in) throw EDatabaseError("Cannot read " + file.string() + ": " + std::strerror(errno));
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw EDatabaseError("Cannot read " + file.string() + ": " + std::strerror(errno));
  return FromText(text, section);
}

IniSection IniSection::FromText(std::string_view text, std::string_view section) {
  IniSection result;
  const std::string wanted = UpperAscii(section);
  bool inside = false;
  std::size_t pos = 0;
  // The "<=" lets a last line with no newline be read; text ending in a newline gives one extra
  // empty line, which is skipped.
  while (pos <= text.size()) {
    auto end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const auto close = line.find(']');
      // A header without "]" ends the section. A later header with the same name, in any case,
      // resumes it.
      inside =
          close != std::string_view::npos && UpperAscii(Trim(line.substr(1, close - 1))) == wanted;
      continue;
    }
    if (!inside) continue;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string key = UpperAscii(Trim(line.substr(0, eq)));
    std::string_view value = Trim(line.substr(eq + 1));
    // One pair of matching outer quotes is removed: 'abc' gives abc, while "a' is kept as written.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    result.values_.emplace(key, std::string(value));  // the first of a key counts
  }
  return result;
}

std::optional<std::string> IniSection::Find(std::string_view key) const {
  const auto it = values_.find(UpperAscii(key));
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::string IniSection::ReadString(std::string_view key, std::string_view fallback) const {
  return Find(key).value_or(std::string(fallback));
}

long long IniSection::ReadInteger(std::string_view key, long long fallback) const {
  const auto value = Find(key);
  if (!value || value->empty()) return fallback;
  std::string_view text = *value;
  bool negative = false;
  if (text.front() == '-' || text.front() == '+') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  // Hexadecimal is taken after 0x/0X or after "$", so "$1F" gives 31 and "-0x10" gives -16. "0x"
  // alone is too short for the hex branch and fails in base 10.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  } else if (!text.empty() && text.front() == '$') {
    base = 16;
    text.remove_prefix(1);
  }
  if (text.empty()) return fallback;
  const std::string digits(text);
  char* end = nullptr;
  errno = 0;
  const long long number = std::strtoll(digits.c_str(), &end, base);
  // The xdigit check rejects the leading whitespace or second sign that strtoll would otherwise
  // accept, e.g. "--5". An overflow sets errno and also gives fallback.
  if (errno != 0 || *end != '\0' || !std::isxdigit(static_cast<unsigned char>(digits.front())))
    return fallback;
  return negative ? -number : number;
}

bool IniSection::ReadBool(std::string_view key, bool fallback) const {
  // Any non-zero integer is true; text such as "yes" is not a number and gives fallback.
  return ReadInteger(key, fallback ? 1 : 0) != 0;
}

}  // namespace qr2fr
