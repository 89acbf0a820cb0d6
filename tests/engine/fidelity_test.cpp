// What a converted report prints, category by category, against what the
// stored report prints: geometry at any zoom, pictures, pens and frames,
// paper and columns, inherited fonts, word wrap and the stored script.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/messages.h"
#include "engine/discovery_stub.h"
#include "engine/qr_frp_convert.h"
#include "engine/report_conversion.h"
#include "frmodel/report_xml.h"
#include "qrmodel/geometry.h"
#include "qrmodel/references.h"
#include "qrmodel/stored_report_writer.h"
#include "runtime/report_dataset_list.h"
#include "stream/component_text.h"

namespace qr2fr {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Fixture that converts a stored report built in memory. Conversion uses process-wide state: the
// reference-recording flag, the found and pending reference lists and the report dataset list.
// That state is reset before and after each test, so no test sees another's references or
// datasets.
class Fidelity : public ::testing::Test {
 protected:
  Fidelity() { Reset(); }
  ~Fidelity() override { Reset(); }
  // Static, so a test can also clear the same state between two conversions, as the columns test
  // does.
  static void Reset() {
    qr::RecordReferences() = false;
    qr::FoundReferences().clear();
    qr::PendingReferences().clear();
    ReportDatasetList().Clear();
  }

  // Loads the components (text form) with the settings and converts them.
  void Convert(std::string_view componentsText, const qr::ReportSettings& settings = {},
               const std::vector<std::string>& script = {}) {
    // The writer assembles stored-report bytes from the settings, an optional script and the
    // components parsed from their text form, and Take hands those bytes to the memory stream.
    qr::StoredReportWriter writer;
    writer.Settings(settings);
    if (!script.empty()) writer.Script(script);
    qr::MemoryStream stream(writer.Components(stream::ParseComponentTexts(componentsText)).Take());
    // Loading must come first, because BuildReport builds the converted report from what was
    // loaded.
    converter.LoadQuickReport(stream);
    converter.BuildReport();
  }

  // Scans every component of the converted report for the name. A component with that name but
  // another type is passed over, and the scan goes on.
  template <class T = TfrxComponent>
  T& Find(const std::string& name) {
    for (std::size_t i = 0; i < converter.Report().ComponentCount(); ++i) {
      TComponent& c = converter.Report().Components(i);
      if (c.Name() == name)
        if (auto* typed = dynamic_cast<T*>(&c)) return *typed;
    }
    // A miss fails the test without stopping it. A default-constructed object, shared by every
    // miss of the same type, is returned so the following expectations can still run.
    ADD_FAILURE() << "no " << name;
    static T missing;
    return missing;
  }

  // First page of the converted report; at throws if there is none.
  TfrxReportPage& Page() { return *converter.Report().Pages().at(0); }

