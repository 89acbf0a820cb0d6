/*
 * Tests CodePage on Windows-1250: conversion to and from UTF-8, case folding of the code page's
 * own letters, and case-insensitive search and replace. Unknown code page numbers are rejected.
 */
#include "base/codepage.h"

#include <gtest/gtest.h>

namespace qr2fr {
namespace {

TEST(CodePage, ConvertsWindows1250BothWays) {
  const CodePage cp(1250);
  const std::string text = "\x8a\x9a\xe8\xa7";  // Š š č §
  EXPECT_EQ(cp.ToUtf8(text), "\xC5\xA0\xC5\xA1\xC4\x8D\xC2\xA7");
  EXPECT_EQ(cp.FromUtf8(cp.ToUtf8(text)), text);
  EXPECT_EQ(cp.FromUtf8("\xE2\x82\xAC\xE4\xB8\xAD"), "\x80?");  // euro sign, then no such char
}

TEST(CodePage, FoldsTheCodePagesOwnLetters) {
  const CodePage cp(1250);
  EXPECT_EQ(cp.UpperCase("\x9a\xe8x"), "\x8a\xc8X");
  EXPECT_TRUE(cp.SameText("\xe8rka", "\xc8RKA"));
  EXPECT_FALSE(cp.SameText("a", "b"));
}

TEST(CodePage, ReplacesIgnoringCaseWithoutSearchingInsertedText) {
  const CodePage cp(1250);
  // Each of the three matches becomes "aa", and the inserted text is not searched again.
  EXPECT_EQ(cp.ReplaceIgnoringCase("aAxa", "a", "aa"), "aaaaxaa");
  // Only the first two bytes fold to the pattern and are replaced. The last byte is copied
  // unchanged.
  EXPECT_EQ(cp.ReplaceIgnoringCase("\xe8\xe8\xc8", "\xc8\xc8", "-"), "-\xc8");
  // An empty pattern leaves the text as it is, and so does a pattern longer than the text.
  EXPECT_EQ(cp.ReplaceIgnoringCase("abc", "", "x"), "abc");
  EXPECT_EQ(cp.ReplaceIgnoringCase("ab", "abc", "x"), "ab");
  // The replacement contains the pattern, so searching inserted text would loop. The trailing
  // "sum" has no "(" and stays.
  EXPECT_EQ(cp.ReplaceIgnoringCase("xSum(a)+sUM(b)sum", "sum(", "~SUM("), "x~SUM(a)+~SUM(b)sum");
}

TEST(CodePage, FindsIgnoringCaseFromAPlace) {
  const CodePage cp(1250);
  EXPECT_EQ(cp.FindIgnoringCase("xx\xe8Rka", "\xc8rK"), 2u);
  EXPECT_EQ(cp.FindIgnoringCase("abAB", "ab", 1), 2u);
  // The only match starts at 1, before the start position 2, so nothing is found.
  EXPECT_EQ(cp.FindIgnoringCase("abc", "bc", 2), std::string::npos);
  EXPECT_EQ(cp.FindIgnoringCase("abc", "abc"), 0u);
  EXPECT_EQ(cp.FindIgnoringCase("ab", "abc"), std::string::npos);
  // Unlike std::string::find, an empty needle yields npos.
  EXPECT_EQ(cp.FindIgnoringCase("abc", ""), std::string::npos);
}

TEST(CodePage, RejectsUnknownCodePages) {
  EXPECT_THROW(CodePage(99999), std::invalid_argument);
}

}  // namespace
}  // namespace qr2fr
