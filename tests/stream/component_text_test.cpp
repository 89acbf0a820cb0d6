/*
 * Tests the parser that turns component text into ComponentRecord trees. Dump renders a value
 * together with its exact stored type, and ParsePropertyValue wraps a value text as the single
 * property of an object, which together let tables state results compactly. Further tests cover
 * extended precision, long and wide strings, byte-order marks, object headers, line-numbered parse
 * errors, nesting limits, truncation and round trips through the binary form. The last tests run
 * external programs: an encoder whose output must match ours byte for byte or value by value, and
 * a sample generator whose stored reports are read back field by field. Both are skipped when the
 * program or its input is absent.
 */
#include "stream/component_text.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/codepage.h"
#include "stream/byte_stream.h"

namespace qr2fr::stream {
namespace {

// A readable, type-exact description of a value, for comparisons in tables.
std::string Dump(const Value& v);

// Renders each property as name=value; in order, so property order counts in comparisons.
std::string DumpProperties(const std::vector<Property>& properties) {
  std::string out;
  for (const Property& p : properties) out += p.name + "=" + Dump(p.value) + ";";
  return out;
}

// Shows bytes below 0x20 and from 0x7F up as \xHH, for example 0xE1 as \xE1, so code-page bytes
// and control characters stay unambiguous.
std::string Escaped(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

// Prefixes the type so that Int8:5 and Int16:5 differ. Reals print with 15 significant digits, so
// extended values that differ only beyond that print alike. LString shows only its length, and
// WString shows each 16-bit unit in hex.
std::string Dump(const Value& v) {
  char buf[64];
  switch (v.type) {
    case ValueType::Int8:
      return "Int8:" + std::to_string(v.integer);
    case ValueType::Int16:
      return "Int16:" + std::to_string(v.integer);
    case ValueType::Int32:
      return "Int32:" + std::to_string(v.integer);
    case ValueType::Int64:
      return "Int64:" + std::to_string(v.integer);
    case ValueType::Currency:
      return "Currency:" + std::to_string(v.integer);
    case ValueType::Extended:
    case ValueType::Single:
    case ValueType::Date:
      std::snprintf(buf, sizeof buf, "%.15g", v.real);
      return std::string(v.type == ValueType::Extended ? "Ext:"
                         : v.type == ValueType::Single ? "Single:"
                                                       : "Date:") +
             buf;
    case ValueType::String:
      return "Str:" + Escaped(v.bytes);
    case ValueType::LString:
      return "LStr:" + std::to_string(v.bytes.size());
    case ValueType::Ident:
      return "Ident:" + v.bytes;
    case ValueType::Binary:
      return "Bin:" + Escaped(v.bytes);
    case ValueType::True:
      return "True";
    case ValueType::False:
      return "False";
    case ValueType::Nil:
      return "Nil";
    case ValueType::WString: {
      std::string out = "WStr:";
      for (char16_t c : v.wide) {
        std::snprintf(buf, sizeof buf, "%04X.", static_cast<unsigned>(c));
        out += buf;
      }
      return out;
    }
    case ValueType::Set: {
      std::string out = "Set[";
      for (const auto& n : v.names) out += n + ",";
      return out + "]";
    }
    case ValueType::List: {
      std::string out = "List(";
      for (const auto& item : v.items) out += Dump(item) + " ";
      return out + ")";
    }
    case ValueType::Collection: {
      std::string out = "Coll<";
      for (const auto& item : v.collection)
        out += "item" + (item.order ? "[" + Dump(*item.order) + "]" : std::string()) + "{" +
               DumpProperties(item.properties) + "}";
      return out + ">";
    }
    // Other types, Null and Utf8String among them, show only their numeric type.
    default:
      return "type " + std::to_string(static_cast<int>(v.type));
  }
}

// One string per tree gives class, name, flags and optional position, then the properties and the
// children inside braces, so the order of children counts.
std::string DumpRecord(const ComponentRecord& r) {
  std::string out = r.className + " " + r.name + " flags " + std::to_string(r.flags);
  if (r.childPosition) out += " at " + std::to_string(*r.childPosition);
  out += " {" + DumpProperties(r.properties);
  for (const auto& child : r.children) out += DumpRecord(child);
  return out + "}";
}

// Wraps the text as property P of object A: TB. A count other than one property is flagged, and a
// default Value is returned when none parsed.
Value ParsePropertyValue(const std::string& valueText) {
  const ComponentRecord r = ParseComponentText("object A: TB\n  P = " + valueText + "\nend\n");
  EXPECT_EQ(r.properties.size(), 1u);
  return r.properties.empty() ? Value{} : r.properties[0].value;
}

struct ValueCase {
  const char* text;
  const char* expected;
};

class ValueForms : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueForms, ParseToTheStoredTypeAndValue) {
  EXPECT_EQ(Dump(ParsePropertyValue(GetParam().text)), GetParam().expected) << GetParam().text;
}

// 200 exceeds Int8's 127 and so needs Int16, and $FF is 255, so it is Int16 too. The minus may be
// separated from a hex number by blanks.
INSTANTIATE_TEST_SUITE_P(
    Integers, ValueForms,
    ::testing::Values(ValueCase{"5", "Int8:5"}, ValueCase{"-128", "Int8:-128"},
                      ValueCase{"200", "Int16:200"}, ValueCase{"-40000", "Int32:-40000"},
                      ValueCase{"5000000000", "Int64:5000000000"}, ValueCase{"$FF", "Int16:255"},
                      ValueCase{"$00FFFFFF", "Int32:16777215"}, ValueCase{"- $10", "Int8:-16"}));

// Reals become Extended unless suffixed: s for Single, d for Date, and c for Currency, which is
// scaled by 10000, so 1.25c is 12500. Dump's 15 digits turn 2.645833333333333000 into
// 2.64583333333333.
INSTANTIATE_TEST_SUITE_P(
    Reals, ValueForms,
    ::testing::Values(ValueCase{"105.833333333333", "Ext:105.833333333333"},
                      ValueCase{"2.645833333333333000", "Ext:2.64583333333333"},
                      ValueCase{"1.5E+003", "Ext:1500"}, ValueCase{"-0.25", "Ext:-0.25"},
                      ValueCase{"2e-2", "Ext:0.02"}, ValueCase{"2.5s", "Single:2.5"},
                      ValueCase{"1.25c", "Currency:12500"}, ValueCase{"3.5d", "Date:3.5"}));

// Doubled quotes escape a quote. #N gives a code point in decimal and #$N in hex, and adjacent
// pieces join without an operator or with '+' across lines. #128512, above 0xFFFF, is stored as
// the surrogate pair D83D DE00, the same as its two halves written out.
INSTANTIATE_TEST_SUITE_P(
    Strings, ValueForms,
    ::testing::Values(
        ValueCase{"'abc'", "Str:abc"}, ValueCase{"''", "Str:"}, ValueCase{"'It''s'", "Str:It's"},
        ValueCase{"'P'#225'gina'", "Str:P\\xE1gina"}, ValueCase{"#39#39", "Str:''"},
        ValueCase{"'a'#13#10'b'", "Str:a\\x0D\\x0Ab"}, ValueCase{"#$41'B'", "Str:AB"},
        // Code points the code page has become its bytes.
        ValueCase{"'Ra'#269'un'", "Str:Ra\\xE8un"}, ValueCase{"#8364", "Str:\\x80"},
        // Any character it lacks makes the whole string wide.
        ValueCase{"'A'#1044", "WStr:0041.0414."}, ValueCase{"#225#1044", "WStr:00E1.0414."},
        // #N names a code point even below 256: #186 is the
        // masculine ordinal, which code page 1250 lacks.
        ValueCase{"'N'#186", "WStr:004E.00BA."}, ValueCase{"#55357#56832", "WStr:D83D.DE00."},
        ValueCase{"#128512", "WStr:D83D.DE00."},
        ValueCase{"\n    'one ' +\n    'two'#13 +\n    #10'three'", "Str:one two\\x0D\\x0Athree"}));

// Dotted names stay one identifier, and True and false match regardless of case. List items are
// separated by blanks or new lines, and '+' still joins strings inside a list. Binary data is hex
// digit pairs of either case in braces, and a collection holds item ... end blocks, each with an
// optional [order].
INSTANTIATE_TEST_SUITE_P(
    Others, ValueForms,
    ::testing::Values(ValueCase{"clBlack", "Ident:clBlack"},
                      ValueCase{"MDEntregas.QListEntregasC", "Ident:MDEntregas.QListEntregasC"},
                      ValueCase{"True", "True"}, ValueCase{"false", "False"},
                      ValueCase{"nil", "Nil"}, ValueCase{"[]", "Set[]"},
                      ValueCase{"[fsBold, fsItalic]", "Set[fsBold,fsItalic,]"},
                      ValueCase{"()", "List()"},
                      ValueCase{"(\n  50.27\n  1899.5)", "List(Ext:50.27 Ext:1899.5 )"},
                      ValueCase{"('a' 'b' + 'c'\n  -3 x)", "List(Str:a Str:bc Int8:-3 Ident:x )"},
                      ValueCase{"{ 0a0B\n  FF }", "Bin:\\x0A\\x0B\\xFF"}, ValueCase{"{}", "Bin:"},
                      ValueCase{"<>", "Coll<>"},
                      ValueCase{"<\n  item\n    Caption = 'x'\n    Font.Style = [fsBold]\n  end\n"
                                "  item [3]\n    Width = 5\n  end>",
                                "Coll<item{Caption=Str:x;Font.Style=Set[fsBold,];}"
                                "item[Int8:3]{Width=Int8:5;}>"}));

// The parser keeps the full 10-byte extended encoding of the text, not only the double.
TEST(ComponentText, ExtendedValuesKeepTheirFullPrecision) {
  const Value v = ParsePropertyValue("105.833333333333");
  ASSERT_TRUE(v.extendedBytes.has_value());
  unsigned char raw[10];
  std::copy(v.extendedBytes->begin(), v.extendedBytes->end(), raw);
  EXPECT_DOUBLE_EQ(ExtendedToDouble(raw), 105.833333333333);
  // 1 / 3 has bits beyond a double's; negation flips only the sign.
  const Value third = ParsePropertyValue("0.333333333333333333333");
  const Value minus = ParsePropertyValue("-0.333333333333333333333");
  ASSERT_TRUE(third.extendedBytes && minus.extendedBytes);
  // A third has set bits in the mantissa's lowest byte, which a value rounded through a double
  // would leave zero.
  EXPECT_NE((*third.extendedBytes)[0], 0);
  // Byte 9 holds the sign bit beside the exponent's top bits, so negation changes only 0x80 there.
  EXPECT_EQ((*minus.extendedBytes)[9], (*third.extendedBytes)[9] | 0x80);
}

TEST(ComponentText, StringsOverShortLengthBecomeLongStrings) {
  // After joining, 200 + 56 gives 256 bytes, one more than a one-byte length holds.
  const std::string text = "'" + std::string(200, 'a') + "' +\n '" + std::string(56, 'b') + "'";
  const Value v = ParsePropertyValue(text);
  EXPECT_EQ(v.type, ValueType::LString);
  EXPECT_EQ(v.bytes.size(), 256u);
  EXPECT_EQ(ParsePropertyValue("'" + std::string(255, 'a') + "'").type, ValueType::String);
}

// After the byte-order mark the quoted text is UTF-8. C4 8C is U+010C, which the report code page
// has as byte C8, so P stays a code-page string. D8 B9 is U+0639, which the code page lacks, so Q
// becomes wide.
TEST(ComponentText, Utf8TextWithByteOrderMarkIsReadAsUnicode) {
  const ComponentRecord r = ParseComponentText(
      "\xEF\xBB\xBF"
      "object A: TB\n  P = '\xC4\x8C"
      "as'\n  Q = '\xD8\xB9'\nend\n");
  EXPECT_EQ(Dump(r.properties[0].value), "Str:\\xC8as");
  EXPECT_EQ(Dump(r.properties[1].value), "WStr:0639.");
}

// Without a byte-order mark, quoted bytes are taken as code-page bytes and kept even though E8 9A
// is not valid UTF-8.
TEST(ComponentText, RawCodePageBytesInQuotesStayAsTheyAre) {
  EXPECT_EQ(Dump(ParsePropertyValue("'\xE8\x9A'")), "Str:\\xE8\\x9A");
}

TEST(ComponentText, ObjectHeadersSetFlagsAndChildPosition) {
  // Headers map to flags: inherited gives 1, object with [n] gives 2 plus the position, and inline
  // gives 4. Keywords match regardless of case, and a header with only a class leaves the name
  // empty.
  const auto objects = ParseComponentTexts(
      "inherited Form1: TForm1\n"
      "  object Band: TQRBand [2]\n  end\n"
      "  inline Frame1: TFrame1\n  end\n"
      "  inherited Old: TQRLabel\n  end\n"
      "end\n"
      "OBJECT TNameless\nEND\n");
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(DumpRecord(objects[0]),
            "TForm1 Form1 flags 1 {TQRBand Band flags 2 at 2 {}TFrame1 Frame1 flags 4 {}"
            "TQRLabel Old flags 1 {}}");
  EXPECT_EQ(DumpRecord(objects[1]), "TNameless  flags 0 {}");
  EXPECT_EQ(ParseComponentText("object A: TB [-1]\nend").childPosition, -1);
}

TEST(ComponentText, BandWithTwoPrintables) {
  const ComponentRecord band = ParseComponentText(R"(object DetailBand1: TQRDesignBand
  Left = 38
  Top = 150
  Width = 718
  Height = 19
  Frame.DrawBottom = True
  Size.Values = (
    50.270833333333330000
    1899.708333333333000000)
  BandType = rbDetail
  object QRLabel1: TQRDesignLabel
    Left = 2
    Top = 1
    Width = 60
    Height = 17
    Size.Values = (
      44.979166666666670000
      5.291666666666667000
      2.645833333333333000
      158.750000000000000000)
    Caption = 'Name:'
    Font.Style = [fsBold]
  end
  object QRDBText1: TQRDesignDBText
    Left = 70
    Top = 1
    Width = 200
    Height = 17
    DataSet = INVOICE.qData
    DataField = 'NAME'
  end
end
)");
  EXPECT_EQ(band.className, "TQRDesignBand");
  EXPECT_EQ(band.name, "DetailBand1");
  // The seven properties are Left, Top, Width, Height, Frame.DrawBottom, Size.Values and BandType;
  // nested objects become children, not properties.
  ASSERT_EQ(band.properties.size(), 7u);
  EXPECT_EQ(Dump(band.properties[5].value), "List(Ext:50.2708333333333 Ext:1899.70833333333 )");
  EXPECT_EQ(Dump(band.properties[6].value), "Ident:rbDetail");
  ASSERT_EQ(band.children.size(), 2u);
  EXPECT_EQ(band.children[0].name, "QRLabel1");
  // The first 48 characters are enough to check that the small position values came out as Int8.
  EXPECT_EQ(DumpProperties(band.children[0].properties).substr(0, 48),
            "Left=Int8:2;Top=Int8:1;Width=Int8:60;Height=Int8");
  EXPECT_EQ(Dump(band.children[0].properties[6].value), "Set[fsBold,]");
  EXPECT_EQ(band.children[1].className, "TQRDesignDBText");
  // A dotted reference without quotes is an identifier.
  EXPECT_EQ(Dump(band.children[1].properties[4].value), "Ident:INVOICE.qData");
  EXPECT_EQ(Dump(band.children[1].properties[5].value), "Str:NAME");
}

TEST(ComponentText, ParsedRecordsSurviveTheBinaryForm) {
  // Caption holds #1044, which the code page lacks, so it is wide. The 300-character string is a
  // long string, and Values mixes Extended, Int8, Int32, string and set.
  const ComponentRecord r = ParseComponentText(R"(object R: TQRDesignBand [1]
  Caption = 'P'#225'gina ' + #1044
  Long = ')" + std::string(300, 'x') + R"('
  Values = (1.5 -2 $7FFFFFFF 'x' [a])
  Items = <item [2] Name = 'n' end>
  Data = {00FF}
  Ref = nil
  object C: TQRLabel
    Top = -3
  end
end)");
  ByteWriter out;
  WriteComponent(out, r);
  ByteReader in(out.Data());
  // The record is written in binary form and read back; the reader must stop at the end with an
  // identical dump.
  const ComponentRecord back = ReadComponent(in);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(DumpRecord(back), DumpRecord(r));
}

// Text that must fail, and the 1-based line that the error names.
struct BadCase {
  const char* text;
  std::size_t line;
};

class MalformedText : public ::testing::TestWithParam<BadCase> {};

// The line must appear both in Line() and as the message's 'Line N: ' prefix.
TEST_P(MalformedText, FailsWithOneParseErrorNamingTheLine) {
  try {
    ParseComponentTexts(GetParam().text);
    ADD_FAILURE() << "parsed: " << GetParam().text;
  } catch (const EParseError& e) {
    EXPECT_EQ(e.Line(), GetParam().line) << e.what();
    EXPECT_EQ(std::string(e.what()).rfind("Line " + std::to_string(GetParam().line) + ": ", 0), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MalformedText,
    ::testing::Values(
        BadCase{"", 1}, BadCase{"   \n  \n", 3}, BadCase{"garbage", 1},
        BadCase{"object A: TB\n  P = 1\n", 3},            // no end
        BadCase{"object A: TB\n  P 5\nend", 2},           // no '='
        BadCase{"object A: TB\n  P =\nend", 3},           // 'end' is no value here... but ident
        BadCase{"object A: TB\n  P = 'abc\nend", 2},      // unterminated string
        BadCase{"object A: TB\n  P = 'a' +\nend", 3},     // nothing after '+'
        BadCase{"object A: TB\n  P = 'a' + 5\nend", 2},   // number after '+'
        BadCase{"object A: TB\n  P = #\nend", 2},         // escape without code
        BadCase{"object A: TB\n  P = #1114112\nend", 2},  // beyond Unicode
        BadCase{"object A: TB\n  P = 99999999999999999999\nend", 2},
        BadCase{"object A: TB\n  P = $12345678901234567\nend", 2},
        BadCase{"object A: TB\n  P = $\nend", 2}, BadCase{"object A: TB\n  P = 12ab\nend", 2},
        BadCase{"object A: TB\n  P = 1.5q\nend", 2}, BadCase{"object A: TB\n  P = 1e999\nend", 2},
        BadCase{"object A: TB\n  P = -x\nend", 2}, BadCase{"object A: TB\n  P = [a,]\nend", 2},
        BadCase{"object A: TB\n  P = [a b]\nend", 2}, BadCase{"object A: TB\n  P = (1\n  2\n", 4},
        BadCase{"object A: TB\n  P = {0A1}\nend", 2}, BadCase{"object A: TB\n  P = {0G}\nend", 2},
        BadCase{"object A: TB\n  P = {0A\n", 3}, BadCase{"object A: TB\n  P = <thing end>\nend", 2},
        BadCase{"object A: TB\n  P = <item\n  X = 1\n", 4},
        BadCase{"object A: TB\n  P = <item [x] end>\nend", 2},
        BadCase{"object A: TB\n  P = ;\nend", 2}, BadCase{"object A: TB [\nend", 2},
        BadCase{"object A: TB [1.5]\nend", 1}, BadCase{"object : TB\nend", 1},
        BadCase{"object A:\nend", 2},  // 'end' read as the class, then no end
        BadCase{"thing A: TB\nend", 1}, BadCase{"object A: TB\n  P = @\nend", 2},
        BadCase{"object A: TB\nend\nend", 3}));

// A NUL byte is neither a blank between tokens nor accepted inside a quoted string.
TEST(ComponentText, ZeroByteIsNoBlank) {
  const std::string text("object A: TB\n  P = \0\nend", 24);
  EXPECT_THROW(ParseComponentText(text), EParseError);
  EXPECT_THROW(ParseComponentText(std::string("object A: TB\n  P = 'a\0'\nend", 27)), EParseError);
}

TEST(ComponentText, DeepNestingIsRefusedNotRecursedWithoutBound) {
  // 100000 opening parentheses and 10000 unclosed objects must both raise a parse error instead of
  // recursing that deep.
  const std::string lists = "object A: TB\n  P = " + std::string(100000, '(') + "\nend";
  EXPECT_THROW(ParseComponentText(lists), EParseError);
  std::string objects;
  for (int i = 0; i < 10000; ++i) objects += "object A: TB\n";
  EXPECT_THROW(ParseComponentText(objects), EParseError);
  // The deepest nesting the binary reader takes is accepted.
  std::string ok = "object A: TB\n  P = ";
  for (int i = 0; i < kMaxNesting - 1; ++i) ok += "(";
  for (int i = 0; i < kMaxNesting - 1; ++i) ok += ")";
  EXPECT_NO_THROW(ParseComponentText(ok + "\nend"));
}

TEST(ComponentText, EveryTruncationFailsCleanlyOrParses) {
  const std::string text = R"(object A: TB [1]
  P = 'P'#225'gina ' + #1044
  Q = (1.5 -2 $7F 'x' [a, b])
  R = <item [2] Name = 'n' end>
  S = {00FF}
  object C: TQRLabel
    Top = -3
  end
end)";
  // Every prefix, from empty to complete, may parse or throw EParseError; any other exception
  // fails the test.
  for (std::size_t n = 0; n <= text.size(); ++n) {
    try {
      ParseComponentTexts(std::string_view(text).substr(0, n));
    } catch (const EParseError&) {
    }
  }
}

// Cross-check with the shared encoder (Free Pascal's ObjectTextToBinary):
// the report's children written by our writer against the component list it
// stores after its records. Integers, extended values and code-page strings
// come out byte-identical. One difference is known: Free Pascal stores every
// string holding a #N escape above 127 as a wide string (file 10:
// 'P'#225'gina: '), where we keep the code page's bytes and go wide only for
// characters the code page lacks; such files are compared value by value.

std::string ReadFile(const std::filesystem::path& path) {
  // Reads the whole file as bytes; a file that cannot be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Searches depth-first, parent before children, for the first record with a Page.Values property.
const ComponentRecord* FindReport(const ComponentRecord& r) {
  if (FindProperty(r.properties, "Page.Values")) return &r;
  for (const auto& child : r.children)
    if (const ComponentRecord* found = FindReport(child)) return found;
  return nullptr;
}

// Values equal up to the differences an independent encoder may choose:
// integer width, string kind, and extended values rounded from the text by
// another routine.
void ExpectSameValue(const Value& ours, const Value& theirs, const std::string& where) {
  // Integers compare by value whatever their width, but both sides must be integers.
  const bool oursInt = ours.IsInteger(), theirsInt = theirs.IsInteger();
  if (oursInt || theirsInt) {
    EXPECT_TRUE(oursInt && theirsInt && ours.integer == theirs.integer) << where;
    return;
  }
  if (ours.IsString() || theirs.IsString()) {
    ASSERT_TRUE(ours.IsString() && theirs.IsString()) << where;
    // Strings compare as UTF-8 after converting each side from its own form, so a code-page string
    // equals a wide one with the same characters.
    const CodePage& cp = ReportCodePage();
    const auto utf8 = [&](const Value& v) {
      return v.type == ValueType::WString      ? cp.ToUtf8(cp.FromUtf16(v.wide))
             : v.type == ValueType::Utf8String ? cp.ToUtf8(cp.FromUtf8(v.bytes))
                                               : cp.ToUtf8(v.bytes);
    };
    EXPECT_EQ(utf8(ours), utf8(theirs)) << where;
    return;
  }
  // Reals may differ within gtest's four-ULP tolerance, and lists compare item by item under these
  // same rules.
  ASSERT_EQ(ours.type, theirs.type) << where;
  switch (ours.type) {
    case ValueType::Extended:
    case ValueType::Single:
    case ValueType::Date:
      EXPECT_DOUBLE_EQ(ours.real, theirs.real) << where;
      break;
    case ValueType::List:
      ASSERT_EQ(ours.items.size(), theirs.items.size()) << where;
      for (std::size_t i = 0; i < ours.items.size(); ++i)
        ExpectSameValue(ours.items[i], theirs.items[i], where + "[" + std::to_string(i) + "]");
      break;
    default:
      EXPECT_EQ(Dump(ours), Dump(theirs)) << where;
  }
}

// Walks both trees in parallel. Names, flags and property order must match, while values need only
// agree as ExpectSameValue allows; child positions are not compared.
void ExpectSameRecord(const ComponentRecord& ours, const ComponentRecord& theirs) {
  const std::string where = ours.className + " " + ours.name;
  EXPECT_EQ(ours.className, theirs.className);
  EXPECT_EQ(ours.name, theirs.name);
  EXPECT_EQ(ours.flags, theirs.flags) << where;
  ASSERT_EQ(ours.properties.size(), theirs.properties.size()) << where;
  for (std::size_t i = 0; i < ours.properties.size(); ++i) {
    EXPECT_EQ(ours.properties[i].name, theirs.properties[i].name) << where;
    ExpectSameValue(ours.properties[i].value, theirs.properties[i].value,
                    where + "." + ours.properties[i].name);
  }
  ASSERT_EQ(ours.children.size(), theirs.children.size()) << where;
  for (std::size_t i = 0; i < ours.children.size(); ++i)
    ExpectSameRecord(ours.children[i], theirs.children[i]);
}

// Every .dfm file must parse and hold a report record. A parse error is recorded against its file
// and the loop goes on.
TEST(ComponentText, EveryCorpusFileParsesWithItsReport) {
  const auto dir = std::filesystem::path(QR2FR_SHARED_DIR) / "corpus" / "quickreport-dfm";
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "corpus not found at " << dir;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".dfm") continue;
    ++files;
    try {
      const ComponentRecord root = ParseComponentText(ReadFile(entry.path()));
      EXPECT_NE(FindReport(root), nullptr) << entry.path();
    } catch (const EParseError& e) {
      ADD_FAILURE() << entry.path() << ": " << e.what();
    }
  }
  EXPECT_GT(files, 0);
}

class SharedEncoder : public ::testing::TestWithParam<const char*> {};

TEST_P(SharedEncoder, WritesTheSameComponentList) {
  const std::filesystem::path shared = QR2FR_SHARED_DIR;
  const auto tool = shared / "tools" / "dfm2qrstream";
  const auto dfm = shared / "corpus" / "quickreport-dfm" / GetParam();
  if (!std::filesystem::exists(tool) || !std::filesystem::exists(dfm))
    GTEST_SKIP() << "shared encoder or corpus file not found under " << shared;
  // The output is removed first, so that a stale file from an earlier run cannot pass for a fresh
  // result.
  const auto out = std::filesystem::path(QR2FR_BINARY_DIR) /
                   ("component_text_" + std::string(GetParam()) + ".qrs");
  std::filesystem::remove(out);
  const std::string command =
      "'" + tool.string() + "' '" + dfm.string() + "' '" + out.string() + "' >/dev/null 2>&1";
  // A failing status or missing output skips the test instead of failing it.
  if (std::system(command.c_str()) != 0 || !std::filesystem::exists(out))
    GTEST_SKIP() << "the shared encoder cannot run here (it needs fpc and python3)";
  const std::string stored = ReadFile(out);
  // The component list is the part of the output from the first 'TPF0' signature on.
  const std::size_t start = stored.find("TPF0");
  ASSERT_NE(start, std::string::npos);
  const std::string_view theirs = std::string_view(stored).substr(start);

  const ComponentRecord root = ParseComponentText(ReadFile(dfm));
  const ComponentRecord* report = FindReport(root);
  ASSERT_NE(report, nullptr);
  ByteWriter writer;
  WriteComponentList(writer, report->children);
  const std::string& ours = writer.Data();
  // Byte-identical output ends the test here. Otherwise the other encoder's list is read and
  // compared record by record.
  if (ours == theirs) return;

  // Not byte-identical: the same components with equal values.
  ByteReader theirReader(theirs);
  const auto theirList = ReadComponentList(theirReader);
  ASSERT_EQ(theirList.size(), report->children.size());
  for (std::size_t i = 0; i < theirList.size(); ++i)
    ExpectSameRecord(report->children[i], theirList[i]);
}

// Tests are named by index, since the file names hold hyphens and dots that gtest names do not
// allow.
INSTANTIATE_TEST_SUITE_P(Corpus, SharedEncoder,
                         ::testing::Values("10-gescom-uqrentregas.dfm", "08-gcoll-rpfdprm.dfm",
                                           "01-azfin-rptbulkacc.dfm"),
                         [](const auto& info) { return "file" + std::to_string(info.index); });

// The sample generator end to end: each sample description becomes a stored
// report whose records and component list read back as described.

struct SampleCase {
  // Base name of the example's .dfm and .script files.
  const char* stem;
  const char* title;
  int units;  // 0 MM, 1 Inches
  // Zoom percentage, found as a long word at settings offset 352.
  int zoom;
  // Settings byte 56; the landscape example expects 1.
  int orientation;
  double leftMargin, rightMargin, topMargin, bottomMargin;  // in the stored units
  // Name expected right after the settings, present when their first two bytes are FF FF.
  const char* dataset;
  // When set, the tool gets --script with the example's .script file, and a script record must be
  // written.
  bool script;
  int richTexts;
};

struct StoredReport {
  // Title from record 254, a 256-byte fixed string field.
  std::string title254;
  std::string settings;  // the 364-byte fixed part
  std::string datasetName;
  std::vector<std::string> description;
  std::string fontName;
  std::string componentName;
  std::string script;
  // Name and contents of each record 103.
  std::vector<std::pair<std::string, std::string>> richTexts;
  std::vector<ComponentRecord> components;
};

// A stored report starts with word 0x0406, then holds tagged records until tag 256, then the
// component list, which must reach the end. Tag 254 is the title, 255 the settings and what
// follows them, 253 a script, and 103 a named rich text. Any other tag stops with a failure and
// returns what was read.
StoredReport ReadStoredReport(std::string_view bytes) {
  StoredReport r;
  ByteReader in(bytes);
  EXPECT_EQ(in.Word(), 0x0406);
  for (;;) {
    const std::uint16_t tag = in.Word();
    if (tag == 256) break;
    if (tag == 254) {
      // Each fixed-size record states its size first, and the size must match the field read.
      EXPECT_EQ(in.Word(), 256);
      r.title254 = in.FixedShortString(256);
    } else if (tag == 255) {
      EXPECT_EQ(in.Word(), 364);
      r.settings = in.Bytes(364);
      if (r.settings[0] == '\xFF' && r.settings[1] == '\xFF') r.datasetName = in.ShortString();
      for (int n = in.Word(); n > 0; --n) r.description.push_back(in.ShortString());
      // Eleven bytes are passed over unchecked before the font name.
      in.Bytes(11);
      r.fontName = in.ShortString();
      // The name is stored with a zero byte, then the character set follows.
      EXPECT_TRUE(!r.fontName.empty() && r.fontName.back() == '\0');
      if (!r.fontName.empty()) r.fontName.pop_back();
      in.Byte();         // character set
      in.ShortString();  // hint
      r.componentName = in.ShortString();
    } else if (tag == 253) {
      // The script and each rich text are prefixed by a 4-byte length.
      r.script = in.Bytes(in.LongWord());
    } else if (tag == 103) {
      std::string name = in.ShortString();
      r.richTexts.emplace_back(std::move(name), in.Bytes(in.LongWord()));
    } else {
      ADD_FAILURE() << "unexpected record " << tag;
      return r;
    }
  }
  r.components = ReadComponentList(in);
  EXPECT_TRUE(in.AtEnd());
  return r;
}

// Decodes the 10-byte extended value at an offset in the settings.
double ExtendedAt(const std::string& fixed, std::size_t offset) {
  unsigned char raw[10];
  std::memcpy(raw, fixed.data() + offset, 10);
  return ExtendedToDouble(raw);
}

// Reads the little-endian 32-bit value at an offset; fewer than four remaining bytes throw.
std::uint32_t LongWordAt(const std::string& fixed, std::size_t offset) {
  ByteReader in(std::string_view(fixed).substr(offset, 4));
  return in.LongWord();
}

class SampleGenerator : public ::testing::TestWithParam<SampleCase> {
 protected:
  static std::filesystem::path Tool() {
    return std::filesystem::path(QR2FR_BINARY_DIR) / "tools" / "qr2fr-make-example";
  }
  // Runs the generator through the shell with its output discarded and returns its exit code, or
  // -1 when it did not exit normally.
  static int RunTool(const std::string& args) {
    const std::string command = "'" + Tool().string() + "' " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_P(SampleGenerator, WritesTheDescribedStoredReport) {
  if (!std::filesystem::exists(Tool())) GTEST_SKIP() << "build the qr2fr-make-example target first";
  const SampleCase& c = GetParam();
  const auto examples = std::filesystem::path(QR2FR_SOURCE_DIR) / "examples";
  const auto out =
      std::filesystem::path(QR2FR_BINARY_DIR) / ("sample_" + std::string(c.stem) + ".qrs");
  std::string args =
      "'" + (examples / (std::string(c.stem) + ".dfm")).string() + "' '" + out.string() + "'";
  if (c.script)
    args += " --script '" + (examples / (std::string(c.stem) + ".script")).string() + "'";
  ASSERT_EQ(RunTool(args), 0);

  const StoredReport r = ReadStoredReport(ReadFile(out));
  ASSERT_EQ(r.settings.size(), 364u);
  EXPECT_EQ(r.title254, c.title);
  // Byte 93 holds the title's length and the title follows at 94, a copy beside record 254.
  EXPECT_EQ(r.settings.substr(94, static_cast<unsigned char>(r.settings[93])), c.title);
  EXPECT_EQ(r.settings[351], c.units);
  EXPECT_EQ(LongWordAt(r.settings, 352), static_cast<std::uint32_t>(c.zoom));
  EXPECT_EQ(r.settings[56], c.orientation);
  // Margins are read from 10-byte extended values at offsets 36, 58, 69 and 14 for left, right,
  // top and bottom.
  EXPECT_NEAR(ExtendedAt(r.settings, 36), c.leftMargin, 1e-9);
  EXPECT_NEAR(ExtendedAt(r.settings, 58), c.rightMargin, 1e-9);
  EXPECT_NEAR(ExtendedAt(r.settings, 69), c.topMargin, 1e-9);
  EXPECT_NEAR(ExtendedAt(r.settings, 14), c.bottomMargin, 1e-9);
  EXPECT_EQ(r.datasetName, c.dataset);
  EXPECT_EQ(r.componentName, "QRReport");
  EXPECT_FALSE(r.fontName.empty());
  EXPECT_EQ(!r.script.empty(), c.script);
  ASSERT_EQ(r.richTexts.size(), static_cast<std::size_t>(c.richTexts));

  // The component list is the description's report children, rich text
  // moved out into its records.
  const ComponentRecord described =
      ParseComponentText(ReadFile(examples / (std::string(c.stem) + ".dfm")));
  // Only names are compared, in order.
  ASSERT_EQ(r.components.size(), described.children.size());
  for (std::size_t i = 0; i < r.components.size(); ++i)
    EXPECT_EQ(r.components[i].name, described.children[i].name);
  // Each rich text must start with an RTF header and hold the field placeholder.
  for (const auto& [name, rtf] : r.richTexts) {
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u) << name;
    EXPECT_NE(rtf.find("%%qData.NAME%%"), std::string::npos) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, SampleGenerator,
                         ::testing::Values(SampleCase{"invoice", "Invoice", 0, 100, 0, 10, 10, 10,
                                                      10, "qItems", true, 0},
                                           SampleCase{"orders-landscape", "Orders by customer", 0,
                                                      100, 1, 15, 15, 20, 10, "qOrders", false, 0},
                                           SampleCase{"shapes-richtext", "Shapes and rich text", 0,
                                                      100, 0, 10, 10, 10, 10, "qData", false, 1},
                                           SampleCase{"labels-inches", "Address labels", 1, 120, 0,
                                                      0.5, 0.5, 0.5, 0.5, "qAddr", false, 0}),
                         [](const auto& info) {
                           // Hyphens become underscores because gtest names allow only letters,
                           // digits and underscores.
                           std::string name = info.param.stem;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// An unknown Units identifier and an unclosed list both exit with 1 and leave no output file. A
// missing output argument exits with 2, and a missing input file with 1.
TEST_F(SampleGenerator, FailsCleanlyOnBadInputAndUsage) {
  if (!std::filesystem::exists(Tool())) GTEST_SKIP() << "build the qr2fr-make-example target first";
  const auto dir = std::filesystem::path(QR2FR_BINARY_DIR);
  const auto bad = dir / "sample_bad.dfm";
  const auto out = dir / "sample_bad.qrs";
  std::filesystem::remove(out);
  std::ofstream(bad) << "object QRReport: TDesignQuickReport\n  Units = Characters\nend\n";
  EXPECT_EQ(RunTool("'" + bad.string() + "' '" + out.string() + "'"), 1);
  std::ofstream(bad, std::ios::trunc) << "object QRReport: TDesignQuickReport\n  Zoom = (\nend\n";
  EXPECT_EQ(RunTool("'" + bad.string() + "' '" + out.string() + "'"), 1);
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(RunTool("'" + bad.string() + "'"), 2);
  EXPECT_EQ(RunTool("'" + (dir / "no-such-file.dfm").string() + "' '" + out.string() + "'"), 1);
}

}  // namespace
}  // namespace qr2fr::stream
