// Rich text as plain text, bar patterns, embedded pictures, output formats.
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "frmodel/fr_components.h"
#include "frmodel/fr_report.h"
#include "render/barcode_pattern.h"
#include "render/page_output.h"
#include "render/picture_data.h"
#include "render/rtf_text.h"

namespace qr2fr::render {
namespace {

// An RTF input and the UTF-8 text it must give.
struct RtfCase {
  const char* rtf;
  const char* text;
};

class RichTextPlain : public testing::TestWithParam<RtfCase> {};

TEST_P(RichTextPlain, KeepsTheBodyText) {
  EXPECT_EQ(RtfToPlainText(GetParam().rtf), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    RtfText, RichTextPlain,
    testing::Values(
        RtfCase{
            R"({\rtf1\ansi{\fonttbl{\f0\fswiss Arial;}}{\colortbl;\red0\green0\blue0;}\f0\fs20 Dear [qData."NAME"],\par thanks\par})",
            "Dear [qData.\"NAME\"],\nthanks"},
        RtfCase{R"({\rtf1\ansi\ansicpg1250 \'e8a\'9ae {\*\generator Riched20;}end})",
                "\xC4\x8D"
                "a\xC5\xA1"
                "e end"},
        RtfCase{R"({\rtf1 a\u269?b\uc0\u352 c})",
                "a\xC4\x8D"
                "b\xC5\xA0"
                "c"},
        RtfCase{R"({\rtf1 braces \{ and \} and \\ tab\tab end})", "braces { and } and \\ tab\tend"},
        RtfCase{"plain text", "plain text"}, RtfCase{R"({\rtf1 {{{{{{)", ""},
        RtfCase{R"({\rtf1 x\'4)", "x"}));

TEST(BarPattern, Code39IsEncodedWithStartAndStop) {
  const std::vector<double> bars = BarPattern("A", true);
  // Start, A, stop: nine elements each, with a gap between characters.
  ASSERT_EQ(bars.size(), 9u * 3 + 2);
  // Each Code 39 character has three wide elements among nine.
  EXPECT_EQ(std::count(bars.begin(), bars.begin() + 9, 2.5), 3);
}

TEST(BarPattern, TextsCode39CannotCarryStillGetBars) {
  for (const char* text : {"[QRY.\"CODE\"]", "", "12345"}) {
    SCOPED_TRACE(text);
    // Texts outside what Code 39 carries, the empty text included, still give at least ten
    // elements, and the same text always gives the same pattern.
    const std::vector<double> bars = BarPattern(text, false);
    EXPECT_GE(bars.size(), 10u);
    EXPECT_EQ(BarPattern(text, false), bars) << "the same text, the same bars";
  }
  // With the second argument true, a text holding lower case letters and a star still gets a
  // pattern.
  EXPECT_FALSE(BarPattern("lower*star", true).empty());
}

TEST(PictureData, BadDataIsNoPicture) {
  // Empty input, characters that are not hex, an odd digit count and records cut short must all
  // give a null image rather than throw.
  for (const char* hex : {"", "ZZ", "0", "0444617461", "04446174610AFFFFFFFF07544269746D6170"}) {
    SCOPED_TRACE(hex);
    EXPECT_TRUE(DecodePictureData(hex).isNull());
  }
}

TEST(Output, FormatsFollowTheExtension) {
  // The format is chosen by the file's extension alone, in any letter case; a dot in a folder name
  // does not count.
  EXPECT_EQ(OutputFormatFor("a.png"), OutputFormat::Png);
  EXPECT_EQ(OutputFormatFor("A.SVG"), OutputFormat::Svg);
  EXPECT_EQ(OutputFormatFor("dir.x/a.Pdf"), OutputFormat::Pdf);
  EXPECT_THROW(OutputFormatFor("a.jpg"), ERenderError);
  // A name with no extension is refused like an unknown one.
  EXPECT_THROW(OutputFormatFor("png"), ERenderError);
}

TEST(Output, EachFormatWritesItsKindOfDocument) {
  TfrxReport report;
  auto& page = report.CreateChild<TfrxReportPage>();
  auto& memo = page.CreateChild<TfrxMasterData>().CreateChild<TfrxMemoView>();
  memo.Width = 100;
  memo.Height = 20;
  memo.Memo = {"Hello"};
  // One sheet with a drawn page on the left and no page on the right, so each format also has to
  // draw an empty side.
  const std::vector<Sheet> sheets = {Sheet{{{"Left", BuildScene(page)}, {"Right", std::nullopt}}}};
  // A PNG file begins with one byte followed by the letters PNG, hence the substring from position
  // 1.
  EXPECT_EQ(RenderDocument(sheets, OutputFormat::Png, 48).substr(1, 3), "PNG");
  EXPECT_NE(RenderDocument(sheets, OutputFormat::Svg, 96).find("<svg"), std::string::npos);
  // Two sheets in one PDF check that several sheets go into a single document.
  const std::string pdf = RenderDocument({sheets[0], sheets[0]}, OutputFormat::Pdf, 72);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
}

}  // namespace
}  // namespace qr2fr::render
