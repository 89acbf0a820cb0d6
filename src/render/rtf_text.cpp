#include "render/rtf_text.h"

#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/codepage.h"

namespace qr2fr::render {
namespace {

// Nesting deeper than this is not text anyone wrote by hand; stop descending.
constexpr std::size_t kMaxDepth = 256;

// Destinations whose contents are not body text; the group is marked skipped, and groups nested in
// it copy the flag, so all of their contents are dropped.
bool IsSkippedDestination(std::string_view word) {
  static const std::set<std::string_view> kSkipped = {"fonttbl",    "colortbl",
                                                      "stylesheet", "info",
                                                      "pict",       "object",
                                                      "header",     "footer",
                                                      "headerl",    "headerr",
                                                      "footerl",    "footerr",
                                                      "listtable",  "listoverridetable",
                                                      "rsidtbl",    "themedata",
                                                      "datastore",  "latentstyles",
                                                      "generator",  "xmlnstbl",
                                                      "fldinst",    "filetbl",
                                                      "revtbl"};
  return kSkipped.count(word) != 0;
}

// Encodes in one to four bytes by range, for example U+2014 gives E2 80 94.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

class RtfReader {
 public:
  explicit RtfReader(std::string_view rtf) : rtf_(rtf) {}

  std::string Read() {
    groups_.push_back({false, 1});
    while (pos_ < rtf_.size()) {
      const char c = rtf_[pos_++];
      if (c == '{') {
        // At the nesting limit reading stops altogether and the text gathered so far is returned.
        if (groups_.size() >= kMaxDepth) break;
        groups_.push_back(groups_.back());
      } else if (c == '}') {
        // Unbalanced closing braces are ignored; the base group is never popped, so groups_.back()
        // always exists.
        if (groups_.size() > 1) groups_.pop_back();
      } else if (c == '\\') {
        ControlWord();
      } else if (c == '\r' || c == '\n') {
        continue;
      } else if (skipFallback_ > 0) {
        --skipFallback_;
      } else {
        Byte(c);
      }
    }
    Flush();
    while (!text_.empty() && text_.back() == '\n') text_.pop_back();
    return text_;
  }

 private:
  struct Group {
    bool skip;
    int unicodeSkip;
  };

  void Byte(char c) {
    // Bytes in skipped groups are dropped; the rest wait in pending_ so that multibyte sequences
    // are converted as a whole.
    if (!groups_.back().skip) pending_ += c;
  }
  void Text(std::string_view utf8) {
    if (groups_.back().skip) return;
    // Converts the waiting bytes first, so the text keeps the order it had in the source.
    Flush();
    text_ += utf8;
  }
  void Flush() {
    if (pending_.empty()) return;
    // The \ansicpg code page applies once it has been set and built; until then the report's code
    // page is used.
    text_ += codePage_ ? codePage_->ToUtf8(pending_) : ReportCodePage().ToUtf8(pending_);
    pending_.clear();
  }

  // A non-letter after the backslash is a control symbol. Otherwise the word's letters are read,
  // then an optional minus and digits, and then one space, which only delimits and is consumed.
  void ControlWord() {
    if (pos_ >= rtf_.size()) return;
    const char c = rtf_[pos_];
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++pos_;
      ControlSymbol(c);
      return;
    }
    const std::size_t start = pos_;
    while (pos_ < rtf_.size() && std::isalpha(static_cast<unsigned char>(rtf_[pos_]))) ++pos_;
    const std::string_view word = rtf_.substr(start, pos_ - start);
    std::optional<long> param;
    bool negative = false;
    if (pos_ < rtf_.size() && rtf_[pos_] == '-') {
      negative = true;
      ++pos_;
    }
    long value = 0;
    std::size_t digits = 0;
    while (pos_ < rtf_.size() && std::isdigit(static_cast<unsigned char>(rtf_[pos_]))) {
      if (digits++ < 9) value = value * 10 + (rtf_[pos_] - '0');
      ++pos_;
    }
    if (digits) param = negative ? -value : value;
    if (pos_ < rtf_.size() && rtf_[pos_] == ' ') ++pos_;
    Word(word, param);
  }

  void ControlSymbol(char c) {
    // Escaped braces and backslashes are literal characters that also count as fallback; \~
    // becomes a plain space, and \* marks the current group as ignorable.
    switch (c) {
      case '\\':
      case '{':
      case '}':
        if (skipFallback_ > 0) {
          --skipFallback_;
        } else {
          Byte(c);
        }
        return;
      case '~':
        Byte(' ');
        return;
      case '*':
        groups_.back().skip = true;
        return;
      case '\'': {
        // A \' cut off at the end of the input ends reading.
        if (pos_ + 2 > rtf_.size()) {
          pos_ = rtf_.size();
          return;
        }
        const std::string hex(rtf_.substr(pos_, 2));
        pos_ += 2;
        if (!std::isxdigit(static_cast<unsigned char>(hex[0])) ||
            !std::isxdigit(static_cast<unsigned char>(hex[1])))
          return;
        if (skipFallback_ > 0) {
          --skipFallback_;
          return;
        }
        // Two hex digits give one raw byte, for example \'e9 gives 0xE9, which the code page
        // converts later.
        Byte(static_cast<char>(std::stoi(hex, nullptr, 16)));
        return;
      }
      // A backslash before a line break counts as \par.
      case '\r':
      case '\n':
        Text("\n");
        return;
      default:
        return;
    }
  }

  void Word(std::string_view word, std::optional<long> param) {
    if (IsSkippedDestination(word)) {
      groups_.back().skip = true;
    } else if (word == "par" || word == "line" || word == "sect" || word == "row") {
      Text("\n");
    } else if (word == "tab" || word == "cell") {
      Text("\t");
    } else if (word == "ansicpg" && param) {
      // Bytes already waiting are converted under the old code page first; if building the new
      // code page throws, the report's code page is used again.
      try {
        Flush();
        codePage_.emplace(static_cast<int>(*param));
      } catch (const std::exception&) {
        codePage_.reset();
      }
    } else if (word == "uc" && param) {
      groups_.back().unicodeSkip = static_cast<int>(*param < 0 ? 0 : *param);
    } else if (word == "u" && param) {
      long code = *param;
      if (code < 0) code += 65536;
      std::string utf8;
      AppendUtf8(utf8, static_cast<char32_t>(code));
      Text(utf8);
      skipFallback_ = groups_.back().unicodeSkip;
      // Returns before the reset below, so the fallback count just set still applies to the
      // following characters.
      return;
    } else if (word == "emdash") {
      Text("\u2014");
    } else if (word == "endash") {
      Text("\u2013");
    } else if (word == "bullet") {
      Text("\u2022");
    }
    // Any other control word ends a pending fallback run.
    skipFallback_ = 0;
  }

  std::string_view rtf_;
  std::size_t pos_ = 0;
  std::vector<Group> groups_;
  std::string pending_;
  std::string text_;
  int skipFallback_ = 0;
  std::optional<CodePage> codePage_;
};

}  // namespace

std::string RtfToPlainText(std::string_view rtf) {
  std::size_t start = 0;
  while (start < rtf.size() && std::isspace(static_cast<unsigned char>(rtf[start]))) ++start;
  // Text without the header is treated as plain text in the report's code page.
  if (rtf.substr(start, 5) != "{\\rtf") return ReportCodePage().ToUtf8(rtf);
  return RtfReader(rtf.substr(start)).Read();
}

}  // namespace qr2fr::render
