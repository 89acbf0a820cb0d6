// The Windows code page of the stored reports' single-byte texts: conversion
// to and from UTF-8 at the edges, and case folding of that code page's letters.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace qr2fr {

class CodePage {
 public:
  // number: a Windows code page such as 1250 or 1252. Throws
  // std::invalid_argument when the system cannot convert it.
  explicit CodePage(int number = 1250);

  int Number() const { return number_; }
  std::string ToUtf8(std::string_view text) const;
  // Characters the code page lacks become '?'; invalid UTF-8 likewise.
  std::string FromUtf8(std::string_view utf8) const;
  // UTF-16LE (count code units) to the code page, '?' where it has no character.
  std::string FromUtf16(std::u16string_view text) const;

  char Upper(char c) const { return upper_[static_cast<unsigned char>(c)]; }
  char Lower(char c) const { return lower_[static_cast<unsigned char>(c)]; }
  std::string UpperCase(std::string_view text) const;
  bool SameText(std::string_view a, std::string_view b) const;
  // Where find first occurs at or after from, ignoring this code page's
  // letter case; npos when nowhere (or when find is empty).
  std::size_t FindIgnoringCase(std::string_view text, std::string_view find,
                               std::size_t from = 0) const;
  // Every occurrence of find, matched ignoring this code page's letter case, replaced by by,
  // left to right without overlapping; the inserted text is never searched again.
  std::string ReplaceIgnoringCase(std::string_view text, std::string_view find,
                                  std::string_view by) const;

 private:
  int number_;
  std::array<char32_t, 256> toUnicode_{};
  std::array<char, 256> upper_{};
  std::array<char, 256> lower_{};
};

// The code page all reports of this process are in (default 1250).
const CodePage& ReportCodePage();
void SetReportCodePage(int number);

}  // namespace qr2fr
