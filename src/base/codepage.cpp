/*
 * Builds a 256-entry table to Unicode for one numbered single-byte code page through iconv, plus
 * upper- and lower-case byte tables derived through a C.UTF-8 locale. These tables convert text to
 * and from UTF-8 and UTF-16, and compare, find and replace text ignoring case. One process-wide
 * CodePage, starting at 1250, serves reports. SetReportCodePage replaces it, and a
 * ProcessStateReset puts 1250 back.
 */
#include "base/codepage.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <memory>
#include <stdexcept>
#include <unordered_map>

#include "base/process_state.h"

namespace qr2fr {
namespace {

// Encodes one code point as 1 to 4 bytes; example: U+00E9 is below 0x800 and gives 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 sequence; returns U+FFFD for anything malformed.
char32_t NextUtf8(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i++]);
  if (b0 < 0x80) return b0;
  // The lead byte fixes the number of continuation bytes; leads 0x80 to 0xC1 and 0xF8 upward are
  // rejected.
  int extra = b0 >= 0xF0 && b0 < 0xF8 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC2 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  // 0x3F >> extra keeps the lead byte's payload bits: 5 for two-byte, 4 for three-byte, 3 for
  // four-byte sequences.
  char32_t cp = b0 & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // A truncated sequence or a non-continuation byte yields U+FFFD; that byte is not consumed, so
    // it is decoded next on its own.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

struct LocaleHolder {
  locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  ~LocaleHolder() {
    if (loc) freelocale(loc);
  }
};

}  // namespace

CodePage::CodePage(int number) : number_(number) {
  const std::string name = "CP" + std::to_string(number);
  iconv_t cd = iconv_open("UTF-32LE", name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1))
    throw std::invalid_argument("Unknown code page " + std::to_string(number));
  for (int b = 0; b < 256; ++b) {
    char in = static_cast<char>(b);
    char32_t out = 0;
    char* inp = &in;
    auto* outp = reinterpret_cast<char*>(&out);
    std::size_t inLeft = 1, outLeft = sizeof out;
    // Resets the converter's shift state so each byte is decoded alone.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    toUnicode_[b] = iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1)
                        ? char32_t{0xFFFD}
                        : out;
  }
  iconv_close(cd);

  std::unordered_map<char32_t, unsigned char> fromUnicode;
  // Walking down from 255 makes the lowest byte win when two bytes map to the same code point.
  for (int b = 255; b >= 0; --b) fromUnicode[toUnicode_[b]] = static_cast<unsigned char>(b);
  // One C.UTF-8 locale is made on first construction and shared; if newlocale fails, loc is null
  // and every byte stays its own upper and lower case.
  static const LocaleHolder utf8;
  for (int b = 0; b < 256; ++b) {
    upper_[b] = lower_[b] = static_cast<char>(b);
    if (!utf8.loc || toUnicode_[b] == 0xFFFD) continue;
    const auto up = static_cast<char32_t>(towupper_l(static_cast<wint_t>(toUnicode_[b]), utf8.loc));
    const auto lo = static_cast<char32_t>(towlower_l(static_cast<wint_t>(toUnicode_[b]), utf8.loc));
    // A case partner that has no byte in this code page leaves the byte unchanged.
    if (auto it = fromUnicode.find(up); it != fromUnicode.end())
      upper_[b] = static_cast<char>(it->second);
    if (auto it = fromUnicode.find(lo); it != fromUnicode.end())
      lower_[b] = static_cast<char>(it->second);
  }
}

std::string CodePage::ToUtf8(std::string_view text) const {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendUtf8(out, toUnicode_[static_cast<unsigned char>(c)]);
  return out;
}

std::string CodePage::FromUtf8(std::string_view utf8) const {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t cp = NextUtf8(utf8, i);
    char mapped = '?';
    // ASCII passes straight through; other code points search bytes 128 to 255 in order, and one
    // with no byte becomes '?'.
    if (cp < 0x80) {
      mapped = static_cast<char>(cp);
    } else {
      for (int b = 128; b < 256; ++b)
        if (toUnicode_[b] == cp) {
          mapped = static_cast<char>(b);
          break;
        }
    }
    out += mapped;
  }
  return out;
}

std::string CodePage::FromUtf16(std::u16string_view text) const {
  std::string utf8;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    // A high surrogate followed by a low one joins into one code point; example: D83D DE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      // A lone surrogate of either kind becomes U+FFFD.
      cp = 0xFFFD;
    }
    AppendUtf8(utf8, cp);
  }
  // Going through UTF-8 reuses the FromUtf8 mapping, so characters the page lacks become '?'.
  return FromUtf8(utf8);
}

std::string CodePage::UpperCase(std::string_view text) const {
  std::string out(text);
  for (char& c : out) c = Upper(c);
  return out;
}

bool CodePage::SameText(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

std::size_t CodePage::FindIgnoringCase(std::string_view text, std::string_view find,
                                       std::size_t from) const {
  // An empty find returns npos, which lets ReplaceIgnoringCase stop at once instead of looping;
  // the size check also keeps the loop bound from wrapping.
  if (find.empty() || find.size() > text.size()) return std::string_view::npos;
  const char first = Upper(find.front());
  for (std::size_t i = from; i <= text.size() - find.size(); ++i)
    if (Upper(text[i]) == first && SameText(text.substr(i, find.size()), find)) return i;
  return std::string_view::npos;
}

std::string CodePage::ReplaceIgnoringCase(std::string_view text, std::string_view find,
                                          std::string_view by) const {
  std::string out;
  std::size_t start = 0;
  // Matches do not overlap, because the search resumes after each match; example: replacing "aa"
  // in "aaa" with "b" gives "ba".
  for (std::size_t at = FindIgnoringCase(text, find, 0); at != std::string_view::npos;
       at = FindIgnoringCase(text, find, start)) {
    out.append(text.substr(start, at - start)).append(by);
    start = at + find.size();
  }
  out.append(text.substr(start));
  return out;
}

namespace {
std::unique_ptr<CodePage>& CurrentCodePage() {
  static std::unique_ptr<CodePage> current = std::make_unique<CodePage>(1250);
  return current;
}
}  // namespace

const CodePage& ReportCodePage() {
  return *CurrentCodePage();
}

void SetReportCodePage(int number) {
  CurrentCodePage() = std::make_unique<CodePage>(number);
}

namespace {
// The lambda given to ProcessStateReset puts page 1250 back, rebuilding the tables only when
// another page is current.
const ProcessStateReset resetCodePage([] {
  if (ReportCodePage().Number() != 1250) SetReportCodePage(1250);
});
}  // namespace

}  // namespace qr2fr