  // Declared first, so it lives longer than both the window and the converter.
  CapturedMessages messages;
  TComponent window;  // owns placeholder modules; outlives the converter
  // Declared after window, so it is destroyed before the window, as the window's comment requires.
  TQrFrpConvert converter;
};

// A band of the given height in tenths of a millimetre holding objects.
std::string BandText(double heightTenthMm, const std::string& children,
                     const std::string& extra = "") {
  // The band's pixel bounds are fixed. Its Size.Values hold the given height first and a fixed
  // 1899.708 second. Extra properties go after the bounds and before BandType.
  return "object Detail: TQRDesignBand\n  Left = 38\n  Top = 38\n  Width = 718\n  Height = 19\n" +
         extra + "  BandType = rbDetail\n  Size.Values = (\n    " + std::to_string(heightTenthMm) +
         "\n    1899.708)\n" + children + "end\n";
}

// An object of the class with pixel bounds as loaded at some zoom and its
// stored size (height, left, top, width) in tenths of a millimetre.
std::string ObjectText(const std::string& cls, const std::string& name,
                       const std::vector<double>& size, const std::string& extra = "") {
  // Every object is loaded at 1 x 1 pixels at (1, 1), so any other geometry in the result must
  // come from the stored sizes.
  std::string text = "  object " + name + ": " + cls +
                     "\n    Left = 1\n    Top = 1\n    Width = 1\n    Height = 1\n" + extra;
  // With no sizes the Size.Values property is left out entirely, so the loaded pixels are all the
  // converter has.
  if (!size.empty()) {
    text += "    Size.Values = (";
    for (double v : size) text += "\n      " + std::to_string(v);
    text += ")\n";
  }
  return text + "  end\n";
}

// ---- geometry ---------------------------------------------------------------

struct ZoomCase {
  int zoom;
  int pixelsPerInch;
};

class GeometryAtZoom : public Fidelity, public ::testing::WithParamInterface<ZoomCase> {
 protected:
  // The screen resolution is global, so it goes back to 96 for the tests that follow.
  void TearDown() override { qr::SetScreenPixelsPerInch(96); }
};

TEST_P(GeometryAtZoom, PositionsAndSizesComeFromTheStoredTenthsOfAMillimetre) {
  qr::SetScreenPixelsPerInch(GetParam().pixelsPerInch);
  qr::ReportSettings settings;
  settings.zoom = static_cast<std::uint32_t>(GetParam().zoom);
  // 17 x 52 px at (8, 6) on a band 40 px high, on paper at 96 per inch.
  Convert(BandText(105.8333,
                   ObjectText("TQRDesignLabel", "Label1", {44.979, 21.1667, 15.875, 137.5833},
                              "    Caption = 'Note'\n") +
                       ObjectText("TQRDesignShape", "Line1", {26.458, 21.1667, 52.917, 13.229},
                                  "    Shape = qrsVertLine\n")),
          settings);
  const auto& label = Find<TfrxMemoView>("Label1");
  EXPECT_DOUBLE_EQ(label.Left, 8);
  EXPECT_DOUBLE_EQ(label.Top, 6);
  EXPECT_DOUBLE_EQ(label.Width, 52);
  EXPECT_DOUBLE_EQ(label.Height, 17);
  EXPECT_DOUBLE_EQ(Find<TfrxBand>("Detail").Height, 40);
  const auto& line = Find<TfrxLineView>("Line1");
  // The vertical line sits at the middle of its box, which is 5 px wide (13.229), so its Left is 8
  // + 2.5. Its top of 52.917 and height of 26.458 give 20 and 10.
  EXPECT_DOUBLE_EQ(line.Left, 8 + 5 / 2.0);
  EXPECT_DOUBLE_EQ(line.Top, 20);
  EXPECT_DOUBLE_EQ(line.Height, 10);
}

// Zooms above, at and below 100, and screens other than 96 per inch, all expecting the same
// pixels.
INSTANTIATE_TEST_SUITE_P(AnyZoomAndScreen, GeometryAtZoom,
                         ::testing::Values(ZoomCase{100, 96}, ZoomCase{120, 96}, ZoomCase{75, 96},
                                           ZoomCase{80, 120}, ZoomCase{150, 106}));

// Without Size.Values the loaded pixels are divided by the zoom. At 120, the values 12, 6, 60 and
// 18 become 10, 5, 50 and 15, and the band's 48 becomes 40.
TEST_F(Fidelity, WithoutStoredSizesTheLoadedPixelsAreTakenBackToZoom100) {
  qr::ReportSettings settings;
  settings.zoom = 120;
  const std::string band =
      "object Detail: TQRDesignBand\n  Left = 45\n  Top = 45\n  Width = 862\n  Height = 48\n"
      "  BandType = rbDetail\n"
      "  object Label1: TQRDesignLabel\n    Left = 12\n    Top = 6\n    Width = 60\n"
      "    Height = 18\n    Caption = 'x'\n  end\nend\n";
  Convert(band, settings);
  const auto& label = Find<TfrxMemoView>("Label1");
  EXPECT_DOUBLE_EQ(label.Left, 10);
  EXPECT_DOUBLE_EQ(label.Top, 5);
  EXPECT_DOUBLE_EQ(label.Width, 50);
  EXPECT_DOUBLE_EQ(label.Height, 15);
  EXPECT_DOUBLE_EQ(Find<TfrxBand>("Detail").Height, 40);
}

// ---- fonts ------------------------------------------------------------------

TEST_F(Fidelity, ControlsTakeTheirParentsFontAndChangeOnlyWhatTheyStore) {
  // The band sets its own font. Inherits stores none, Smaller stores only a point size, and Own
  // stores a name and style.
  const std::string bandFont =
      "  Font.Charset = ANSI_CHARSET\n  Font.Color = clNavy\n  Font.Height = -11\n"
      "  Font.Name = 'Arial Narrow'\n  Font.Style = [fsBold]\n  ParentFont = False\n";
  Convert(BandText(
      50.27,
      ObjectText("TQRDesignLabel", "Inherits", {}, "    Caption = 'a'\n") +
          ObjectText("TQRDesignLabel", "Smaller", {}, "    Caption = 'b'\n    FontSize = 8\n") +
          ObjectText("TQRDesignLabel", "Own", {},
                     "    Caption = 'c'\n    Font.Name = 'Courier New'\n"
                     "    Font.Style = []\n    ParentFont = False\n"),
      bandFont));
  const TfrxFont& inherits = Find<TfrxMemoView>("Inherits").Font;
  EXPECT_EQ(inherits.Name, "Arial Narrow");
  EXPECT_EQ(inherits.Style, TfrxFont::fsBold);
  EXPECT_EQ(inherits.Height, -11);
  // clNavy arrives as its TColor value.
  EXPECT_EQ(inherits.Color, 0x800000);
  // FontSize 8 at 96 per inch is 8 * 96 / 72 = 10.67, rounded to 11, so the height matches the
  // band's.
  const TfrxFont& smaller = Find<TfrxMemoView>("Smaller").Font;
  EXPECT_EQ(smaller.Name, "Arial Narrow");
  EXPECT_EQ(smaller.Style, TfrxFont::fsBold);
  EXPECT_EQ(smaller.Height, -11);  // 8 points
  const TfrxFont& own = Find<TfrxMemoView>("Own").Font;
  EXPECT_EQ(own.Name, "Courier New");
  EXPECT_EQ(own.Style, 0);
  EXPECT_EQ(own.Height, -11);  // the rest still from the band
}

// The band stores no font, so the label takes name and style from the report settings. Its
// FontSize 9 gives 9 * 96 / 72 = 12, hence -12 rather than the report's -16.
TEST_F(Fidelity, ABandWithoutAFontOfItsOwnPassesOnTheReportsFont) {
  qr::ReportSettings settings;
  settings.fontName = "Tahoma";
  settings.fontHeight = -16;
  settings.fontStyle = 2;  // italic
  Convert(BandText(50.27, ObjectText("TQRDesignLabel", "Label1", {}, "    FontSize = 9\n")),
          settings);
  const TfrxFont& font = Find<TfrxMemoView>("Label1").Font;
  EXPECT_EQ(font.Name, "Tahoma");
  EXPECT_EQ(font.Style, TfrxFont::fsItalic);
  EXPECT_EQ(font.Height, -12);
}

// ---- pens, brushes, frames and backgrounds ------------------------------------

struct PenCase {
  std::string style;  // as stored; empty: the default solid pen
  int width;
  TfrxFrameStyle frameStyle;
};

class PenOfShapes : public Fidelity, public ::testing::WithParamInterface<PenCase> {};

// Each case stores a red pen of one width and style on three shapes: a box, a horizontal line and
// a top-and-bottom shape. All three views must carry that colour, width and mapped style.
TEST_P(PenOfShapes, ColourWidthAndStyleReachTheViewsFrame) {
  const PenCase& c = GetParam();
  std::string pen = "    Pen.Color = clRed\n    Pen.Width = " + std::to_string(c.width) + "\n";
  if (!c.style.empty()) pen += "    Pen.Style = " + c.style + "\n";
  Convert(BandText(
      105.83,
      ObjectText("TQRDesignShape", "Box", {}, pen) +
          ObjectText("TQRDesignShape", "Line", {}, pen + "    Shape = qrsHorLine\n") +
          ObjectText("TQRDesignShape", "Sides", {}, pen + "    Shape = qrsTopAndBottom\n")));
  for (const TfrxView* view : std::initializer_list<const TfrxView*>{
           &Find<TfrxShapeView>("Box"), &Find<TfrxLineView>("Line"),
           &Find<TfrxMemoView>("Sides")}) {
    SCOPED_TRACE(view->Name());
    EXPECT_EQ(view->Frame.Color, clRed);
    EXPECT_EQ(view->Frame.Width, c.width);
    EXPECT_EQ(view->Frame.Style, c.frameStyle);
  }
  // Only the top-and-bottom shape becomes a memo, and its frame draws exactly those two sides.
  EXPECT_EQ(Find<TfrxMemoView>("Sides").Frame.Typ, TfrxFrame::ftTop | TfrxFrame::ftBottom);
}

// psInsideFrame and an unstored style both map to a solid frame; the other styles map to the frame
// style of the same name.
INSTANTIATE_TEST_SUITE_P(EveryStyleAndWidth, PenOfShapes,
                         ::testing::Values(PenCase{"", 1, TfrxFrameStyle::fsSolid},
                                           PenCase{"psDot", 1, TfrxFrameStyle::fsDot},
                                           PenCase{"psDash", 2, TfrxFrameStyle::fsDash},
                                           PenCase{"psDashDot", 3, TfrxFrameStyle::fsDashDot},
                                           PenCase{"psDashDotDot", 2, TfrxFrameStyle::fsDashDotDot},
                                           PenCase{"psInsideFrame", 4, TfrxFrameStyle::fsSolid},
                                           PenCase{"psSolid", 8, TfrxFrameStyle::fsSolid}));

// Clear pen and brush styles on each kind of shape must give no visible frame and no fill.
TEST_F(Fidelity, AClearedPenOrBrushDrawsNothing) {
  const std::string cleared = "    Pen.Style = psClear\n    Brush.Style = bsClear\n";
  Convert(BandText(
      105.83,
      ObjectText("TQRDesignShape", "Box", {}, cleared) +
          ObjectText("TQRDesignShape", "Line", {}, cleared + "    Shape = qrsVertLine\n") +
          ObjectText("TQRDesignShape", "Sides", {}, cleared + "    Shape = qrsRightAndLeft\n")));
  const auto& box = Find<TfrxShapeView>("Box");
  EXPECT_EQ(box.Frame.Color, clNone);
  EXPECT_EQ(box.BrushStyle, TfrxBrushStyle::bsClear);
  EXPECT_EQ(Find<TfrxLineView>("Line").Frame.Color, clNone);
  const auto& sides = Find<TfrxMemoView>("Sides");
  // The sides shape keeps no side at all and no background colour.
  EXPECT_EQ(sides.Frame.Typ, 0);
  EXPECT_EQ(sides.Color, clNone);
  const std::string xml = SaveReportToXml(converter.Report());
  EXPECT_THAT(xml, Not(HasSubstr("fsDouble")));
}

// Labels and images keep exactly the sides stored, here only the bottom, with the stored colour,
// width and style. The expression stores all four sides, and a cleared frame style drops every
// side even when all four are stored.
TEST_F(Fidelity, TextObjectsAndImagesKeepTheirFrameSides) {
  const std::string frame =
      "    Frame.Color = clBlue\n    Frame.DrawBottom = True\n    Frame.Width = 2\n"
      "    Frame.Style = psDot\n";
  const std::string allSides =
      "    Frame.DrawTop = True\n    Frame.DrawBottom = True\n    Frame.DrawLeft = True\n"
      "    Frame.DrawRight = True\n";
  Convert(BandText(
      105.83,
      ObjectText("TQRDesignLabel", "Label1", {}, frame + "    Caption = 'x'\n") +
          ObjectText("TQRDesignExpr", "Expr1", {}, allSides + "    Expression = '1'\n") +
          ObjectText("TQRDesignImage", "Image1", {}, frame) +
          ObjectText("TQRDesignLabel", "Cleared", {}, allSides + "    Frame.Style = psClear\n")));
  for (const std::string name : {"Label1", "Image1"}) {
    const auto& view = Find<TfrxView>(name);
    EXPECT_EQ(view.Frame.Typ, TfrxFrame::ftBottom) << name;
    // clBlue is compared as its TColor value 0xFF0000.
    EXPECT_EQ(view.Frame.Color, 0xFF0000) << name;
    EXPECT_EQ(view.Frame.Width, 2) << name;
    EXPECT_EQ(view.Frame.Style, TfrxFrameStyle::fsDot) << name;
  }
  // 15 is expected when all four sides are drawn.
  EXPECT_EQ(Find<TfrxMemoView>("Expr1").Frame.Typ, 15);
  EXPECT_EQ(Find<TfrxMemoView>("Cleared").Frame.Typ, 0);
}

struct BackgroundCase {
  std::string cls;
  std::string stored;
  TColor color;
};

class BackgroundOfText : public Fidelity, public ::testing::WithParamInterface<BackgroundCase> {};

// A text view keeps its stored background as a TColor unless Transparent is set.
TEST_P(BackgroundOfText, ColourKeptUnlessTransparent) {
  Convert(BandText(105.83, ObjectText(GetParam().cls, "Text1", {}, GetParam().stored)));
  EXPECT_EQ(Find<TfrxMemoView>("Text1").Color, GetParam().color);
}

// A white background is dropped on a label but kept on system data. A plain numeric colour is
// taken as it is.
INSTANTIATE_TEST_SUITE_P(
    LabelsIncluded, BackgroundOfText,
    ::testing::Values(
        BackgroundCase{"TQRDesignLabel", "    Color = clYellow\n", 0x00FFFF},
        BackgroundCase{"TQRLabel", "    Color = 15395562\n", 15395562},
        BackgroundCase{"TQRDesignLabel", "    Color = clYellow\n    Transparent = True\n", clNone},
        BackgroundCase{"TQRDesignLabel", "    Color = clWhite\n", clNone},
        BackgroundCase{"TQRDesignExpr", "    Color = clSilver\n", 0xC0C0C0},
        BackgroundCase{"TQRDesignExpr", "    Color = clSilver\n    Transparent = True\n", clNone},
        BackgroundCase{"TQRDesignSysdata", "    Color = clWhite\n", clWhite}));

// Properties the converted view cannot hold are listed per object in the account, with their
// stored text. ElementsAre requires exactly these items in this order, so Box's pen colour and top
// side are not among them.
TEST_F(Fidelity, WhatAShapeCannotCarryIsNamedInTheAccount) {
  Convert(BandText(105.83, ObjectText("TQRDesignShape", "Box", {},
                                      "    Pen.Mode = pmXor\n    Pen.Color = clBlack\n"
                                      "    Frame.DrawTop = True\n    Frame.Color = clRed\n") +
                               ObjectText("TQRDesignShape", "Line", {},
                                          "    Shape = qrsHorLine\n    Frame.DrawLeft = True\n")));
  std::vector<NotKeptProperty> box, line;
  for (const AccountedObject& o : converter.AccountedObjects()) {
    if (o.name == "Box") box = o.notKept;
    if (o.name == "Line") line = o.notKept;
  }
  EXPECT_THAT(box, ::testing::ElementsAre(NotKeptProperty{"Pen.Mode", "pmXor"},
                                          NotKeptProperty{"Frame.Color", "clRed"}));
  EXPECT_THAT(line, ::testing::ElementsAre(NotKeptProperty{"Frame.DrawLeft", "True"}));
}

// ---- pictures -----------------------------------------------------------------

// Hex digits of a stored graphic: class name, 32-bit size, the bytes.
std::string GraphicHex(const std::string& className, const std::string& bytesHex) {
  // Big enough for eight hex digits and the terminating zero.
  char head[16];
  std::string hex;
  // The class name's length is written as a single byte.
  std::snprintf(head, sizeof head, "%02X", static_cast<unsigned>(className.size()));
  hex += head;
  for (unsigned char c : className) {
    std::snprintf(head, sizeof head, "%02X", c);
    hex += head;
  }
  // Two hex digits make one byte, so the byte count is half the string length. It is written least
  // significant byte first.
  const auto size = static_cast<std::uint32_t>(bytesHex.size() / 2);
  std::snprintf(head, sizeof head, "%02X%02X%02X%02X", size & 0xFF, (size >> 8) & 0xFF,
                (size >> 16) & 0xFF, size >> 24);
  return hex + head + bytesHex;
}

struct PictureCase {
  std::string graphicClass;
  std::string bytesHex;
};

class PictureOfImage : public Fidelity, public ::testing::WithParamInterface<PictureCase> {};

// The picture must be embedded unchanged: a fixed prefix, then the graphic's own byte length in
// four little-endian bytes, then the graphic hex built above. Stretch must be carried over.
TEST_P(PictureOfImage, IsEmbeddedAsStored) {
  const std::string graphic = GraphicHex(GetParam().graphicClass, GetParam().bytesHex);
  Convert(
      BandText(105.83, ObjectText("TQRDesignImage", "Logo", {},
                                  "    Picture.Data = {" + graphic + "}\n    Stretch = True\n") +
                           ObjectText("TQRDesignDBImage", "Photo", {},
                                      "    DataSet = qPeople\n    DataField = 'PHOTO'\n")));
  const auto& logo = Find<TfrxPictureView>("Logo");
  char length[16];
  const auto size = static_cast<std::uint32_t>(graphic.size() / 2);
  std::snprintf(length, sizeof length, "%02X%02X%02X%02X", size & 0xFF, (size >> 8) & 0xFF,
                (size >> 16) & 0xFF, size >> 24);
  EXPECT_EQ(logo.PictureData, std::string("04446174610A") + length + graphic);
  EXPECT_TRUE(logo.Stretched);
  // The database image stores no Picture.Data, so its picture data stays empty.
  EXPECT_TRUE(Find<TfrxPictureView>("Photo").PictureData.empty());
}

// Three graphic classes, each expected to pass through byte for byte.
INSTANTIATE_TEST_SUITE_P(
    BitmapJpegAndOthers, PictureOfImage,
    ::testing::Values(
        // A 1 x 1 bitmap, one red pixel.
        PictureCase{"TBitmap",
                    "424D3A000000000000003600000028000000010000000100000001001800000000000400"
                    "0000130B0000130B000000000000000000000000FF00"},
        PictureCase{"TJPEGImage", "FFD8FFE000104A46494600010100000100010000FFD9"},
        PictureCase{"TMetafile", "0100000084000000"}));

// ---- paper and columns --------------------------------------------------------

struct PaperCase {
  std::string description;
  std::uint8_t paperSize;  // ordinal: 1 Letter, 8 A3, 9 A4, 0 Default, 27 Custom
  std::uint8_t orientation;
  std::uint8_t units;  // 0 millimetres, 1 inches
  double width, length;
  int code;
  double paperWidth, paperHeight;
};

class PaperOfPage : public Fidelity, public ::testing::WithParamInterface<PaperCase> {};

// All margins are 0.5 and only an empty band is converted, so the test compares just the page's
// size code and its dimensions, to within 1e-9.
TEST_P(PaperOfPage, NamedSizesGetTheirCodeOthersTheirDimensions) {
  const PaperCase& c = GetParam();
  qr::ReportSettings settings;
  settings.paperSize = c.paperSize;
  settings.orientation = c.orientation;
  settings.units = c.units;
  settings.width = c.width;
  settings.length = c.length;
  settings.leftMargin = settings.rightMargin = settings.topMargin = settings.bottomMargin = 0.5;
  Convert(BandText(105.83, ""), settings);
  EXPECT_EQ(Page().PaperSize, c.code);
  EXPECT_NEAR(Page().PaperWidth, c.paperWidth, 1e-9);
  EXPECT_NEAR(Page().PaperHeight, c.paperHeight, 1e-9);
}

// A named size keeps its code and its own dimensions even when others are stored, so A5 gives 148
// x 210 from 100 x 100. A custom size becomes code 256 with the stored dimensions, and inches are
// multiplied by 25.4, so 4 x 6 becomes 101.6 x 152.4. A default size gets code 9 at 210 x 297 and
// 256 otherwise. A custom size with no dimensions falls back to 9 at 210 x 297.
INSTANTIATE_TEST_SUITE_P(
    NamedCustomAndDefault, PaperOfPage,
    ::testing::Values(PaperCase{"A4", 9, 0, 0, 210, 297, 9, 210, 297},
                      PaperCase{"A3", 8, 0, 0, 297, 420, 8, 297, 420},
                      PaperCase{"A3 landscape", 8, 1, 0, 420, 297, 8, 420, 297},
                      PaperCase{"Letter", 1, 0, 1, 8.5, 11, 1, 215.9, 279.4},
                      PaperCase{"A5 whatever stored", 11, 0, 0, 100, 100, 11, 148, 210},
                      PaperCase{"custom", 27, 0, 0, 100, 150, 256, 100, 150},
                      PaperCase{"custom in inches", 27, 0, 1, 4, 6, 256, 101.6, 152.4},
                      PaperCase{"custom landscape", 27, 1, 0, 150, 100, 256, 150, 100},
                      PaperCase{"default of A4 size", 0, 0, 0, 210, 297, 9, 210, 297},
                      PaperCase{"default of another size", 0, 0, 0, 285.5, 152.4, 256, 285.5,
                                152.4},
                      PaperCase{"custom without a size", 27, 0, 0, 0, 0, 9, 210, 297}),
    [](const auto& info) {
      // gtest names may hold only letters, digits and underscores, so every other character of the
      // description becomes an underscore.
      std::string name = info.param.description;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// The report's frame settings move to the page: the stored colour 0x0000FF is clRed, and pen style
// 1 becomes a dashed frame.
TEST_F(Fidelity, TheReportsFrameIsThePagesFrame) {
  qr::ReportSettings settings;
  settings.frameTop = settings.frameBottom = true;
  settings.frameColor = 0x0000FF;
  settings.frameWidth = 2;
  settings.framePenStyle = 1;  // psDash
  Convert(BandText(105.83, ""), settings);
  EXPECT_EQ(Page().Frame.Typ, TfrxFrame::ftTop | TfrxFrame::ftBottom);
  EXPECT_EQ(Page().Frame.Color, clRed);
  EXPECT_EQ(Page().Frame.Width, 2);
  EXPECT_EQ(Page().Frame.Style, TfrxFrameStyle::fsDash);
}

// With 2 columns, 10 mm between them and 10 mm margins on the default 210 mm width, each column is
// (210 - 20 - 10) / 2 = 90 mm, and the second one starts at 90 + 10 = 100.
TEST_F(Fidelity, PageColumnsAndTheSpaceBetweenThemAreCarried) {
  qr::ReportSettings settings;
  settings.columns = 2;
  settings.columnSpace = 10;
  settings.leftMargin = settings.rightMargin = 10;
  Convert(BandText(105.83, ""), settings);
  EXPECT_EQ(Page().Columns, 2);
  EXPECT_DOUBLE_EQ(Page().ColumnWidth, 90);  // (210 - 20 - 10) / 2
  EXPECT_EQ(Page().ColumnPositions, (std::vector<std::string>{"0", "100"}));
  // The detail band is one column wide: 90 mm at 96 per inch, about 340.16 px.
  EXPECT_DOUBLE_EQ(Find<TfrxBand>("Detail").Width, 90 * 96 / 25.4);

  // Global state is cleared by hand before a second conversion with default settings, which must
  // give no columns at all rather than a single one.
  Fidelity::Reset();
  TQrFrpConvert single;
  qr::MemoryStream stream(qr::StoredReportWriter()
                              .Settings({})
                              .Components(stream::ParseComponentTexts(BandText(105.83, "")))
                              .Take());
  single.LoadQuickReport(stream);
  single.BuildReport();
  EXPECT_EQ(single.Report().Pages().at(0)->Columns, 0);
  EXPECT_TRUE(single.Report().Pages().at(0)->ColumnPositions.empty());
}

// ---- word wrap ------------------------------------------------------------------

TEST_F(Fidelity, MemosAndOtherTextsWrapAsStored) {
  // Every text-bearing class except Wraps stores WordWrap False. The flag must reach each memo and
  // appear in the saved XML.
  Convert(BandText(
      105.83,
      ObjectText("TQRDesignMemo", "NoWrap", {},
                 "    Lines.Strings = (\n      'a long line')\n    WordWrap = False\n") +
          ObjectText("TQRDesignMemo", "Wraps", {}, "    WordWrap = True\n") +
          ObjectText("TQRDesignExpr", "Expr", {}, "    Expression = '1'\n    WordWrap = False\n") +
          ObjectText("TQRDesignSysdata", "Sys", {}, "    WordWrap = False\n")));
  EXPECT_FALSE(Find<TfrxMemoView>("NoWrap").WordWrap);
  EXPECT_TRUE(Find<TfrxMemoView>("Wraps").WordWrap);
  EXPECT_FALSE(Find<TfrxMemoView>("Expr").WordWrap);
  EXPECT_FALSE(Find<TfrxMemoView>("Sys").WordWrap);
  EXPECT_THAT(SaveReportToXml(converter.Report()), HasSubstr("WordWrap=\"False\""));
}

// ---- the stored script ------------------------------------------------------------

TEST_F(Fidelity, TheStoredScriptIsKeptAsACommentAboveTheBandProcedures) {
  // The three stored lines, one of them blank, become comment lines under a header. A blank line
  // becomes // with no trailing blank, and one empty line separates the comments from the band
  // procedure generated for Detail.
  const std::vector<std::string> stored = {"procedure DetailBeforePrint;", "",
                                           "PrintBand := qItems.FieldByName('QTY').AsFloat <> 0"};
  Convert(BandText(105.83, ""), {}, stored);
  const std::vector<std::string>& script = converter.Report().ScriptText;
  ASSERT_GE(script.size(), 6u);
  EXPECT_EQ(script[0], "// The stored report's script, not converted:");
  EXPECT_EQ(script[1], "// procedure DetailBeforePrint;");
  EXPECT_EQ(script[2], "//");
  EXPECT_EQ(script[3], "// PrintBand := qItems.FieldByName('QTY').AsFloat <> 0");
  EXPECT_EQ(script[4], "");
  EXPECT_EQ(script[5], "  procedure DetailOnBeforePrint(Sender: TfrxComponent);");
  EXPECT_EQ(script.back(), "end.");
  // The note counts every stored line, blank ones included.
  EXPECT_THAT(converter.ReportNotes(),
              ::testing::ElementsAre("script not converted: 3 lines kept as a comment"));
}

// A script of blanks only counts as none: the generated script starts straight with the band
// procedure, and no note is made.
TEST_F(Fidelity, ABlankScriptGivesNeitherCommentNorNote) {
  Convert(BandText(105.83, ""), {}, {"  ", ""});
  EXPECT_EQ(converter.Report().ScriptText.front(),
            "  procedure DetailOnBeforePrint(Sender: TfrxComponent);");
  EXPECT_TRUE(converter.ReportNotes().empty());
}

// Through ConvertStoredReport the same note lands in the account's notConverted list, in the
// singular for one line, and the summary counts the report as having a part not converted.
TEST_F(Fidelity, TheAccountNamesTheScriptAtReportLevel) {
  ReportAccount account;
  const std::string stored = qr::StoredReportWriter()
                                 .Settings({})
                                 .Script({"PrintBand := False"})
                                 .Components(stream::ParseComponentTexts(BandText(105.83, "")))
                                 .Take();
  ConvertStoredReport(stored, {}, {}, &account);
  EXPECT_THAT(account.notConverted,
              ::testing::ElementsAre("script not converted: 1 line kept as a comment"));
  EXPECT_THAT(SummaryLine({account}),
              HasSubstr("no objects left out; 1 report with a part not converted"));
}

// ---- the report's own dataset -----------------------------------------------------

struct OwnDatasetCase {
  std::string description;
  std::string formName;
  std::string objects;  // further objects on the detail band
  std::vector<std::pair<std::string, std::string>> calls;
};

class OwnDataset : public Fidelity, public ::testing::WithParamInterface<OwnDatasetCase> {};

// The report's own dataset is named only in the settings, by datasetRef -1 and a name. Discovery
// is asked for it, and the stub then creates a placeholder, so the detail band can be bound to
// that dataset.
TEST_P(OwnDataset, IsDiscoveredSoThatTheDetailBandIsBoundWhenConvertedAlone) {
  const OwnDatasetCase& c = GetParam();
  // Turned on for this test; the fixture resets it afterwards.
  qr::RecordReferences() = true;
  StubDiscovery placeholders(window);
  std::vector<std::pair<std::string, std::string>> calls;
  converter.FormName = c.formName;
  // Records each call and creates the placeholder, so the binding that follows can succeed.
  converter.OnFoundDataset = [&](const std::string& form, const std::string& dataset) {
    calls.emplace_back(form, dataset);
    placeholders.CreateFormAndDataset(form, dataset);
  };
  qr::ReportSettings settings;
  settings.datasetRef = -1;
  settings.datasetName = "qOrders";
  Convert(BandText(105.83, c.objects), settings);
  EXPECT_EQ(calls, c.calls);
  const auto& detail = Find<TfrxDataBand>("Detail");
  ASSERT_NE(detail.DataSet.get(), nullptr);
  EXPECT_EQ(detail.DataSet->UserName, "qOrders");
}

// The form asked for is the report's form when that name is an identifier, and ReportDatasets
// otherwise. When an object already names the dataset with a form, only that form is asked for.
INSTANTIATE_TEST_SUITE_P(
    ReportReference, OwnDataset,
    ::testing::Values(
        OwnDatasetCase{"on the report's form", "FormOrders", "", {{"FormOrders", "qOrders"}}},
        OwnDatasetCase{"without a form", "", "", {{"ReportDatasets", "qOrders"}}},
        OwnDatasetCase{
            "form name no identifier", "Orders form", "", {{"ReportDatasets", "qOrders"}}},
        OwnDatasetCase{"also named by an object",
                       "FormOrders",
                       ObjectText("TQRDesignDBText", "Name1", {},
                                  "    DataSet = DM.qOrders\n    DataField = 'NAME'\n"),
                       {{"DM", "qOrders"}}}),
    [](const auto& info) {
      std::string name = info.param.description;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// A placeholder created before conversion means the dataset is already found, so there is no
// discovery call and nothing is recorded, yet the band is still bound.
TEST_F(Fidelity, AReportDatasetFoundAlreadyIsNotRecordedAgain) {
  qr::RecordReferences() = true;
  StubDiscovery placeholders(window);
  placeholders.CreateFormAndDataset("DM", "qOrders");
  int calls = 0;
  converter.OnFoundDataset = [&](const std::string&, const std::string&) { ++calls; };
  qr::ReportSettings settings;
  settings.datasetRef = -1;
  settings.datasetName = "qOrders";
  Convert(BandText(105.83, ""), settings);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(qr::FoundReferences().empty());
  EXPECT_NE(Find<TfrxDataBand>("Detail").DataSet.get(), nullptr);
}

}  // namespace
}  // namespace qr2fr
