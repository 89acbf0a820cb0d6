/*
 * Parses the readable component text into ComponentRecord trees by recursive descent over one
 * cursor. TextParser holds the position, the line count used in errors, and whether a leading
 * byte-order mark switched quoted text to UTF-8. ParseAll reads top-level objects, ParseObject
 * reads a header and then properties and child objects, and ParseValue picks a reader from the
 * first character. Strings go through StringBuilder, which uses the parser's one CodePageMap to
 * keep code-page bytes unless a character forces UTF-16. Every error throws EParseError carrying
 * the current line.
 */
#include "stream/component_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>

#include "base/codepage.h"
#include "base/text.h"
#include "stream/stored_format.h"

namespace qr2fr::stream {
namespace {

bool IsIdentStart(char c) {
  const auto u = static_cast<unsigned char>(c);
  // Any byte from 0x80 up counts as a letter, so code-page letters and UTF-8 bytes pass into names
  // without being checked.
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u >= 0x80;
}

bool IsIdentChar(char c) {
  return IsIdentStart(c) || (c >= '0' && c <= '9');
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Code points from 0x10000 become a surrogate pair: for 0x1F600, cp-0x10000 is 0xF600, giving
// 0xD800+0x3D = 0xD83D and 0xDC00+0x200 = 0xDE00.
void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

// Decodes one UTF-8 sequence starting at text[i]; returns false when malformed.
bool DecodeUtf8(std::string_view text, std::size_t& i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  // The lead byte sets the count of continuation bytes; bytes below 0x80, lone continuation bytes,
  // 0xC0, 0xC1 and 0xF5 up all give -1 and fail.
  const int extra = b0 >= 0xF0 && b0 < 0xF5   ? 3
                    : b0 >= 0xE0 && b0 < 0xF0 ? 2
                    : b0 >= 0xC2 && b0 < 0xE0 ? 1
                                              : -1;
  // Fails when the sequence would run past the end, so the continuation reads below stay in
  // bounds.
  if (extra < 0 || i + extra >= text.size()) return false;
  // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four.
  cp = b0 & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms (below the smallest value for that length), values past 0x10FFFF and
  // surrogate code points; i moves only on success.
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return false;
  i += extra + 1;
  return true;
}

// The reports' code page seen from Unicode: each byte's code point and the
// byte of each code point it has.
class CodePageMap {
 public:
  // Converts each single byte through ReportCodePage once. Bytes below 0x80 also end as 0xFFFD
  // here, because DecodeUtf8 accepts only multi-byte sequences; Byte and FromUnicode handle those
  // bytes by value instead.
  CodePageMap() {
    const CodePage& cp = ReportCodePage();
    for (int b = 0; b < 256; ++b) {
      const std::string utf8 = cp.ToUtf8(std::string(1, static_cast<char>(b)));
      std::size_t i = 0;
      char32_t u = 0xFFFD;
      if (!utf8.empty() && !DecodeUtf8(utf8, i, u)) u = 0xFFFD;
      toUnicode_[b] = u;
    }
    // Only bytes from 0x80 enter the reverse map; walking down from 255 lets the lowest byte win
    // when two bytes give the same code point.
    for (int b = 255; b >= 0x80; --b)
      if (toUnicode_[b] != 0xFFFD) fromUnicode_[toUnicode_[b]] = static_cast<char>(b);
  }

  char32_t ToUnicode(unsigned char b) const { return toUnicode_[b]; }
  // The byte for a code point, or false when the code page lacks it.
  bool FromUnicode(char32_t u, char& b) const {
    // Code points below 0x80 map to the same byte without a lookup, since the reverse table holds
    // only the upper half.
    if (u < 0x80) {
      b = static_cast<char>(u);
      return true;
    }
    const auto it = fromUnicode_.find(u);
    if (it == fromUnicode_.end()) return false;
    b = it->second;
    return true;
  }

 private:
  std::array<char32_t, 256> toUnicode_{};
  std::unordered_map<char32_t, char> fromUnicode_;
};

// A string value built from quoted runs and escapes, kept both as code-page
// bytes and as UTF-16 until it is known which of the two it needs.
class StringBuilder {
 public:
  // Holds a reference to the map, so the map must outlive the builder; the parser owns the map and
  // builders live only inside ParseString.
  explicit StringBuilder(const CodePageMap& map) : map_(map) {}

  // Both forms grow on every call, so Take can choose either without rereading the text; Byte
  // never makes the string wide.
  void Byte(unsigned char b) {
    bytes_ += static_cast<char>(b);
    // A byte the code page leaves undefined keeps its own value, as the
    // platform's conversion does.
    const char32_t u = map_.ToUnicode(b);
    AppendUtf16(wide_, u == 0xFFFD ? char32_t{b} : u);
  }
  void CodePoint(char32_t u) {
    // '?' is the byte appended when the code page lacks the character; narrow_ is cleared then, so
    // Take returns the wide form and those bytes are dropped.
    char b = '?';
    if (u >= 0xD800 && u < 0xE000) {
      // A half of a surrogate pair, as written for characters beyond the
      // basic plane: only a wide string can hold it.
      narrow_ = false;
      wide_ += static_cast<char16_t>(u);
      bytes_ += '?';
      return;
    }
    if (!map_.FromUnicode(u, b)) narrow_ = false;
    bytes_ += b;
    AppendUtf16(wide_, u);
  }

  Value Take() {
    Value v;
    // A string stays narrow only if every character came as a byte or mapped into the code page;
    // 300 narrow bytes give LString, 255 still give String.
    if (!narrow_) {
      v.type = ValueType::WString;
      v.wide = std::move(wide_);
    } else {
      v.type = bytes_.size() > 255 ? ValueType::LString : ValueType::String;
      v.bytes = std::move(bytes_);
    }
    return v;
  }

 private:
  const CodePageMap& map_;
  std::string bytes_;
  std::u16string wide_;
  bool narrow_ = true;
};

bool IsIntegerType(ValueType t) {
  return t == ValueType::Int8 || t == ValueType::Int16 || t == ValueType::Int32 ||
         t == ValueType::Int64;
}

Value IntegerValue(std::int64_t n) {
  Value v;
  v.integer = n;
  // Picks the smallest integer type that holds n: 100 is Int8, 200 Int16, 40000 Int32, 3000000000
  // Int64.
  if (n >= -128 && n <= 127)
    v.type = ValueType::Int8;
  else if (n >= -32768 && n <= 32767)
    v.type = ValueType::Int16;
  else if (n >= std::numeric_limits<std::int32_t>::min() &&
           n <= std::numeric_limits<std::int32_t>::max())
    v.type = ValueType::Int32;
  else
    v.type = ValueType::Int64;
  return v;
}

Value RealValue(ValueType type, double real) {
  Value v;
  v.type = type;
  v.real = real;
  return v;
}

// The decimal text read straight into the 10-byte extended format, where the
// compiler's long double is that format: going through a double would lose
// the last bits of values such as 105.833333333333.
void AttachExactExtended(Value& v, std::string_view token) {
  // Only when long double has a 64-bit mantissa and the extended exponent range; elsewhere the
  // value keeps just its double and extendedBytes stays empty.
  if constexpr (std::numeric_limits<long double>::digits == 64 &&
                std::numeric_limits<long double>::max_exponent == 16384) {
    long double x = 0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), x);
    // A token from_chars cannot read whole leaves the value as already parsed into a double.
    if (ec != std::errc() || end != token.data() + token.size()) return;
    std::array<unsigned char, 10> raw{};
    // The first ten bytes of the long double are its extended-format bytes; v.real is re-derived
    // from x so both forms agree.
    std::memcpy(raw.data(), &x, raw.size());
    v.extendedBytes = raw;
    v.real = static_cast<double>(x);
  }
}

class TextParser {
 public:
  // A leading UTF-8 byte-order mark is dropped and makes non-ASCII bytes inside quotes decode as
  // UTF-8 instead of code-page bytes.
  explicit TextParser(std::string_view text) : text_(text) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") {
      text_.remove_prefix(3);
      utf8_ = true;
    }
  }

  // Top-level objects may follow each other separated only by blanks; an empty or all-blank text
  // fails, so callers always get at least one record.
  std::vector<ComponentRecord> ParseAll() {
    std::vector<ComponentRecord> objects;
    SkipBlanks();
    while (!AtEnd()) {
      objects.push_back(ParseObject(0));
      SkipBlanks();
    }
    if (objects.empty()) Fail("no object in the text");
    return objects;
  }

 private:
  bool AtEnd() const { return pos_ >= text_.size(); }
  // Past the end Peek gives '\0', so checks that must tell a real NUL from the end also test
  // AtEnd.
  char Peek(std::size_t ahead = 0) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }

  void Advance() {
    const char c = text_[pos_++];
    // A CR followed by LF is not counted, the LF counts instead, so CRLF, lone LF and lone CR each
    // add exactly one line.
    if (c == '\n' || (c == '\r' && Peek() != '\n')) ++line_;
  }

  // Spaces and control bytes are blanks, except NUL, which stops skipping so it is reported as
  // character #0 rather than ignored.
  void SkipBlanks() {
    while (!AtEnd() && static_cast<unsigned char>(Peek()) <= ' ' && Peek() != '\0') Advance();
  }

  [[noreturn]] void Fail(const std::string& message) const { throw EParseError(line_, message); }

  std::string Describe() const {
    if (AtEnd()) return "end of text";
    const char c = Peek();
    if (static_cast<unsigned char>(c) < ' ')
      return "character #" + std::to_string(static_cast<unsigned char>(c));
    return "'" + std::string(1, c) + "'";
  }

  void Expect(char c) {
    SkipBlanks();
    if (Peek() != c || AtEnd())
      Fail("expected '" + std::string(1, c) + "' but found " + Describe());
    Advance();
  }

  // Depth grows by one per nested object and per nested value level, so the recursion stops with a
  // message past kMaxNesting.
  void CheckDepth(int depth) const {
    if (depth > kMaxNesting) Fail("nesting deeper than " + std::to_string(kMaxNesting) + " levels");
  }

  // An identifier, with dotted parts when allowed (Font.Name, Module.qData).
  std::string Ident(bool dotted, const char* what) {
    SkipBlanks();
    if (AtEnd() || !IsIdentStart(Peek()))
      Fail(std::string("expected ") + what + " but found " + Describe());
    const std::size_t start = pos_;
    while (!AtEnd()) {
      // A dot is taken only when an identifier start follows it, so Font.Name is one word while a
      // trailing dot ends the word.
      if (IsIdentChar(Peek())) {
        Advance();
      } else if (dotted && Peek() == '.' && IsIdentStart(Peek(1))) {
        Advance();
      } else {
        break;
      }
    }
    return std::string(text_.substr(start, pos_ - start));
  }

  static bool IsObjectKeyword(std::string_view word) {
    return SameTextAscii(word, "object") || SameTextAscii(word, "inherited") ||
           SameTextAscii(word, "inline");
  }

  ComponentRecord ParseObject(int depth) {
    CheckDepth(depth);
    ComponentRecord record;
    // The keyword is matched ignoring ASCII case; 'inherited' and 'inline' set the matching prefix
    // flag.
    const std::string keyword = Ident(false, "'object'");
    if (SameTextAscii(keyword, "inherited"))
      record.flags |= component_prefix::kInherited;
    else if (SameTextAscii(keyword, "inline"))
      record.flags |= component_prefix::kInline;
    else if (!SameTextAscii(keyword, "object"))
      Fail("expected 'object', 'inherited' or 'inline' but found '" + keyword + "'");

    // The first word is the name only if a colon follows; 'object TClass' gives an unnamed record
    // of that class.
    std::string first = Ident(true, "a component name");
    SkipBlanks();
    if (Peek() == ':' && !AtEnd()) {
      Advance();
      record.name = std::move(first);
      record.className = Ident(true, "a class name");
    } else {
      record.className = std::move(first);
    }
    SkipBlanks();
    // An optional [N] gives the child position; a negative value passes through ParseSignedNumber,
    // but a real such as 1.5 is refused.
    if (Peek() == '[' && !AtEnd()) {
      Advance();
      SkipBlanks();
      const Value position = ParseSignedNumber();
      if (!IsIntegerType(position.type)) Fail("a child position must be an integer");
      record.flags |= component_prefix::kChildPosition;
      record.childPosition = position.integer;
      Expect(']');
    }

    for (;;) {
      SkipBlanks();
      if (AtEnd()) Fail("missing 'end' of object '" + record.name + "'");
      // Position and line are saved so that, when the word is an object keyword, the cursor goes
      // back and the nested ParseObject reads the keyword itself.
      const std::size_t savedPos = pos_;
      const std::size_t savedLine = line_;
      const std::string word = Ident(true, "a property name, an object or 'end'");
      // Properties and children may interleave, each keeping its own order in its own list; no
      // property can be named end, object, inherited or inline.
      if (SameTextAscii(word, "end")) break;
      if (IsObjectKeyword(word)) {
        pos_ = savedPos;
        line_ = savedLine;
        record.children.push_back(ParseObject(depth + 1));
        continue;
      }
      Expect('=');
      record.properties.push_back(Property{word, ParseValue(depth + 1)});
    }
    return record;
  }

  Value ParseValue(int depth) {
    CheckDepth(depth);
    SkipBlanks();
    if (AtEnd()) Fail("expected a value but found end of text");
    const char c = Peek();
    // The first character picks the reader: a quote or '#' starts a string, a digit or '$' a
    // number, and '[', '(', '<' and '{' a set, list, collection and binary value.
    if (c == '\'' || c == '#') return ParseString();
    if (IsDigit(c) || c == '$') return ParseNumber();
    if (c == '-') return ParseSignedNumber();
    if (c == '[') return ParseSet();
    if (c == '(') return ParseList(depth);
    if (c == '<') return ParseCollection(depth);
    if (c == '{') return ParseBinary();
    // True, False and nil in any ASCII case become their own types; any other word, dots included,
    // is kept as an identifier value.
    if (IsIdentStart(c)) {
      std::string word = Ident(true, "a value");
      Value v;
      if (SameTextAscii(word, "True")) {
        v.type = ValueType::True;
      } else if (SameTextAscii(word, "False")) {
        v.type = ValueType::False;
      } else if (SameTextAscii(word, "nil")) {
        v.type = ValueType::Nil;
      } else {
        v.type = ValueType::Ident;
        v.bytes = std::move(word);
      }
      return v;
    }
    Fail("expected a value but found " + Describe());
  }

  Value ParseSignedNumber() {
    SkipBlanks();
    // Blanks are allowed between '-' and the number, so '- 5' reads as -5.
    if (Peek() != '-' || AtEnd()) return ParseNumber();
    Advance();
    SkipBlanks();
    if (!IsDigit(Peek()) && Peek() != '$') Fail("expected a number after '-'");
    return Negate(ParseNumber());
  }

  Value Negate(Value v) {
    if (IsIntegerType(v.type)) {
      // A decimal cannot reach this value, since from_chars refuses it, but -$8000000000000000
      // does and fails here.
      if (v.integer == std::numeric_limits<std::int64_t>::min()) Fail("integer out of range");
      return IntegerValue(-v.integer);
    }
    if (v.type == ValueType::Currency) {
      v.integer = -v.integer;
      return v;
    }
    v.real = -v.real;
    // Flips the top bit of the last byte, where the extended format keeps its sign, so the exact
    // bytes stay in step with the negated real.
    if (v.extendedBytes) (*v.extendedBytes)[9] ^= 0x80;
    return v;
  }

  Value ParseNumber() {
    if (Peek() == '$') {
      Advance();
      // Up to 16 hex digits, four bits each; the cast to signed makes $FFFFFFFFFFFFFFFF equal -1,
      // and so Int8.
      std::uint64_t n = 0;
      int digits = 0;
      while (!AtEnd() && HexDigit(Peek()) >= 0) {
        if (++digits > 16) Fail("hexadecimal number out of range");
        n = (n << 4) | static_cast<std::uint64_t>(HexDigit(Peek()));
        Advance();
      }
      if (digits == 0) Fail("expected hexadecimal digits after '$'");
      // A letter or digit glued to the number, as in $1G, is an error rather than the start of the
      // next token.
      if (!AtEnd() && IsIdentChar(Peek())) Fail("malformed number");
      return IntegerValue(static_cast<std::int64_t>(n));
    }
    const std::size_t start = pos_;
    bool real = false;
    while (IsDigit(Peek())) Advance();
    // A dot counts only with a digit after it and an exponent only with a digit after its optional
    // sign, so in '1e' the 'e' is left and then fails as a malformed number.
    if (Peek() == '.' && IsDigit(Peek(1))) {
      real = true;
      Advance();
      while (IsDigit(Peek())) Advance();
    }
    if ((Peek() == 'e' || Peek() == 'E') &&
        (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
      real = true;
      Advance();
      if (Peek() == '+' || Peek() == '-') Advance();
      while (IsDigit(Peek())) Advance();
    }
    const std::string_view token = text_.substr(start, pos_ - start);
    if (token.empty()) Fail("expected a number but found " + Describe());
    if (!real) {
      if (!AtEnd() && IsIdentChar(Peek())) Fail("malformed number");
      std::int64_t n = 0;
      const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), n);
      // Decimal integers beyond the int64 range fail here.
      if (ec != std::errc() || end != token.data() + token.size()) Fail("integer out of range");
      return IntegerValue(n);
    }
    double d = 0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), d);
    if (ec != std::errc() || end != token.data() + token.size() || !std::isfinite(d))
      Fail("number out of range");
    // Suffixes the platform writes after other real types.
    ValueType type = ValueType::Extended;
    const char s = Peek();
    // A suffix is one letter not followed by another identifier character: 1.5s is Single, 1.5c
    // Currency, 1.5d Date, 1.5f or no suffix Extended, while 1.5x or 1.5sx fails.
    if (!AtEnd() && IsIdentStart(s) && !IsIdentChar(Peek(1))) {
      switch (s) {
        case 's':
        case 'S':
          type = ValueType::Single;
          break;
        case 'c':
        case 'C':
          type = ValueType::Currency;
          break;
        case 'd':
        case 'D':
          type = ValueType::Date;
          break;
        case 'f':
        case 'F':
          type = ValueType::Extended;
          break;
        default:
          Fail("malformed number");
      }
      Advance();
    } else if (!AtEnd() && IsIdentChar(s)) {
      Fail("malformed number");
    }
    if (type == ValueType::Currency) {
      // Currency is held as a count of ten-thousandths: 1.2345c becomes 12345; the bound keeps the
      // cast within int64.
      const double scaled = std::round(d * 10000.0);
      if (!(std::fabs(scaled) < 9.2e18)) Fail("currency out of range");
      Value v;
      v.type = ValueType::Currency;
      v.integer = static_cast<std::int64_t>(scaled);
      return v;
    }
    Value v = RealValue(type, d);
    // Only Extended gets exact bytes; Single and Date keep just the double.
    if (type == ValueType::Extended) AttachExactExtended(v, token);
    return v;
  }

  // Quoted runs and #N escapes, and further parts joined with '+'.
  Value ParseString() {
    // Adjacent runs such as 'P'#225'gina' are read by one StringPart call; every part, including
    // those after '+' across blanks and line ends, goes into the same builder.
    StringBuilder builder(map_);
    for (;;) {
      StringPart(builder);
      SkipBlanks();
      if (Peek() != '+' || AtEnd()) break;
      Advance();
      SkipBlanks();
      if (Peek() != '\'' && Peek() != '#')
        Fail("expected a string after '+' but found " + Describe());
    }
    return builder.Take();
  }

  // Returns at the first character that is neither a quote nor '#', leaving blanks and '+' to
  // ParseString.
  void StringPart(StringBuilder& builder) {
    for (;;) {
      if (AtEnd()) return;
      if (Peek() == '#') {
        Advance();
        Escape(builder);
      } else if (Peek() == '\'') {
        Advance();
        for (;;) {
          // A quoted run must close on its own line, and a NUL byte inside it is refused.
          if (AtEnd() || Peek() == '\n' || Peek() == '\r') Fail("unterminated string");
          if (Peek() == '\0') Fail("character #0 in a string");
          const char c = Peek();
          if (c == '\'') {
            // A doubled quote is one literal quote and the run goes on; a single quote closes the
            // run.
            if (Peek(1) == '\'') {
              Advance();
              Advance();
              builder.Byte('\'');
              continue;
            }
            Advance();
            break;
          }
          // DecodeUtf8 moves pos_ itself, bypassing Advance; line counting is unaffected because
          // bytes from 0x80 are never line ends.
          if (utf8_ && static_cast<unsigned char>(c) >= 0x80) {
            char32_t u = 0;
            if (!DecodeUtf8(text_, pos_, u)) Fail("invalid UTF-8 in a string");
            builder.CodePoint(u);
          } else {
            Advance();
            builder.Byte(static_cast<unsigned char>(c));
          }
        }
      } else {
        return;
      }
    }
  }

  // #N is a code point in decimal or, after '$', hexadecimal; #225 goes to CodePoint(225), mapped
  // to the code page or making the string wide.
  void Escape(StringBuilder& builder) {
    std::uint32_t n = 0;
    int digits = 0;
    if (Peek() == '$') {
      Advance();
      while (!AtEnd() && HexDigit(Peek()) >= 0) {
        n = n * 16 + static_cast<std::uint32_t>(HexDigit(Peek()));
        if (n > 0x10FFFF) Fail("character code out of range");
        ++digits;
        Advance();
      }
    } else {
      while (IsDigit(Peek())) {
        n = n * 10 + static_cast<std::uint32_t>(Peek() - '0');
        // Checking after each digit keeps n small enough that the next multiplication cannot
        // overflow uint32.
        if (n > 0x10FFFF) Fail("character code out of range");
        ++digits;
        Advance();
      }
    }
    // A '#' with no digits, or '#$' alone, fails.
    if (digits == 0) Fail("expected a character code after '#'");
    builder.CodePoint(n);
  }

  // Elements are plain identifiers separated by commas; [] is empty, and a trailing comma fails
  // because Ident then finds ']'.
  Value ParseSet() {
    Expect('[');
    Value v;
    v.type = ValueType::Set;
    SkipBlanks();
    if (Peek() == ']' && !AtEnd()) {
      Advance();
      return v;
    }
    for (;;) {
      v.names.push_back(Ident(false, "a set element"));
      SkipBlanks();
      if (Peek() == ']' && !AtEnd()) {
        Advance();
        return v;
      }
      Expect(',');
    }
  }

  // Items follow each other separated only by blanks, without commas, until ')'.
  Value ParseList(int depth) {
    Expect('(');
    Value v;
    v.type = ValueType::List;
    for (;;) {
      SkipBlanks();
      if (Peek() == ')' && !AtEnd()) {
        Advance();
        return v;
      }
      v.items.push_back(ParseValue(depth + 1));
    }
  }

  // Each entry is 'item', an optional [N] order, then properties until 'end'; '>' closes the
  // collection and '<>' is empty.
  Value ParseCollection(int depth) {
    Expect('<');
    Value v;
    v.type = ValueType::Collection;
    for (;;) {
      SkipBlanks();
      if (Peek() == '>' && !AtEnd()) {
        Advance();
        return v;
      }
      const std::string word = Ident(false, "'item'");
      if (!SameTextAscii(word, "item")) Fail("expected 'item' but found '" + word + "'");
      CollectionItem item;
      SkipBlanks();
      if (Peek() == '[' && !AtEnd()) {
        Advance();
        SkipBlanks();
        Value order = ParseSignedNumber();
        if (!IsIntegerType(order.type)) Fail("an item order must be an integer");
        item.order = std::move(order);
        Expect(']');
      }
      for (;;) {
        const std::string name = Ident(true, "a property name or 'end'");
        if (SameTextAscii(name, "end")) break;
        Expect('=');
        item.properties.push_back(Property{name, ParseValue(depth + 1)});
      }
      v.collection.push_back(std::move(item));
    }
  }

  // Two hex digits per byte; blanks may sit between pairs but not inside one. A lone last digit
  // meets '}' or the end as its partner and fails as an odd count.
  Value ParseBinary() {
    Expect('{');
    Value v;
    v.type = ValueType::Binary;
    for (;;) {
      SkipBlanks();
      if (AtEnd()) Fail("unterminated binary value");
      if (Peek() == '}') {
        Advance();
        return v;
      }
      const int hi = HexDigit(Peek());
      const int lo = HexDigit(Peek(1));
      if (hi < 0) Fail("expected hexadecimal digits but found " + Describe());
      if (lo < 0) Fail("odd number of hexadecimal digits");
      v.bytes += static_cast<char>(hi * 16 + lo);
      Advance();
      Advance();
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  bool utf8_ = false;
  // Built with each parser, so the code page is read once per parse and shared by every string.
  CodePageMap map_;
};

}  // namespace

// what() carries "Line N: " before the message, while Line() gives N alone.
EParseError::EParseError(std::size_t line, const std::string& message)
    : std::runtime_error("Line " + std::to_string(line) + ": " + message), line_(line) {}

std::vector<ComponentRecord> ParseComponentTexts(std::string_view text) {
  return TextParser(text).ParseAll();
}

ComponentRecord ParseComponentText(std::string_view text) {
  // ParseAll fails rather than return no objects, so front() always exists; any further objects
  // are still parsed and checked.
  return std::move(ParseComponentTexts(text).front());
}

}  // namespace qr2fr::stream
