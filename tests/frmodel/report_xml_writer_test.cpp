/*
 * Checks the text that SaveReportToXml produces for a report tree, along with the number
 * formatting and attribute escaping it relies on. Each test builds a TfrxReport from pages, bands
 * and views, serializes it, and looks for exact substrings, often inside one element picked out by
 * ElementOf. Table-driven suites cover which memo properties are written or left out, how
 * FormatFloat and ParseFloat handle doubles, and which characters EscapeXmlAttribute turns into
 * numeric references. Output lines end in CRLF, and each nesting level adds two spaces of indent.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "base/application.h"
#include "frmodel/float_text.h"
#include "frmodel/fr_components.h"
#include "frmodel/fr_report.h"
#include "frmodel/report_xml.h"

namespace qr2fr {
namespace {

// Both dates are set to one fixed value so that the expected XML below does not depend on when the
// test runs.
void FixDates(TfrxReport& report) {
  report.ReportOptions.CreateDate = 38985.5;
  report.ReportOptions.LastChange = 38985.5;
}

// The attribute text of the first element of that class in the document.
std::string ElementOf(const std::string& xml, const std::string& cls) {
  // The trailing space matches only the class name given, so a search for TfrxMemoView cannot land
  // on a longer class name that starts the same way. When the class is absent, an empty string
  // comes back and every later find on it fails.
  const auto start = xml.find("<" + cls + " ");
  if (start == std::string::npos) return {};
  // The slice runs from '<' up to but not including the next '>', so a self-closing element keeps
  // its trailing '/'. A '>' inside a value cannot end the slice early, because the writer escapes
  // it as &#62;.
  return xml.substr(start, xml.find('>', start) - start);
}

// Compares the whole document. The root carries every report-level attribute plus PropData, and
// the page has no children, so it is written as a single self-closing line.
TEST(ReportXmlWriter, ReportWithOnePageAndNoBands) {
  TfrxReport report;
  FixDates(report);
  // CreateUniqueName gives the page the name "Page1", which the expected text depends on.
  report.CreateChild<TfrxReportPage>().CreateUniqueName();
  EXPECT_EQ(SaveReportToXml(report),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
            "<TfrxReport Version=\"3.23.1\" DotMatrixReport=\"False\" "
            "IniFile=\"\\Software\\Fast Reports\" PreviewOptions.Buttons=\"4095\" "
            "PreviewOptions.Zoom=\"1\" PrintOptions.Printer=\"Default\" "
            "ReportOptions.CreateDate=\"38985.5\" ReportOptions.Description.Text=\"\" "
            "ReportOptions.LastChange=\"38985.5\" ScriptLanguage=\"PascalScript\" "
            "ScriptText.Text=\"begin&#13;&#10;&#13;&#10;end.\" "
            "PropData=\"0844617461736574730100095661726961626C65730100055374796C650100\">\r\n"
            "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" "
            "PaperSize=\"9\" LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" "
            "BottomMargin=\"10\" ColumnWidth=\"0\" ColumnPositions.Text=\"\" HGuides.Text=\"\" "
            "VGuides.Text=\"\"/>\r\n"
            "</TfrxReport>\r\n");
}

// A report with no children closes itself on its first line, with no separate end tag. Because it
// was never named, it also has no Name attribute.
TEST(ReportXmlWriter, EmptyReportIsALeafWithoutName) {
  TfrxReport report;
  const std::string xml = SaveReportToXml(report);
  EXPECT_EQ(xml.find("Name=\""), std::string::npos);
  // This is the self-closing form of the root element.
  EXPECT_NE(xml.find("\"/>\r\n"), std::string::npos);
  EXPECT_EQ(xml.find("</TfrxReport>"), std::string::npos);
}

// Text is always the last attribute of a memo. Its lines are joined as CR LF and written as
// &#13;&#10;, and quotes inside it become &#34;.
TEST(ReportXmlWriter, MemoTextIsLastAndEscaped) {
  TfrxReport report;
  auto& page = report.CreateChild<TfrxReportPage>();
  auto& band = page.CreateChild<TfrxMasterData>();
  band.SetName("MasterData1");
  auto& memo = band.CreateChild<TfrxMemoView>();
  memo.SetName("Memo1");
  memo.Memo = {"[QRY.\"NAME\"]"};
  auto& twoLines = band.CreateChild<TfrxMemoView>();
  twoLines.SetName("Memo2");
  twoLines.Memo = {"a", "b"};
  const std::string xml = SaveReportToXml(report);
  // The match ends in "/>", which proves that no attribute follows Text.
  EXPECT_NE(xml.find(" Text=\"[QRY.&#34;NAME&#34;]\"/>\r\n"), std::string::npos) << xml;
  EXPECT_NE(xml.find(" Text=\"a&#13;&#10;b\"/>\r\n"), std::string::npos);
  // The indent is two spaces per level: the band sits at depth 2 (four spaces) and the memo at
  // depth 3 (six spaces). End tags close in reverse order.
  EXPECT_NE(xml.find("    <TfrxMasterData Name=\"MasterData1\""), std::string::npos);
  EXPECT_NE(xml.find("      <TfrxMemoView Name=\"Memo1\""), std::string::npos);
  EXPECT_NE(xml.find("    </TfrxMasterData>\r\n  </TfrxReportPage>\r\n</TfrxReport>\r\n"),
            std::string::npos);
}

// Only the memo's Text is converted from the report's code page to UTF-8. The same byte in
// DisplayFormat.FormatStr is written through unchanged.
TEST(ReportXmlWriter, MemoTextIsUtf8FromTheReportCodePage) {
  TfrxReport report;
  auto& memo = report.CreateChild<TfrxReportPage>().CreateChild<TfrxMemoView>();
  memo.Memo = {"\x8A"};  // S with caron in code page 1250
  memo.DisplayFormat.FormatStr = "\x8A";
  const std::string element = ElementOf(SaveReportToXml(report), "TfrxMemoView");
  // The single byte 0x8A becomes the two-byte UTF-8 sequence C5 A0.
  EXPECT_NE(element.find("Text=\"\xC5\xA0\""), std::string::npos);
  // Other strings stay in the code page.
  EXPECT_NE(element.find("DisplayFormat.FormatStr=\"\x8A\""), std::string::npos);
}

// Describes one case: a name for the test output, a change made to a fresh memo, and a substring
// that must appear and/or one that must not. A nullptr skips that check.
struct KindCase {
  const char* what;
  void (*arrange)(TfrxMemoView&);
  const char* present;  // attribute text expected, or nullptr
  const char* absent;   // attribute name that must not appear, or nullptr
};

// Most "at default" cases change nothing and expect the attribute to be missing, so a property
// left at its default is not written. A float is the exception: Left=0 is still written, and
// Frame.Width is left out only when it equals its stored default of 1. The two frame flags are
// OR'ed into one integer mask, 5 here.
const KindCase kKindCases[] = {
    {"boolean at default", [](TfrxMemoView&) {}, nullptr, " WordWrap="},
    {"boolean off default", [](TfrxMemoView& m) { m.WordWrap = false; }, " WordWrap=\"False\"",
     nullptr},
    {"enumeration at default", [](TfrxMemoView&) {}, nullptr, " HAlign="},
    {"enumeration set", [](TfrxMemoView& m) { m.HAlign = TfrxHAlign::haRight; },
     " HAlign=\"haRight\"", nullptr},
    {"integer at default", [](TfrxMemoView&) {}, nullptr, " Color="},
    {"integer set", [](TfrxMemoView& m) { m.Color = clWhite; }, " Color=\"16777215\"", nullptr},
    {"set as mask", [](TfrxMemoView& m) { m.Frame.Typ = TfrxFrame::ftLeft | TfrxFrame::ftTop; },
     " Frame.Typ=\"5\"", nullptr},
    {"empty set", [](TfrxMemoView&) {}, nullptr, " Frame.Typ="},
    {"float zero is written", [](TfrxMemoView& m) { m.Left = 0; }, " Left=\"0\"", nullptr},
    {"float with stored default", [](TfrxMemoView& m) { m.Frame.Width = 1; }, nullptr,
     " Frame.Width="},
    {"float off stored default", [](TfrxMemoView& m) { m.Frame.Width = 1.5; },
     " Frame.Width=\"1.5\"", nullptr},
    {"gap default", [](TfrxMemoView&) {}, nullptr, " GapX="},
    {"empty string", [](TfrxMemoView&) {}, nullptr, " DataField="},
    {"string", [](TfrxMemoView& m) { m.DataField = "A<B"; }, " DataField=\"A&#60;B\"", nullptr},
    {"parent font hides the font", [](TfrxMemoView&) {}, nullptr, " Font."},
    {"own font writes all five",
     [](TfrxMemoView& m) {
       // Setting any font through SetFont writes all five Font attributes and clears ParentFont.
       // With the inherited font, no Font. attribute appears at all.
       TfrxFont font;
       font.Style = TfrxFont::fsBold | TfrxFont::fsItalic;
       m.SetFont(font);
     },
     " Font.Charset=\"1\" Font.Color=\"0\" Font.Height=\"-13\" Font.Name=\"Arial\" "
     "Font.Style=\"3\"",
     nullptr},
    {"own font clears ParentFont", [](TfrxMemoView& m) { m.SetFont(TfrxFont{}); },
     " ParentFont=\"False\"", nullptr},
    {"display format kind",
     [](TfrxMemoView& m) { m.DisplayFormat.Kind = TfrxFormatKind::fkNumeric; },
     " DisplayFormat.Kind=\"fkNumeric\"", nullptr},
    {"unbound dataset", [](TfrxMemoView&) {}, nullptr, " DataSet="},
};

// Each KindCase from the table runs as its own test instance.
class PropertyKinds : public testing::TestWithParam<KindCase> {};

TEST_P(PropertyKinds, WrittenOrOmittedByTheRules) {
  TfrxReport report;
  auto& memo = report.CreateChild<TfrxReportPage>().CreateChild<TfrxMemoView>();
  memo.SetName("Memo1");
  // The change is applied after naming, so every case inspects a memo named Memo1 that sits
  // directly on a page.
  GetParam().arrange(memo);
  // The search is limited to the memo's own attributes, so a match on the page or the root cannot
  // count.
  const std::string element = ElementOf(SaveReportToXml(report), "TfrxMemoView");
  if (GetParam().present) {
    EXPECT_NE(element.find(GetParam().present), std::string::npos) << element;
  }
  if (GetParam().absent) {
    EXPECT_EQ(element.find(GetParam().absent), std::string::npos) << element;
  }
}

INSTANTIATE_TEST_SUITE_P(Memo, PropertyKinds, testing::ValuesIn(kKindCases));

// A band's Child reference is written as the child's name. A DataSet reference writes both DataSet
// and DataSetName. Registering the dataset with AddDataSet adds an entry to the root's PropData.
TEST(ReportXmlWriter, ReferencesAndDatasetEntries) {
  TfrxReport report;
  TfrxDBDataset wrapper;
  wrapper.SetName("QRY");
  // Without this registration, the root's PropData would have no dataset entry to check.
  report.AddDataSet(wrapper);
  auto& page = report.CreateChild<TfrxReportPage>();
  auto& master = page.CreateChild<TfrxMasterData>();
  master.SetName("MasterData1");
  master.DataSet = &wrapper;
  auto& child = page.CreateChild<TfrxChild>();
  child.SetName("Child1");
  master.Child = &child;
  const std::string xml = SaveReportToXml(report);
  EXPECT_NE(ElementOf(xml, "TfrxMasterData").find(" Child=\"Child1\""), std::string::npos);
  // The two attributes appear side by side and in this order.
  EXPECT_NE(ElementOf(xml, "TfrxMasterData").find(" DataSet=\"QRY\" DataSetName=\"QRY\""),
            std::string::npos);
  // One entry: list, long string of 32 bytes ` DataSet="QRY" DataSetName="QRY"`, end.
  EXPECT_NE(xml.find("PropData=\"08446174617365747301010C20000000204461746153657"),
            std::string::npos)
      << xml;
}

// When the referenced component belongs to a TDataModule, DataSet is written as
// "module.component". DataSetName comes from the dataset's UserName, not its component name.
TEST(ReportXmlWriter, ReferenceToAModuleComponentCarriesTheModuleName) {
  TDataModule module;
  module.SetName("ReportData");
  auto& wrapper = module.Create<TfrxDBDataset>();
  wrapper.SetName("CustomersDS");
  wrapper.UserName = "Customers";
  TfrxReport report;
  auto& view = report.CreateChild<TfrxReportPage>().CreateChild<TfrxMemoView>();
  view.DataSet = &wrapper;
  const std::string element = ElementOf(SaveReportToXml(report), "TfrxMemoView");
  EXPECT_NE(element.find(" DataSet=\"ReportData.CustomersDS\" DataSetName=\"Customers\""),
            std::string::npos);
}

// A rich view writes GapX and GapY even though a memo leaves GapX out at default. Its RTF content
// goes into a PropData attribute on the view's own element.
TEST(ReportXmlWriter, RichViewContentInItsOwnPropData) {
  TfrxReport report;
  auto& rich = report.CreateChild<TfrxReportPage>().CreateChild<TfrxRichView>();
  rich.RichText = "{\\rtf1}";
  const std::string element = ElementOf(SaveReportToXml(report), "TfrxRichView");
  EXPECT_NE(
      element.find(" GapX=\"2\" GapY=\"1\" PropData=\"0852696368456469740A070000007B5C72746631"
                   "7D\""),
      std::string::npos)
      << element;
}

// Pairs a double with the exact text FormatFloat must produce for it.
struct FloatCase {
  double value;
  const char* text;
};

class FloatFormat : public testing::TestWithParam<FloatCase> {};

// Besides the expected text, each value must survive a round trip: parsing the text and formatting
// it again gives the same text.
TEST_P(FloatFormat, GeneralFormatWith15Digits) {
  EXPECT_EQ(FormatFloat(GetParam().value), GetParam().text);
  const auto back = ParseFloat(GetParam().text);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(FormatFloat(*back), GetParam().text);
}

// The first expression uses integer arithmetic for 10 * 96, giving 960. Then 960 / 25.4 is about
// 37.7952756, and 100 minus that prints as 62.2047244094488 at 15 significant digits. The literal
// 9.9999999999999999 is already 10.0 as a double. 999999999999999.9 rounds up to 1E15, which is
// written in exponent form, while the 15-digit 123456789012345 stays plain. 0.00001 is written
// plainly but 1E-7 takes an exponent.
INSTANTIATE_TEST_SUITE_P(
    Table, FloatFormat,
    testing::Values(
        FloatCase{0, "0"}, FloatCase{10, "10"}, FloatCase{100 - 10 * 96 / 25.4, "62.2047244094488"},
        FloatCase{static_cast<double>(190 * 96.0L / 25.4L), "718.110236220472"},
        FloatCase{1.0 / 3, "0.333333333333333"}, FloatCase{1E-7, "1E-7"}, FloatCase{1E20, "1E20"},
        FloatCase{-4.44089209850063E-16, "-4.44089209850063E-16"}, FloatCase{0.00001, "0.00001"},
        FloatCase{1E15, "1E15"}, FloatCase{123456789012345, "123456789012345"},
        FloatCase{-2.5, "-2.5"}, FloatCase{0.4, "0.4"}, FloatCase{9.9999999999999999, "10"},
        FloatCase{999999999999999.9, "1E15"},
        FloatCase{1.23456789012345678E300, "1.23456789012346E300"},
        FloatCase{5E-324, "4.94065645841247E-324"}));

// Fifteen digits rounded exactly as the C library rounds them, for any double.
TEST(FloatText, RoundsLikePrintfAcrossTheWholeRange) {
  // The fixed seed makes the 200000 random samples the same on every run.
  std::mt19937_64 random(12345);
  for (int i = 0; i < 200000; ++i) {
    // Random 64-bit patterns cover normals, subnormals and both signs across the full exponent
    // range. Infinity and NaN patterns are skipped.
    const double value = std::bit_cast<double>(random());
    if (!std::isfinite(value)) continue;
    char expected[40];
    // "%.14e" gives 15 significant digits: one before the point and 14 after.
    std::snprintf(expected, sizeof expected, "%.14e", value);
    FloatText buffer;
    const auto text = FormatFloat(value, buffer);
    // Values are compared rather than text, because FormatFloat drops trailing zeros and uses a
    // different exponent style than printf. Zero of either sign expects 0.0.
    ASSERT_EQ(ParseFloat(text), value == 0 ? 0.0 : std::strtod(expected, nullptr))
        << expected << " came out as " << text;
  }
}

// Comma and dot are both accepted as the decimal separator. Input is rejected if it is empty, has
// trailing characters or spaces, is infinity or NaN, overflows a double, or has a doubled sign.
TEST(FloatText, ParsesBothSeparatorsAndRejectsGarbage) {
  EXPECT_EQ(ParseFloat("18,89765"), 18.89765);
  EXPECT_EQ(ParseFloat("18.89765"), 18.89765);
  EXPECT_EQ(ParseFloat("-1E-5"), -1E-5);
  for (const char* bad : {"", "abc", "1.2.3x", "inf", "nan", "1e999", "--1", "1 "})
    EXPECT_FALSE(ParseFloat(bad).has_value()) << bad;
}

// An attribute value before escaping and its text after.
struct EscapeCase {
  const char* in;
  const char* out;
};

class Escaping : public testing::TestWithParam<EscapeCase> {};

// Only the exact text of EscapeXmlAttribute is checked; no surrounding quotes are added by the
// test.
TEST_P(Escaping, CharacterReferences) {
  EXPECT_EQ(EscapeXmlAttribute(GetParam().in), GetParam().out);
}

// Quote, ampersand, less-than, greater-than, CR and LF become decimal references, while the
// apostrophe, tab and bytes above 0x7F pass through. A complete "&quot;" turns into &#34;, but
// "&amp;" and a cut-off "&quo" are not treated as entities, so their ampersand is escaped.
INSTANTIATE_TEST_SUITE_P(
    Table, Escaping,
    testing::Values(EscapeCase{"plain 'text'\t", "plain 'text'\t"},
                    EscapeCase{"a\r\nb", "a&#13;&#10;b"}, EscapeCase{"\"x\"", "&#34;x&#34;"},
                    EscapeCase{"a&b", "a&#38;b"}, EscapeCase{"<x>", "&#60;x&#62;"},
                    EscapeCase{"&quot;", "&#34;"}, EscapeCase{"x&quot;y&quo", "x&#34;y&#38;quo"},
                    EscapeCase{"&amp;", "&#38;amp;"}, EscapeCase{"\xE8\xE9", "\xE8\xE9"}));

}  // namespace
}  // namespace qr2fr
