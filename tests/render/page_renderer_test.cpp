// The page renderer: where objects land in pixels, frame sides, page sizes.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "frmodel/fr_components.h"
#include "frmodel/fr_report.h"
#include "qrmodel/qr_bands.h"
#include "qrmodel/qr_printables.h"
#include "qrmodel/qr_report.h"
#include "render/colors.h"
#include "render/gui_environment.h"
#include "render/page_output.h"
#include "render/page_scene.h"
#include "render/picture_data.h"
#include "render/scene_painter.h"

namespace qr2fr::render {
namespace {

// gtest calls the environment's SetUp before the first test, so texts and rich texts below can be
// laid out.
[[maybe_unused]] testing::Environment* const kGui =
    testing::AddGlobalTestEnvironment(new GuiEnvironment);  // gtest owns it

// A TColor keeps red in its lowest byte and blue in its third, the reverse of Qt's order, as the
// Colors test at the end shows.
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;

// Only the objects: no margins, guides or band captions.
const PaintOptions kBare{false, false};

struct PageFixture {
  // page is a reference taken from report, so report must be declared before page; members are
  // built in declaration order, not in the order written here.
  PageFixture() : page(report.CreateChild<TfrxReportPage>()) {
    page.PaperWidth = 100;
    page.PaperHeight = 80;
    // With 10 mm on each side, the printable width is 80 mm, the band width used by the
    // AlignedView cases.
    page.LeftMargin = page.TopMargin = page.RightMargin = page.BottomMargin = 10;
    band = &page.CreateChild<TfrxMasterData>();
    band->Top = 20;
    // Band position and size are in pixels at 96 dpi, while paper sizes and margins are in
    // millimetres.
    band->Height = 150;
  }
  template <class T>
  T& View(double left, double top, double width, double height) {
    T& view = band->CreateChild<T>();
    view.Left = left;
    view.Top = top;
    view.Width = width;
    view.Height = height;
    return view;
  }
  // The view's rectangle on the drawn image.
  QRectF DeviceRect(const TfrxView& view, double dpi) const {
    const double s = dpi / 96.0;
    const TfrxComponent* parent = view.Parent();
    const double left = parent == &page ? 0 : parent->Left, top = parent == &page ? 0 : parent->Top;
    return QRectF((MmToPixels(page.LeftMargin) + left + view.Left) * s,
                  (MmToPixels(page.TopMargin) + top + view.Top) * s, view.Width * s,
                  view.Height * s);
  }

  TfrxReport report;
  TfrxReportPage& page;
  TfrxBand* band = nullptr;
};

bool IsWhite(QRgb pixel) {
  // Only the colour bits are compared, so the alpha byte of a pixel does not matter.
  return (pixel & 0xFFFFFF) == 0xFFFFFF;
}

// Pixels that are not white, counted outside the rectangle grown by slack.
int InkOutside(const QImage& image, const QRectF& rect, double slack) {
  // The rectangle is grown by slack on all sides and a pixel counts by its centre, so anti-aliased
  // edges up to slack away are allowed.
  const QRectF allowed = rect.adjusted(-slack, -slack, slack, slack);
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (!IsWhite(image.pixel(x, y)) && !allowed.contains(QPointF(x + 0.5, y + 0.5))) ++count;
  return count;
}

// Pixels inside the rectangle shrunk by slack that fail the test.
int InsideFailing(const QImage& image, const QRectF& rect, double slack,
                  const std::function<bool(QRgb)>& ok) {
  // After shrinking by slack, toAlignedRect rounds out to whole pixels, and both loops include
  // their last pixel.
  const QRect inner = rect.adjusted(slack, slack, -slack, -slack).toAlignedRect();
  int count = 0;
  for (int y = inner.top(); y <= inner.bottom(); ++y)
    for (int x = inner.left(); x <= inner.right(); ++x)
      if (!ok(image.pixel(x, y))) ++count;
  return count;
}

bool IsRed(QRgb p) {
  // Loose bounds let anti-aliased or lightly blended pixels still count as red.
  return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}

// A picture stored as the report library keeps it: "Data", binary, class
// name, size, bytes.
std::string PictureData(const QImage& image) {
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  QByteArray graphic;
  // The class name goes in as a length byte followed by its letters.
  graphic.append(char(7)).append("TBitmap");
  // Writes a 32 bit value low byte first.
  auto u32 = [](QByteArray& out, quint32 v) {
    for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xFF));
  };
  u32(graphic, static_cast<quint32>(bmp.size()));
  graphic.append(bmp);
  QByteArray value;
  // A length byte and the name Data, then the 0x0A byte marking binary data, then the size of what
  // follows.
  value.append(char(4)).append("Data").append(char(0x0A));
  u32(value, static_cast<quint32>(graphic.size()));
  value.append(graphic);
  // The bytes end up as upper-case hex text, the form PictureData fields take.
  return value.toHex().toUpper().toStdString();
}

