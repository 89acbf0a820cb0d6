/*
 * Tests how ConvertPrintable turns shapes, images, rich text and barcodes from the qr model into
 * the matching Tfrx views on a master data band. The fixture adds each source object to a detail
 * band, converts it into one target band and returns the last view of the wanted type. The tests
 * check geometry, frame sides, colours, data binding and the datasets and fields recorded as used.
 * Any conversion warnings land in messages. One test builds a whole report instead, to check the
 * offsets for objects placed directly on the report.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/converter_fixture.h"
#include "qrmodel/qr_printables.h"

namespace qr2fr::testing {
namespace {

using qr::TQRShapeType;

class GraphicConversionTest : public ConverterTest {
 protected:
  // The pass must exist before the bands, as the target band is created on the pass's page; the
  // source band is a detail band at top 0 with height 100.
  GraphicConversionTest() : pass(StartPass()) {
    qrBand = &AddBand("QRBand", 0, 100, qr::TQRBandType::rbDetail);
    band = &pass.PassPage->CreateChild<TfrxMasterData>();
    band->SetName("Band");
  }

  // Places an object of the given class on the source band; the default geometry is left 10, top
  // 20, width 5, height 30.
  template <class Object>
  Object& Add(const std::string& name, int left = 10, int top = 20, int width = 5,
              int height = 30) {
    return AddObject<Object>(*qrBand, name, left, top, width, height);
  }

  // Converts one object into band and returns the newest view of type View. If none was made the
  // EXPECT fails and a shared static default is returned so the caller's reference stays valid.
  template <class View>
  View& Convert(TControl& object) {
    ConvertPrintable(converter, object, *band, pass);
    const auto views = ViewsOf<View>(*band);
    EXPECT_FALSE(views.empty());
    static View missing;
    return views.empty() ? missing : *views.back();
  }

  PassState pass;
  qr::TQRBand* qrBand = nullptr;
  TfrxBand* band = nullptr;
};

// A vertical line sits at the middle of the shape's width: 10 + 5/2 = 12.5. Its width becomes 0,
// the brush colour becomes the line colour, and the view has no fill or frame.
TEST_F(GraphicConversionTest, VerticalLineThroughTheMiddle) {
  auto& shape = Add<qr::TQRShape>("Line1", 10, 20, 5, 30);
  shape.Shape = TQRShapeType::qrsVertLine;
  shape.Brush.Color = 0x123456;
  auto& line = Convert<TfrxLineView>(shape);
  EXPECT_EQ(line.Name(), "Line1");
  EXPECT_DOUBLE_EQ(line.Left, 12.5);
  EXPECT_EQ(line.Top, 20);
  EXPECT_EQ(line.Height, 30);
  EXPECT_EQ(line.Width, 0);
  EXPECT_EQ(line.LineColor, 0x123456);
  EXPECT_EQ(line.Color, clNone);
  EXPECT_EQ(line.Frame.Typ, 0);
}

// A horizontal line is centred on the height: -9 + 5/2 = -6.5. The negative top is kept, and an
// empty name stays empty.
TEST_F(GraphicConversionTest, HorizontalLineUnnamedAndUnclamped) {
  auto& shape = Add<qr::TQRShape>("", 10, -9, 40, 5);
  shape.Shape = TQRShapeType::qrsHorLine;
  auto& line = Convert<TfrxLineView>(shape);
  EXPECT_TRUE(line.Name().empty());
  EXPECT_EQ(line.Left, 10);
  EXPECT_DOUBLE_EQ(line.Top, -6.5);
  EXPECT_EQ(line.Width, 40);
  EXPECT_EQ(line.Height, 0);
}

struct FramedMemoCase {
  TQRShapeType shape;
  int typ;
};

class FramedMemoShapeTest : public GraphicConversionTest,
                            public ::testing::WithParamInterface<FramedMemoCase> {};

// These shape kinds become empty memos framed on two sides chosen by the kind, so DrawLeft is
// ignored. Their top of -2 is raised to 0, unlike the line above.
TEST_P(FramedMemoShapeTest, MemoFramedOnTwoSidesFilledWithBrush) {
  auto& shape = Add<qr::TQRShape>("Shape1", 3, -2, 60, 12);
  shape.Shape = GetParam().shape;
  shape.Brush.Color = 0xC0C0C0;
  shape.Frame.DrawLeft = true;  // the shape decides the sides, not the frame
  auto& memo = Convert<TfrxMemoView>(shape);
  EXPECT_EQ(memo.Name(), "Shape1");
  EXPECT_EQ(memo.Frame.Typ, GetParam().typ);
  EXPECT_EQ(memo.Color, 0xC0C0C0);
  EXPECT_TRUE(memo.Memo.empty());
  EXPECT_EQ(memo.Left, 3);
  EXPECT_EQ(memo.Top, 0);
  EXPECT_EQ(memo.Width, 60);
  EXPECT_EQ(memo.Height, 12);
}

// Top-and-bottom frames the top and bottom edges; right-and-left frames the left and right edges.
INSTANTIATE_TEST_SUITE_P(Shapes, FramedMemoShapeTest,
                         ::testing::Values(FramedMemoCase{TQRShapeType::qrsTopAndBottom,
                                                          TfrxFrame::ftTop | TfrxFrame::ftBottom},
                                           FramedMemoCase{TQRShapeType::qrsRightAndLeft,
                                                          TfrxFrame::ftLeft | TfrxFrame::ftRight}));

// A clear pen gives frame colour clNone while the style stays solid. The frame sides come from
// Frame.DrawBottom, and the brush colour and style carry over.
TEST_F(GraphicConversionTest, RectangleWithClearPenHasNoOutline) {
  auto& shape = Add<qr::TQRShape>("Box");
  shape.Shape = TQRShapeType::qrsRectangle;
  shape.Pen.Style = qr::TPenStyle::psClear;
  shape.Frame.DrawBottom = true;
  shape.Brush.Color = 0x00FF00;
  shape.Brush.Style = qr::TBrushStyle::bsCross;
  auto& view = Convert<TfrxShapeView>(shape);
  EXPECT_EQ(view.Shape, TfrxShapeKind::skRectangle);
  EXPECT_EQ(view.Frame.Color, clNone);
  EXPECT_EQ(view.Frame.Style, TfrxFrameStyle::fsSolid);
  EXPECT_EQ(view.Frame.Typ, TfrxFrame::ftBottom);
  EXPECT_EQ(view.Color, 0x00FF00);
  EXPECT_EQ(view.BrushStyle, TfrxBrushStyle::bsCross);
}

// A circle becomes an ellipse; with no pen or brush set, the fill is 0xFFFFFF and no frame sides
// are drawn.
TEST_F(GraphicConversionTest, CircleWithSolidPen) {
  auto& shape = Add<qr::TQRShape>("Ring");
  shape.Shape = TQRShapeType::qrsCircle;
  auto& view = Convert<TfrxShapeView>(shape);
  EXPECT_EQ(view.Shape, TfrxShapeKind::skEllipse);
  EXPECT_EQ(view.Frame.Style, TfrxFrameStyle::fsSolid);
  EXPECT_EQ(view.Frame.Typ, 0);
  EXPECT_EQ(view.Color, 0xFFFFFF);
}

// Objects placed on the report itself are shifted by the page margins scaled by 96/25.4, so a
// margin of 10 is about 37.8. Lines keep their position and are only centred: VLine at 100 + 10/2
// = 105, HLine at 200 + 10/2 = 205.
TEST_F(GraphicConversionTest, ShapesOnTheReportShiftedUnlessLines) {
  converter.QRReport().Page.SetLeftMargin(10);
  converter.QRReport().Page.SetTopMargin(20);
  const double leftShift = 10 * 96 / 25.4;
  const double topShift = 20 * 96 / 25.4;
  const std::pair<std::string, TQRShapeType> shapes[] = {
      {"Rect", TQRShapeType::qrsRectangle},      {"Circle", TQRShapeType::qrsCircle},
      {"Framed", TQRShapeType::qrsTopAndBottom}, {"VLine", TQRShapeType::qrsVertLine},
      {"HLine", TQRShapeType::qrsHorLine},
  };
  for (const auto& [name, kind] : shapes)
    AddObject<qr::TQRShape>(converter.QRReport(), name, 100, 200, 10, 10).Shape = kind;
  converter.BuildReport();

  for (const std::string name : {"Rect", "Circle", "Framed"}) {
    auto* view = Find<TfrxView>(name);
    ASSERT_NE(view, nullptr) << name;
    EXPECT_DOUBLE_EQ(view->Left, 100 - leftShift) << name;
    EXPECT_DOUBLE_EQ(view->Top, 200 - topShift) << name;
  }
  auto* vertical = Find<TfrxLineView>("VLine");
  auto* horizontal = Find<TfrxLineView>("HLine");
  ASSERT_NE(vertical, nullptr);
  ASSERT_NE(horizontal, nullptr);
  EXPECT_EQ(vertical->Left, 105);
  EXPECT_EQ(vertical->Top, 200);
  EXPECT_EQ(horizontal->Left, 100);
  EXPECT_EQ(horizontal->Top, 205);
}

// Stretch sets Stretched and turns off KeepAspectRatio, and the reverse. Center, AutoSize, the
// frame sides and the width are copied, but no picture data is carried over.
TEST_F(GraphicConversionTest, ImageStretchDecidesAspectRatio) {
  for (const bool stretch : {true, false}) {
    auto& image = Add<qr::TQRDesignImage>(stretch ? "Stretched" : "Plain", 4, 5, 60, 70);
    image.Stretch = stretch;
    image.Center = true;
    image.AutoSize = true;
    image.Frame.DrawTop = true;
    image.Frame.DrawRight = true;
    auto& view = Convert<TfrxPictureView>(image);
    EXPECT_EQ(view.Stretched, stretch);
    EXPECT_EQ(view.KeepAspectRatio, !stretch);
    EXPECT_TRUE(view.Center);
    EXPECT_TRUE(view.AutoSize);
    EXPECT_EQ(view.Frame.Typ, TfrxFrame::ftTop | TfrxFrame::ftRight);
    EXPECT_EQ(view.Width, 60);
    EXPECT_TRUE(view.PictureData.empty());
  }
}

// The view takes the image's own dataset and field and records PHOTO as a used field of QRY;
// AutoSize stays false here.
TEST_F(GraphicConversionTest, DataBoundImage) {
  qr::TDataSet& qry = AddDataset("QRY");
  auto& image = Add<qr::TQRDesignDBImage>("Photo");
  image.DataSet = &qry;
  image.DataField = "PHOTO";
  image.Stretch = true;
  image.Center = false;
  auto& view = Convert<TfrxPictureView>(image);
  EXPECT_EQ(view.GetDataSetName(), "QRY");
  EXPECT_EQ(view.DataField, "PHOTO");
  EXPECT_FALSE(view.Center);
  EXPECT_TRUE(view.Stretched);
  EXPECT_FALSE(view.KeepAspectRatio);
  EXPECT_FALSE(view.AutoSize);
  EXPECT_EQ(UsedFields("QRY"), std::set<std::string>{"PHOTO"});
}

// With no dataset on the image or on the report, both the dataset and the field are left empty.
// Once the report has MAIN, the image falls back to it.
TEST_F(GraphicConversionTest, DataBoundImageFallsBackToReportDataset) {
  auto& unbound = Add<qr::TQRDesignDBImage>("Unbound");
  unbound.DataField = "PHOTO";
  auto& plain = Convert<TfrxPictureView>(unbound);
  EXPECT_TRUE(plain.GetDataSetName().empty());
  EXPECT_TRUE(plain.DataField.empty());

  converter.QRReport().DataSet = &AddDataset("MAIN");
  auto& image = Add<qr::TQRDesignDBImage>("Photo");
  image.DataField = "LOGO";
  auto& view = Convert<TfrxPictureView>(image);
  EXPECT_EQ(view.GetDataSetName(), "MAIN");
  EXPECT_EQ(view.DataField, "LOGO");
  EXPECT_EQ(UsedFields("MAIN"), std::set<std::string>{"LOGO"});
}

// %%QRY.NAME%% becomes [QRY."NAME"] and the lines join with \r\n. AutoStretch gives smActualHeight
// and stretches the band, and rich text records no used datasets.
TEST_F(GraphicConversionTest, RichTextFieldMarkersBecomeReferences) {
  auto& rich = Add<qr::TQRDesignRichtext>("Rich1");
  rich.Lines = {"{\\rtf1 Dear %%QRY.NAME%%,", "100% sure}"};
  rich.AutoStretch = true;
  auto& view = Convert<TfrxRichView>(rich);
  EXPECT_EQ(view.RichText, "{\\rtf1 Dear [QRY.\"NAME\"],\r\n100 sure}");
  EXPECT_EQ(view.StretchMode, TfrxStretchMode::smActualHeight);
  EXPECT_TRUE(band->Stretched);
  EXPECT_TRUE(converter.UsedDatasets().Items().empty());
}

// Both rich text classes convert; they are fetched by name from the holder form. Without
// AutoStretch they do not stretch, the band stays unstretched, and no message is logged.
TEST_F(GraphicConversionTest, EveryRichTextClassConverts) {
  Add<qr::TQRRichText>("Rich1").Lines = {"a"};
  Add<qr::TPsQRRichText>("Rich2").Lines = {"b"};
  ConvertPrintable(converter,
                   *dynamic_cast<TControl*>(converter.HolderForm().FindComponent("Rich1")), *band,
                   pass);
  ConvertPrintable(converter,
                   *dynamic_cast<TControl*>(converter.HolderForm().FindComponent("Rich2")), *band,
                   pass);
  const auto views = ViewsOf<TfrxRichView>(*band);
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[0]->RichText, "a");
  EXPECT_EQ(views[1]->RichText, "b");
  EXPECT_EQ(views[0]->StretchMode, TfrxStretchMode::smDontStretch);
  EXPECT_FALSE(band->Stretched);
  EXPECT_TRUE(messages.messages.empty());
}

// One barcode case: source ratio and type, expected wide-bar ratio and target type, and the one
// expected warning.
struct BarcodeCase {
  qr::TBarCodeRatio ratio;
  qr::TBarCodeType type;
  double wideBarRatio;
  TfrxBarType barType;
  std::string message;  // empty when the type converts
};

class BarcodeTest : public GraphicConversionTest,
                    public ::testing::WithParamInterface<BarcodeCase> {};

// Every case also checks that the caption is hidden, that fgColor becomes BarColor, and that the
// East European charset arrives as 238 with ParentFont false.
TEST_P(BarcodeTest, RatioAndType) {
  const BarcodeCase& c = GetParam();
  auto& barcode = Add<qr::TQRDesignBarcode>("Code1");
  barcode.Ratio = c.ratio;
  barcode.BarType = c.type;
  barcode.Text = "4006381";
  barcode.Color = 0x00FFFF;
  barcode.fgColor = 0x0000FF;
  barcode.Font.Name = "Courier New";
  barcode.Font.Charset = qr::kEastEuropeCharset;
  barcode.Frame.DrawLeft = true;
  auto& view = Convert<TfrxBarCodeView>(barcode);
  EXPECT_DOUBLE_EQ(view.WideBarRatio, c.wideBarRatio);
  EXPECT_EQ(view.BarType, c.barType);
  EXPECT_FALSE(view.ShowText);
  EXPECT_EQ(view.Text, "4006381");
  EXPECT_EQ(view.Color, 0x00FFFF);
  EXPECT_EQ(view.BarColor, 0x0000FF);
  EXPECT_EQ(view.Font.Name, "Courier New");
  EXPECT_EQ(view.Font.Charset, 238);
  EXPECT_FALSE(view.ParentFont);
  EXPECT_EQ(view.Frame.Typ, TfrxFrame::ftLeft);
  EXPECT_EQ(view.Name(), "Code1");
  if (c.message.empty()) {
    EXPECT_TRUE(messages.messages.empty());
  } else {
    EXPECT_EQ(messages.messages, std::vector<std::string>{c.message});
  }
}

using qr::TBarCodeRatio;
using qr::TBarCodeType;

// r10to20, r10to25 and r10to30 give 0.5, 0.4 and 1/3. Code39 with check becomes the extended type,
// and both ITF types fall back to bcCode39 with one warning each.
INSTANTIATE_TEST_SUITE_P(
    Types, BarcodeTest,
    ::testing::Values(
        BarcodeCase{TBarCodeRatio::r10to25, TBarCodeType::btEAN8, 0.4, TfrxBarType::bcCodeEAN8, ""},
        BarcodeCase{TBarCodeRatio::r10to20, TBarCodeType::btCode39, 0.5, TfrxBarType::bcCode39, ""},
        BarcodeCase{TBarCodeRatio::r10to30, TBarCodeType::btCode39wCheck, 1.0 / 3,
                    TfrxBarType::bcCode39Extended, ""},
        BarcodeCase{TBarCodeRatio::r10to20, TBarCodeType::btEAN13, 0.5, TfrxBarType::bcCodeEAN13,
                    ""},
        BarcodeCase{TBarCodeRatio::r10to20, TBarCodeType::btCode128, 0.5, TfrxBarType::bcCode128A,
                    ""},
        BarcodeCase{TBarCodeRatio::r10to20, TBarCodeType::btPostnet, 0.5,
                    TfrxBarType::bcCodePostNet, ""},
        BarcodeCase{TBarCodeRatio::r10to20, TBarCodeType::btUPCA, 0.5, TfrxBarType::bcCodeUPC_A,
                    ""},
        BarcodeCase{TBarCodeRatio::r10to20, TBarCodeType::btITF, 0.5, TfrxBarType::bcCode39,
                    "Usupported bar type: btITF"},
        BarcodeCase{TBarCodeRatio::r10to20, TBarCodeType::btITFwCheck, 0.5, TfrxBarType::bcCode39,
                    "Usupported bar type: btITFwCheck"}));

// The designer's data-bound barcode replaces its text with a field reference and records CODE as a
// used field of QRY.
TEST_F(GraphicConversionTest, DataBoundBarcodeTakesFieldReference) {
  qr::TDataSet& qry = AddDataset("QRY");
  auto& barcode = Add<qr::TQRDesignDBBarcode>("Code1");
  barcode.DataSet = &qry;
  barcode.DataField = "CODE";
  barcode.Text = "123";
  EXPECT_EQ(Convert<TfrxBarCodeView>(barcode).Text, "[QRY.\"CODE\"]");
  EXPECT_EQ(UsedFields("QRY"), std::set<std::string>{"CODE"});
}

// An unbound designer barcode does not fall back to the report's dataset and keeps its text.
// TDBBarCode is never bound, so no dataset is recorded.
TEST_F(GraphicConversionTest, BarcodeKeepsTextWithoutOwnBinding) {
  converter.QRReport().DataSet = &AddDataset("MAIN");
  auto& unbound = Add<qr::TQRDesignDBBarcode>("Unbound");
  unbound.DataField = "CODE";
  unbound.Text = "123";
  EXPECT_EQ(Convert<TfrxBarCodeView>(unbound).Text, "123");

  // Only the designer's data-bound barcode is bound.
  auto& plain = Add<qr::TDBBarCode>("Plain");
  plain.DataSet = &AddDataset("QRY");
  plain.DataField = "CODE";
  plain.Text = "456";
  EXPECT_EQ(Convert<TfrxBarCodeView>(plain).Text, "456");
  EXPECT_TRUE(converter.UsedDatasets().Items().empty());
}

}  // namespace
}  // namespace qr2fr::testing
