// Two pages drawn side by side on one sheet, and compared where they lie.
#include <gtest/gtest.h>

#include <string>

#include "frmodel/fr_components.h"
#include "frmodel/fr_report.h"
#include "frmodel/report_xml.h"
#include "render/comparison.h"
#include "render/gui_environment.h"
#include "render/page_output.h"

namespace qr2fr::render {
namespace {

[[maybe_unused]] testing::Environment* const kGui =
    testing::AddGlobalTestEnvironment(new GuiEnvironment);  // gtest owns it

const ComparisonLayout kLayout{96, {false, false}, false};

PageScene Page(double widthMm, double heightMm, bool text) {
  PageScene scene;
  scene.paper = scene.extent = QSizeF(MmToPixels(widthMm), MmToPixels(heightMm));
  scene.printable = QRectF(QPointF(0, 0), scene.paper);
  if (text) {
    SceneItem item;
    item.kind = ItemKind::Text;
    item.rect = QRectF(20, 20, 200, 30);
    item.text = QStringLiteral("Total due: 1,234.56");
    item.font = QFont(QStringLiteral("Sans Serif"));
    item.font.setPixelSize(16);
    scene.items.push_back(item);
  }
  return scene;
}

TEST(ComparisonSheetTest, PagesLieSideBySideInsideTheSheet) {
  const ComparisonSheet drawn =
      DrawComparison({Page(100, 60, true), Page(80, 90, true)}, "Stored", "Converted", kLayout);
  const QRect sheet = drawn.sheet.rect();
  EXPECT_TRUE(sheet.contains(drawn.before));
  EXPECT_TRUE(sheet.contains(drawn.after));
  EXPECT_FALSE(drawn.before.intersects(drawn.after));
  EXPECT_LT(drawn.before.right(), drawn.after.left());
  EXPECT_EQ(drawn.before.size(), PagePixelSize(Page(100, 60, false), 96));
  EXPECT_EQ(drawn.after.size(), PagePixelSize(Page(80, 90, false), 96));
  // The page itself is white paper where nothing is drawn.
  EXPECT_EQ(drawn.sheet.pixel(drawn.after.bottomRight() - QPoint(2, 2)), qRgb(255, 255, 255));
}

TEST(ComparisonSheetTest, TheSameDrawingOnBothSidesScoresNothing) {
  const ComparisonSheet drawn =
      DrawComparison({Page(100, 60, true), Page(100, 60, true)}, "Stored", "Converted", kLayout);
  const InkCounts ink = drawn.Ink();
  EXPECT_GT(ink.before, 0u);
  EXPECT_EQ(ink.before, ink.after);
  EXPECT_DOUBLE_EQ(ink.Score(), 0.0);
}

// The headings lie above the pages and are never counted as the pages' ink.
TEST(ComparisonSheetTest, HeadingsAreNotPartOfThePages) {
  const ComparisonSheet drawn =
      DrawComparison({Page(100, 60, false), Page(100, 60, false)}, "Stored", "Converted", kLayout);
  EXPECT_EQ(drawn.Ink().before, 0u);
  EXPECT_EQ(drawn.Ink().after, 0u);
}

TEST(ComparisonSheetTest, AMissingSideIsAnOutlineAndAllInkIsMissing) {
  const ComparisonSheet drawn =
      DrawComparison({Page(100, 60, true), std::nullopt}, "Stored", "Converted", kLayout);
  EXPECT_TRUE(drawn.after.isEmpty());
  EXPECT_GT(drawn.sheet.width(), 2 * drawn.before.width());
  const InkCounts ink = drawn.Ink();
  EXPECT_EQ(ink.missing, ink.before);
  EXPECT_DOUBLE_EQ(ink.Score(), 1.0);
}

// Each page alone may be drawn, and the two side by side still be too much.
TEST(ComparisonSheetTest, PagesTooLargeToDrawAreRefused) {
  EXPECT_THROW(DrawComparison({Page(5000, 5000, false), Page(100, 60, false)}, "Stored",
                              "Converted", kLayout),
               ERenderError);
  EXPECT_NO_THROW(PagePixelSize(Page(1500, 1500, false), 96));
  EXPECT_THROW(DrawComparison({Page(1500, 1500, false), Page(1500, 1500, false)}, "Stored",
                              "Converted", kLayout),
               ERenderError);
}

// Blank paper below the lowest object of both pages is left out, the same
// height on both sides; the comparison does not change.
TEST(ComparisonSheetTest, BlankPaperBelowTheContentIsLeftOut) {
  const PagePair pair{Page(100, 200, true), Page(100, 150, true)};
  ComparisonLayout cropped = kLayout;
  cropped.cropBlankPaper = true;
  const ComparisonSheet whole = DrawComparison(pair, "Stored", "Converted", kLayout);
  const ComparisonSheet cut = DrawComparison(pair, "Stored", "Converted", cropped);
  EXPECT_LT(cut.sheet.height(), whole.sheet.height() / 2);
  EXPECT_EQ(cut.before.height(), cut.after.height());
  EXPECT_GT(cut.before.bottom(), 50 + 28);  // the text and some paper below it
  EXPECT_EQ(cut.sheet.width(), whole.sheet.width());
  const InkCounts a = whole.Ink(), b = cut.Ink();
  EXPECT_EQ(a.before, b.before);
  EXPECT_EQ(a.after, b.after);
  EXPECT_EQ(a.missing, b.missing);
}

TEST(ComparisonSheetTest, NothingIsCutAboveTheLowestObject) {
  PageScene low = Page(100, 200, true);
  low.items.front().rect.moveTop(MmToPixels(190));
  ComparisonLayout cropped = kLayout;
  cropped.cropBlankPaper = true;
  const ComparisonSheet cut =
      DrawComparison({Page(100, 200, true), low}, "Stored", "Converted", cropped);
  EXPECT_EQ(cut.after.size(), PagePixelSize(low, 96));
}

TEST(ComparisonPagesTest, AStoredReportThatCannotBeReadSaysSo) {
  EXPECT_THROW(ComparisonPages("not a stored report", "<?xml version=\"1.0\"?>"),
               std::runtime_error);
}

}  // namespace
}  // namespace qr2fr::render