struct PlacementCase {
  const char* name;
  // Builds the view on the fixture and returns it, so the test can find where it must lie.
  std::function<TfrxView&(PageFixture&)> make;
  double dpi;
};

class ObjectPlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(ObjectPlacement, PixelsStayInsideTheObjectsRectangleAndFillIt) {
  PageFixture f;
  TfrxView& view = GetParam().make(f);
  const double dpi = GetParam().dpi;
  const QImage image = RenderPage(BuildScene(f.page), dpi, kBare);
  const QRectF rect = f.DeviceRect(view, dpi);
  // No ink may lie more than one pixel outside the view, and every pixel at least 1.5 pixels
  // inside must be red, so the view is filled without spilling.
  EXPECT_EQ(InkOutside(image, rect, 1.0), 0);
  EXPECT_EQ(InsideFailing(image, rect, 1.5, IsRed), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Renderer, ObjectPlacement,
    testing::Values(PlacementCase{"memo_fill",
                                  [](PageFixture& f) -> TfrxView& {
                                    auto& m = f.View<TfrxMemoView>(30, 12, 90, 40);
                                    m.Color = kRed;
                                    return m;
                                  },
                                  96},
                    PlacementCase{"memo_fill_at_300_dpi",
                                  [](PageFixture& f) -> TfrxView& {
                                    // Fractional positions at 300 dpi check that placement scales
                                    // with the resolution rather than being rounded to 96 dpi
                                    // pixels.
                                    auto& m = f.View<TfrxMemoView>(30.5, 12.25, 90, 40);
                                    m.Color = kRed;
                                    return m;
                                  },
                                  300},
                    PlacementCase{"shape_with_red_outline",
                                  [](PageFixture& f) -> TfrxView& {
                                    auto& s = f.View<TfrxShapeView>(5, 5, 120, 60);
                                    s.Color = kRed;
                                    s.Frame.Color = kRed;
                                    // A 3 pixel frame in the same red must also stay within the
                                    // rectangle, so the frame is drawn inward, not across the
                                    // edge.
                                    s.Frame.Width = 3;
                                    return s;
                                  },
                                  144},
                    PlacementCase{"embedded_picture",
                                  [](PageFixture& f) -> TfrxView& {
                                    QImage red(8, 4, QImage::Format_RGB32);
                                    red.fill(Qt::red);
                                    auto& p = f.View<TfrxPictureView>(40, 30, 100, 50);
                                    p.PictureData = PictureData(red);
                                    // Without the kept aspect ratio the 8 by 4 picture is
                                    // stretched to the full 100 by 50 box, so every inner pixel is
                                    // red.
                                    p.KeepAspectRatio = false;
                                    return p;
                                  },
                                  96},
                    PlacementCase{"view_lying_on_the_page",
                                  [](PageFixture& f) -> TfrxView& {
                                    // A view lying on the page, not on a band, takes DeviceRect's
                                    // page branch: only the margins are added to its position.
                                    auto& m = f.page.CreateChild<TfrxMemoView>();
                                    m.Left = 150;
                                    m.Top = 100;
                                    m.Width = 50;
                                    m.Height = 30;
                                    m.Color = kRed;
                                    // The band is freed and cleared so the scene holds no band and
                                    // the pointer is not used again.
                                    f.report.Free(*f.band);
                                    f.band = nullptr;
                                    return m;
                                  },
                                  96}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

struct InkCase {
  const char* name;
  std::function<TfrxView&(PageFixture&)> make;
};

class ObjectInk : public testing::TestWithParam<InkCase> {};

// Texts and bars do not fill their box, but they draw in it and nowhere else.
TEST_P(ObjectInk, DrawsOnlyInsideItsRectangle) {
  PageFixture f;
  TfrxView& view = GetParam().make(f);
  const QImage image = RenderPage(BuildScene(f.page), 96, kBare);
  const QRectF rect = f.DeviceRect(view, 96);
  EXPECT_EQ(InkOutside(image, rect, 1.0), 0);
  // Slack 0 with IsWhite counts the pixels in the box that are not white, so more than none means
  // something was drawn there.
  EXPECT_GT(InsideFailing(image, rect, 0, IsWhite), 0) << "nothing drawn";
}

INSTANTIATE_TEST_SUITE_P(
    Renderer, ObjectInk,
    testing::Values(
        InkCase{"overflowing_memo",
                [](PageFixture& f) -> TfrxView& {
                  auto& m = f.View<TfrxMemoView>(10, 10, 60, 20);
                  // Lines far too long for a 60 by 20 box must be cut at its edges.
                  m.Memo = {"A text far too long to fit into its small box", "and more lines"};
                  return m;
                }},
        InkCase{"barcode",
                [](PageFixture& f) -> TfrxView& {
                  auto& b = f.View<TfrxBarCodeView>(100, 10, 120, 50);
                  b.Text = "CODE39";
                  return b;
                }},
        InkCase{
            "rich_text",
            [](PageFixture& f) -> TfrxView& {
              auto& r = f.View<TfrxRichView>(10, 80, 200, 30);
              r.RichText =
                  "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Dear [qData.\"NAME\"],\\par thanks}";
              return r;
            }},
        InkCase{
            "picture_without_data",
            [](PageFixture& f) -> TfrxView& { return f.View<TfrxPictureView>(50, 20, 80, 40); }},
        InkCase{"rotated_memo",
                [](PageFixture& f) -> TfrxView& {
                  auto& m = f.View<TfrxMemoView>(10, 10, 40, 100);
                  m.Memo = {"Turned text"};
                  // Turned by 90 degrees, the text runs along the tall box, and must stay within
                  // it.
                  m.Rotation = 90;
                  return m;
                }},
        InkCase{"diamond",
                [](PageFixture& f) -> TfrxView& {
                  auto& s = f.View<TfrxShapeView>(10, 10, 80, 60);
                  s.Shape = TfrxShapeKind::skDiamond;
                  return s;
                }}),
    [](const testing::TestParamInfo<InkCase>& info) { return std::string(info.param.name); });

class FrameSides : public testing::TestWithParam<int> {};

TEST_P(FrameSides, EachSideAppearsOnlyWhenItsBitIsSet) {
  PageFixture f;
  auto& memo = f.View<TfrxMemoView>(20, 20, 100, 60);
  // Frame.Typ is a bit set of the four sides; parameters 0 to 15 try every combination.
  memo.Frame.Typ = GetParam();
  memo.Frame.Color = kBlue;
  memo.Frame.Width = 2;
  const double dpi = 96;
  const QImage image = RenderPage(BuildScene(f.page), dpi, kBare);
  const QRectF r = f.DeviceRect(memo, dpi);
  // Probes a single pixel, truncated to whole coordinates, for strong blue.
  auto blueAt = [&](double x, double y) {
    const QRgb p = image.pixel(static_cast<int>(x), static_cast<int>(y));
    return qBlue(p) > 200 && qRed(p) < 60;
  };
  const double mx = r.center().x(), my = r.center().y();
  EXPECT_EQ(blueAt(r.left() + 0.5, my), (GetParam() & TfrxFrame::ftLeft) != 0);
  // QRectF right and bottom lie at left plus width, just past the last covered pixel, so the
  // probes step one pixel back in.
  EXPECT_EQ(blueAt(r.right() - 1, my), (GetParam() & TfrxFrame::ftRight) != 0);
  EXPECT_EQ(blueAt(mx, r.top() + 0.5), (GetParam() & TfrxFrame::ftTop) != 0);
  EXPECT_EQ(blueAt(mx, r.bottom() - 1), (GetParam() & TfrxFrame::ftBottom) != 0);
  // The middle of the memo is never blue: frames draw only along the sides.
  EXPECT_FALSE(blueAt(mx, my));
  EXPECT_EQ(InkOutside(image, r, 1.0), 0);
}

// Range excludes its end, so this gives exactly the 16 side combinations.
INSTANTIATE_TEST_SUITE_P(Renderer, FrameSides, testing::Range(0, 16));

struct PaperCase {
  double widthMm, heightMm, dpi;
};

class PageSize : public testing::TestWithParam<PaperCase> {};

TEST_P(PageSize, FollowsPaperSizeAndResolution) {
  const PaperCase c = GetParam();
  TfrxReport report;
  auto& page = report.CreateChild<TfrxReportPage>();
  page.PaperWidth = c.widthMm;
  page.PaperHeight = c.heightMm;
  const QImage image = RenderPage(BuildScene(page), c.dpi);
  // Inches times dpi, rounded up to whole pixels; the 1e-9 keeps exact sizes from gaining a pixel,
  // since 215.9 mm at 72 dpi is 612 pixels and a tiny float error above it would otherwise become
  // 613, while 100 mm at 150 dpi, 590.55, becomes 591.
  EXPECT_EQ(image.width(), static_cast<int>(std::ceil(c.widthMm / 25.4 * c.dpi - 1e-9)));
  EXPECT_EQ(image.height(), static_cast<int>(std::ceil(c.heightMm / 25.4 * c.dpi - 1e-9)));
}

INSTANTIATE_TEST_SUITE_P(Renderer, PageSize,
                         testing::Values(PaperCase{210, 297, 96}, PaperCase{297, 210, 96},
                                         PaperCase{215.9, 279.4, 72}, PaperCase{210, 297, 300},
                                         PaperCase{100, 50, 150}));

TEST(Renderer, LandscapeSwapsThePaper) {
  TfrxReport report;
  auto& page = report.CreateChild<TfrxReportPage>();
  // No paper size is set, so the test relies on the page's default paper and only checks that
  // landscape makes it wider than tall.
  page.SetOrientation(TfrxOrientation::poLandscape);
  const QImage image = RenderPage(BuildScene(page), 96);
  EXPECT_GT(image.width(), image.height());
}

TEST(Renderer, HostileSizesAreRefusedNotAllocated) {
  TfrxReport report;
  auto& page = report.CreateChild<TfrxReportPage>();
  page.PaperWidth = 1e12;
  page.PaperHeight = 1e12;
  // A paper of 1e12 mm at 600 dpi must throw ERenderError before any image of that size is
  // allocated.
  EXPECT_THROW(RenderPage(BuildScene(page), 600), ERenderError);
  page.PaperWidth = std::nan("");
  page.PaperHeight = -5;
  // A NaN width and a negative height must not throw; the test does not say what size is drawn
  // then.
  EXPECT_NO_THROW(RenderPage(BuildScene(page), 96));
}

TEST(Renderer, ObjectsBelowThePaperGrowTheDrawing) {
  PageFixture f;
  // At 400 pixels in a band starting at 20, the memo lies well below the 80 mm paper, about 302
  // pixels high.
  f.View<TfrxMemoView>(0, 400, 50, 20);
  const PageScene scene = BuildScene(f.page);
  // The extent grows downward to hold the memo while the width stays that of the paper.
  EXPECT_GT(scene.extent.height(), scene.paper.height());
  EXPECT_EQ(scene.extent.width(), scene.paper.width());
}

TEST(Renderer, BandsCarryTheirNamesAndKinds) {
  PageFixture f;
  f.band->SetName("MasterData1");
  static_cast<TfrxDataBand*>(f.band)->DataSetName = "QRY";
  const PageScene scene = BuildScene(f.page);
  ASSERT_FALSE(scene.items.empty());
  EXPECT_EQ(scene.items.front().kind, ItemKind::Band);
  // The caption joins the band's name, its kind and, in brackets, its dataset.
  EXPECT_EQ(scene.items.front().caption.toStdString(), "MasterData1: MasterData (QRY)");
}

TEST(Renderer, FieldReferencesAreShownAsWritten) {
  PageFixture f;
  auto& memo = f.View<TfrxMemoView>(0, 0, 100, 20);
  memo.Memo = {"[QRY.\"NAME\"]"};
  const PageScene scene = BuildScene(f.page);
  // The text is kept as written in brackets, not looked up in any dataset.
  EXPECT_EQ(scene.items.back().text.toStdString(), "[QRY.\"NAME\"]");
}

struct AlignCase {
  const char* name;
  TfrxAlign align;
  QRectF given;     // Left, Top, Width, Height of the view
  QRectF expected;  // where it prints, relative to its band
};

class AlignedView : public testing::TestWithParam<AlignCase> {};

TEST_P(AlignedView, TakesItsPlaceFromTheBand) {
  PageFixture f;
  const QRectF g = GetParam().given;
  auto& memo = f.View<TfrxMemoView>(g.left(), g.top(), g.width(), g.height());
  memo.Align = GetParam().align;
  memo.Color = kRed;
  const PageScene scene = BuildScene(f.page);
  // The band is the first scene item and the view the last, so the view's rectangle is measured
  // from the band's corner.
  const QRectF band = scene.items.front().rect;
  const QRectF got = scene.items.back().rect.translated(-band.topLeft());
  const QRectF want = GetParam().expected;
  EXPECT_NEAR(got.left(), want.left(), 1e-9);
  EXPECT_NEAR(got.top(), want.top(), 1e-9);
  EXPECT_NEAR(got.width(), want.width(), 1e-9);
  EXPECT_NEAR(got.height(), want.height(), 1e-9);
  // Drawn where it is placed.
  const QImage image = RenderPage(scene, 96, kBare);
  // The red fill must cover the computed rectangle, so the rectangle is also where drawing
  // happens.
  EXPECT_EQ(InsideFailing(image, scene.items.back().rect, 1.5, IsRed), 0);
}

// The fixture's band: 150 high, 80 mm (302.36 px) wide.
const double kBandWidth = MmToPixels(80);

// The band is 80 mm, about 302.36 pixels, wide and 150 high: right gives 302.36 - 20 = 282.36,
// center (302.36 - 20) / 2 = 141.18 and bottom 150 - 15 = 135; left keeps the top, and client
// ignores the view's own zero size.
INSTANTIATE_TEST_SUITE_P(
    Renderer, AlignedView,
    testing::Values(
        AlignCase{"client_without_size", TfrxAlign::baClient, QRectF(0, 0, 0, 0),
                  QRectF(0, 0, kBandWidth, 150)},
        AlignCase{"width", TfrxAlign::baWidth, QRectF(30, 10, 20, 15),
                  QRectF(0, 10, kBandWidth, 15)},
        AlignCase{"left", TfrxAlign::baLeft, QRectF(30, 10, 20, 15), QRectF(0, 10, 20, 15)},
        AlignCase{"right", TfrxAlign::baRight, QRectF(30, 10, 20, 15),
                  QRectF(kBandWidth - 20, 10, 20, 15)},
        AlignCase{"center", TfrxAlign::baCenter, QRectF(30, 10, 20, 15),
                  QRectF((kBandWidth - 20) / 2, 10, 20, 15)},
        AlignCase{"bottom", TfrxAlign::baBottom, QRectF(30, 10, 20, 15), QRectF(30, 135, 20, 15)},
        AlignCase{"none", TfrxAlign::baNone, QRectF(30, 10, 20, 15), QRectF(30, 10, 20, 15)}),
    [](const testing::TestParamInfo<AlignCase>& info) { return std::string(info.param.name); });

TEST(Renderer, ClientAlignedViewsFillWhatSideAlignedOnesLeave) {
  PageFixture f;
  // The client view is created first but still only gets the room the side-aligned views leave.
  auto& client = f.View<TfrxMemoView>(0, 0, 0, 0);
  client.Align = TfrxAlign::baClient;
  auto& left = f.View<TfrxMemoView>(50, 0, 40, 10);
  left.Align = TfrxAlign::baLeft;
  auto& right = f.View<TfrxMemoView>(50, 0, 30, 10);
  right.Align = TfrxAlign::baRight;
  const PageScene scene = BuildScene(f.page);
  const QRectF band = scene.items[0].rect;
  // Items keep their creation order after the band; the left view takes 40 pixels and the right
  // one 30, so the client starts 40 in and is 70 narrower than the band, for the full 150 height.
  EXPECT_EQ(scene.items[1].rect, QRectF(band.left() + 40, band.top(), band.width() - 70, 150));
  EXPECT_EQ(scene.items[2].rect.left(), band.left());
  EXPECT_EQ(scene.items[3].rect.right(), band.right());
}

// A graphic as a stored report holds it: class name, size, the file's bytes.
std::string StoredGraphic(const QImage& image, const char* format, const char* className) {
  // Unlike PictureData, the stored graphic has no Data name or binary marker: just the class name
  // and the file.
  QByteArray file;
  QBuffer buffer(&file);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  // The first byte holds the class name's length, so a class name must be shorter than 256
  // characters.
  std::string graphic(1, static_cast<char>(std::strlen(className)));
  graphic += className;
  // The file size goes in as four bytes, low byte first.
  for (int i = 0; i < 4; ++i) graphic.push_back(static_cast<char>((file.size() >> (8 * i)) & 0xFF));
  return graphic + file.toStdString();
}

class StoredPicture : public testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(StoredPicture, DrawsOnTheStoredSideAsOnTheConvertedSide) {
  QImage red(16, 8, QImage::Format_RGB32);
  red.fill(Qt::red);
  const std::string graphic = StoredGraphic(red, GetParam().first, GetParam().second);
  // The stored graphic must decode by itself before it is drawn as part of a report.
  EXPECT_FALSE(DecodeStoredGraphic(graphic).isNull());

  qr::TQuickRep report;
  auto& band = report.Create<qr::TQRBand>();
  band.SetParent(&report);
  // Stored report positions are already page pixels: with no band Left and the image at Left 10,
  // the picture lands at 10, 38 with no margin added.
  band.Top = 38;
  band.Height = 100;
  band.Width = 700;
  auto& image = report.Create<qr::TQRImage>();
  image.SetParent(&band);
  image.Left = 10;
  image.Width = 64;
  image.Height = 32;
  // Stretch makes the 16 by 8 picture fill the 64 by 32 image, so every inner pixel is red; the
  // loose red test also absorbs JPEG's lossy colours.
  image.Stretch = true;
  image.Picture.Data = graphic;
  const PageScene scene = BuildScene(report);
  const QImage page = RenderPage(scene, 96, kBare);
  const QRectF where(10, 38, 64, 32);
  EXPECT_EQ(InsideFailing(page, where, 1.5, IsRed), 0);
}

INSTANTIATE_TEST_SUITE_P(Renderer, StoredPicture,
                         testing::Values(std::pair{"BMP", "TBitmap"},
                                         std::pair{"JPEG", "TJPEGImage"}));

TEST(Renderer, StoredTextsAlignedToTheirBandPrintAtItsEdgeOrMiddle) {
  // With the band at Left 38 and 700 wide and the text 50 wide: left gives 38, right 38 + 700 - 50
  // = 688, center 38 + (700 - 50) / 2 = 363, wherever the text's own Left was.
  for (const auto& [alignment, left] : {std::pair{qr::TAlignment::taLeftJustify, 38.0},
                                        std::pair{qr::TAlignment::taRightJustify, 688.0},
                                        std::pair{qr::TAlignment::taCenter, 363.0}}) {
    qr::TQuickRep report;
    auto& band = report.Create<qr::TQRBand>();
    band.SetParent(&report);
    band.Left = 38;
    band.Top = 38;
    band.Height = 20;
    band.Width = 700;
    auto& expr = report.Create<qr::TQRExpr>();
    expr.SetParent(&band);
    expr.Left = 100;
    expr.Width = 50;
    expr.Height = 17;
    expr.AlignToBand = true;
    expr.Alignment = alignment;
    const PageScene scene = BuildScene(report);
    EXPECT_DOUBLE_EQ(scene.items.back().rect.left(), left);
  }
}

TEST(Colors, PlatformValuesBecomeQtColours) {
  // 0x0000FF is red and 0xFF0000 blue, since TColor holds red in the low byte.
  EXPECT_EQ(ToQColor(0x0000FF)->rgb(), QColor(255, 0, 0).rgb());
  EXPECT_EQ(ToQColor(0xFF0000)->rgb(), QColor(0, 0, 255).rgb());
  // A value outside what ToQColor accepts gives an empty result, not a colour.
  EXPECT_FALSE(ToQColor(0x1FFFFFFF));
  EXPECT_TRUE(ToQColor(static_cast<TColor>(0xFF000008)));  // clWindowText
  // The same value written as a 64 bit literal must be taken as well as the 32 bit one.
  EXPECT_TRUE(ToQColor(0xFF000008LL));
}

}  // namespace
}  // namespace qr2fr::render
