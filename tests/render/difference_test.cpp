// The difference score of two drawings of a page.
#include <gtest/gtest.h>

#include <QPainter>

#include <string>
#include <vector>

#include "render/difference.h"
#include "render/gui_environment.h"
#include "render/page_output.h"
#include "render/page_scene.h"

namespace qr2fr::render {
namespace {

// gtest calls the environment's SetUp before the first test, so every text drawn below has the GUI
// application it needs.
[[maybe_unused]] testing::Environment* const kGui =
    testing::AddGlobalTestEnvironment(new GuiEnvironment);  // gtest owns it

SceneItem Text(const QString& text, QRectF rect) {
  SceneItem item;
  item.kind = ItemKind::Text;
  item.rect = rect;
  item.text = text;
  item.font = QFont(QStringLiteral("Sans Serif"));
  // A pixel size, not a point size, keeps the glyphs the same size whatever resolution the font
  // system assumes.
  item.font.setPixelSize(14);
  return item;
}

SceneItem Band(QRectF rect, QColor fill) {
  SceneItem item;
  item.kind = ItemKind::Band;
  item.rect = rect;
  // The caption is only drawn when the paint options ask for band captions, which kBare does not.
  item.caption = QStringLiteral("Detail: detail");
  item.fill = fill;
  return item;
}

PageScene Page(std::vector<SceneItem> items) {
  PageScene scene;
  // Extent equals paper, so the drawn picture is exactly 320 by 200 pixels at 96 dpi; the
  // printable rectangle leaves a 10 pixel margin on every side.
  scene.paper = scene.extent = QSizeF(320, 200);
  scene.printable = QRectF(10, 10, 300, 180);
  scene.items = std::move(items);
  return scene;
}

const QString kTitle = QStringLiteral("Invoice 2024/117 for ACME Ltd.");
const QString kTotal = QStringLiteral("Total due: 1,234.56 EUR");
const QRectF kTitleAt(20, 20, 280, 24);
const QRectF kTotalAt(20, 120, 280, 24);

// Only the objects: no margins, guides or band captions.
const PaintOptions kBare{false, false};

QImage Draw(const PageScene& scene, const PaintOptions& options = kBare) {
  // At 96 dpi one scene unit becomes one pixel, so the rectangles above are pixel positions on the
  // picture.
  return RenderPage(scene, 96, options);
}

struct ScoreCase {
  const char* name;
  std::vector<SceneItem> before;
  std::vector<SceneItem> after;
  // The score must lie within low and high, both ends included; a case with low equal to high asks
  // for that exact score.
  double low;
  double high;
};

class DifferenceScore : public testing::TestWithParam<ScoreCase> {};

TEST_P(DifferenceScore, FallsInItsRange) {
  const ScoreCase& c = GetParam();
  // Both sides are drawn with kBare, so only the objects themselves can give ink.
  const InkCounts counts = CompareInk(Draw(Page(c.before)), Draw(Page(c.after)));
  EXPECT_GE(counts.Score(), c.low);
  EXPECT_LE(counts.Score(), c.high);
}

// The half-way ranges of the move, gone and added cases hold because the unchanged title's ink
// still matches while the other text's ink has nothing to match.
INSTANTIATE_TEST_SUITE_P(
    Pages, DifferenceScore,
    testing::Values(
        ScoreCase{"identical",
                  {Text(kTitle, kTitleAt), Text(kTotal, kTotalAt)},
                  {Text(kTitle, kTitleAt), Text(kTotal, kTotalAt)},
                  0.0,
                  0.0},
        ScoreCase{"moved_by_a_pixel",
                  {Text(kTitle, kTitleAt), Text(kTotal, kTotalAt)},
                  {Text(kTitle, kTitleAt.translated(1, 1)), Text(kTotal, kTotalAt)},
                  0.0,
                  0.01},
        // Text placed between pixels differs only in its anti-aliased edges.
        ScoreCase{"anti_aliasing_only",
                  {Text(kTitle, kTitleAt), Text(kTotal, kTotalAt)},
                  {Text(kTitle, kTitleAt.translated(0.4, 0.3)),
                   Text(kTotal, kTotalAt.translated(-0.3, 0.45))},
                  0.0,
                  0.05},
        ScoreCase{"one_object_moved",
                  {Text(kTitle, kTitleAt), Text(kTotal, kTotalAt)},
                  {Text(kTitle, kTitleAt), Text(kTotal, kTotalAt.translated(0, 40))},
                  0.3,
                  0.7},
        ScoreCase{"one_object_gone",
                  {Text(kTitle, kTitleAt), Text(kTotal, kTotalAt)},
                  {Text(kTitle, kTitleAt)},
                  0.3,
                  0.7},
        ScoreCase{"one_object_added",
                  {Text(kTitle, kTitleAt)},
                  {Text(kTitle, kTitleAt), Text(kTotal, kTotalAt)},
                  0.3,
                  0.7},
        ScoreCase{
            "everything_gone", {Text(kTitle, kTitleAt), Text(kTotal, kTotalAt)}, {}, 1.0, 1.0},
        ScoreCase{"text_replaced_by_other_text",
                  {Text(kTitle, kTitleAt)},
                  {Text(QStringLiteral("| | | | | | | | | | | | | | | | |"), kTitleAt)},
                  0.3,
                  1.0},
        ScoreCase{"both_blank", {}, {}, 0.0, 0.0},
        // A light fill is not ink: only a background colour was lost.
        ScoreCase{
            "light_fill_lost",
            {Band(QRectF(10, 10, 300, 150), QColor(0xFF, 0xFF, 0xE1)), Text(kTitle, kTitleAt)},
            {Text(kTitle, kTitleAt)},
            0.0,
            0.0}),
    [](const testing::TestParamInfo<ScoreCase>& info) { return std::string(info.param.name); });

TEST(DifferenceScoreTest, MovedObjectCountsBothAsMissingAndAsExtra) {
  // Moving the text 40 pixels down takes its ink well out of reach of the old place, so no pixel
  // on either side finds a partner.
  const InkCounts counts = CompareInk(Draw(Page({Text(kTotal, kTotalAt)})),
                                      Draw(Page({Text(kTotal, kTotalAt.translated(0, 40))})));
  EXPECT_GT(counts.before, 0u);
  EXPECT_EQ(counts.missing, counts.before);
  EXPECT_EQ(counts.extra, counts.after);
  // With every before pixel missing and every after pixel extra, the score reaches its top value
  // of 1.
  EXPECT_DOUBLE_EQ(counts.Score(), 1.0);
}

TEST(DifferenceScoreTest, DesignerGuidesAndBandCaptionsAreNotInk) {
  const std::vector<SceneItem> items{Band(QRectF(10, 10, 300, 150), Qt::white),
                                     Text(kTitle, kTitleAt)};
  // A default PaintOptions draws margins, guides and band captions, here over a white band;
  // comparing it with the bare drawing gives no missing or extra ink, so none of these count as
  // ink.
  const InkCounts counts = CompareInk(Draw(Page(items), PaintOptions{}), Draw(Page(items), kBare));
  EXPECT_EQ(counts.missing, 0u);
  EXPECT_EQ(counts.extra, 0u);
}

TEST(DifferenceScoreTest, APageOnlyOneSideHasCountsWhole) {
  const QImage page = Draw(Page({Text(kTitle, kTitleAt)}));
  // A null QImage stands for a side that has no page: all ink of the other side is then missing or
  // extra, and two null images score nothing.
  const InkCounts lost = CompareInk(page, QImage());
  EXPECT_EQ(lost.missing, lost.before);
  EXPECT_DOUBLE_EQ(lost.Score(), 1.0);
  const InkCounts added = CompareInk(QImage(), page);
  EXPECT_EQ(added.extra, added.after);
  EXPECT_DOUBLE_EQ(added.Score(), 1.0);
  EXPECT_DOUBLE_EQ(CompareInk(QImage(), QImage()).Score(), 0.0);
}

// Pictures of different sizes line up at their top left corner; ink beyond
// the smaller one has nothing to match.
TEST(DifferenceScoreTest, PicturesOfDifferentSizesLineUpAtTheTopLeft) {
  // The second text at y 260 lies below the 200 pixels of the shorter picture, so the extent is
  // grown to 300 to draw it.
  PageScene longer = Page({Text(kTitle, kTitleAt), Text(kTotal, QRectF(20, 260, 280, 24))});
  longer.extent = QSizeF(320, 300);
  const InkCounts counts = CompareInk(Draw(Page({Text(kTitle, kTitleAt)})), Draw(longer));
  // The title is at the same place in both, so nothing is missing; only the lower text is extra,
  // and it is fewer pixels than all the ink after.
  EXPECT_EQ(counts.missing, 0u);
  EXPECT_GT(counts.extra, 0u);
  EXPECT_LT(counts.extra, counts.after);
}

// Ink near a word boundary of the mask (pixel 63/64) still finds its match.
TEST(DifferenceScoreTest, MatchesAcrossWordBoundaries) {
  QImage before(200, 10, QImage::Format_RGB32), after(200, 10, QImage::Format_RGB32);
  before.fill(Qt::white);
  after.fill(Qt::white);
  // Each pair lies two pixels apart, in neighbouring words of its row.
  before.setPixel(63, 5, qRgb(0, 0, 0));
  // Pixel 63 is the last of row bits 0 to 63 and pixel 65 lies in bits 64 to 127, so the match
  // must look into the neighbouring word.
  after.setPixel(65, 4, qRgb(0, 0, 0));
  before.setPixel(129, 5, qRgb(0, 0, 0));
  // Pixel 129 lies in bits 128 to 191 and its partner 127 in the word before it, the same test in
  // the other direction.
  after.setPixel(127, 6, qRgb(0, 0, 0));
  const InkCounts near = CompareInk(before, after);
  EXPECT_EQ(near.missing, 0u);
  EXPECT_EQ(near.extra, 0u);
  // With a reach of 1 the two-pixel gaps are too far, so both before pixels are missing and both
  // after pixels are extra.
  const InkCounts far = CompareInk(before, after, 1);
  EXPECT_EQ(far.missing, 2u);
  EXPECT_EQ(far.extra, 2u);
}

TEST(DifferenceScoreTest, CountsAddUpOverPages) {
  InkCounts report;
  // The first fields of the two counts, 100 and 100, add up to the 200 checked below; counts are
  // summed field by field over the pages.
  report += InkCounts{100, 100, 0, 0};
  report += InkCounts{100, 0, 100, 0};
  EXPECT_EQ(report.before, 200u);
  EXPECT_DOUBLE_EQ(report.Score(), 0.5);
}

}  // namespace
}  // namespace qr2fr::render
