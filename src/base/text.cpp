/*
 * ASCII-only helpers for case folding, name comparison, and a case-blind hash that agrees with
 * SameTextAscii. Trimming, plus splitting and joining lines in CR LF form, complete them.
 */
#include "base/text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace qr2fr {

// Only a to z change; bytes above 127 keep their case, whatever the code page.
std::string UpperAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = UpperAscii(c);
  return result;
}

bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Names mostly match exactly; fold case only where bytes differ.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

std::size_t AsciiCaseHash::operator()(std::string_view text) const noexcept {
  // Eight bytes at a time, each with bit 5 set: that folds the case of
  // letters (and merges a few other byte pairs, which equality tells apart).
  constexpr std::uint64_t kFold = 0x2020202020202020ULL;
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
  // Seeding with the length keeps "ab" and "ab" followed by a NUL apart, since the zero-padded
  // tail words match.
  std::uint64_t hash = text.size() * kMultiplier;
  auto mix = [&hash](std::uint64_t word) {
    hash = (hash ^ (word | kFold)) * kMultiplier;
    hash ^= hash >> 32;
  };
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    mix(word);
  }
  // The last one to seven bytes go into a zeroed word. A ten-byte name mixes one full word, then a
  // word holding bytes 8 and 9.
  if (i < text.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + i, text.size() - i);
    mix(word);
  }
  return static_cast<std::size_t>(hash);
}

bool StartsWithAscii(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameTextAscii(text.substr(0, prefix.size()), prefix);
}

std::string_view Trim(std::string_view text) {
  // Every byte up to 32 counts, including tab, CR, LF and NUL; the unsigned cast keeps bytes of
  // 128 and above.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // CR LF is one break, so "a\r\n\r\nb" gives "a", "", "b".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Text after the last break is kept, so "a\n" gives only "a" and empty text gives no lines.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

// JoinLines over SplitLines turns every break into CR LF and drops a final break.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string result;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) result += "\r\n";
    result += lines[i];
  }
  return result;
}

}  // namespace qr2fr
