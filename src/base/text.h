// Small text helpers shared by every layer. Texts are single-byte strings in
// the reports' code page; these helpers touch ASCII letters only (see
// codepage.h for comparisons that fold the code page's own letters).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qr2fr {

inline char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string UpperAscii(std::string_view text);
bool SameTextAscii(std::string_view a, std::string_view b);
bool StartsWithAscii(std::string_view text, std::string_view prefix);  // ignores case

// Hash and equality that ignore ASCII case, for maps of names looked up
// without making an upper-cased copy first.
struct AsciiCaseHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept;
};
struct AsciiCaseEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept {
    return SameTextAscii(a, b);
  }
};

// Removes leading and trailing blanks and control characters (codes up to 32).
std::string_view Trim(std::string_view text);

// Lines of a text split at CR LF, LF or CR; a final line break adds no line.
std::vector<std::string> SplitLines(std::string_view text);
// Lines joined with CR LF, without a final line break.
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace qr2fr
