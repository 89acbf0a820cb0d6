#include "render/comparison.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "base/messages.h"
#include "frmodel/fr_report.h"
#include "frmodel/report_xml.h"
#include "qrmodel/report_holder.h"
#include "render/page_output.h"

namespace qr2fr::render {
namespace {

// Keeps loading quiet; the last message says why a load failed.
class KeptMessages final : public MessageSink {
 public:
  KeptMessages() : previous_(SetMessageSink(this)) {}
  ~KeptMessages() override { SetMessageSink(previous_); }
  KeptMessages(const KeptMessages&) = delete;
  KeptMessages& operator=(const KeptMessages&) = delete;

  void ShowMessage(std::string_view text) override { last_ = text; }
  const std::string& Last() const { return last_; }

 private:
  MessageSink* previous_;
  std::string last_;
};

constexpr double kGap = 24;  // scene pixels around and between the columns
constexpr double kHeadingHeight = 28;
// Two pages that each may be drawn can still make a sheet too large to keep.
constexpr double kMaxSheetPixels = 50e6;
// Plain grey (Qt::gray has a tint): a picture without colour is stored as
// grey, a third of the bytes.
const QColor kCutLine(160, 160, 160);
// Paper kept below the lowest object when blank paper is left out.
const double kBlankPaperKept = MmToPixels(15);

int Scaled(double scenePixels, double dotsPerInch) {
  return static_cast<int>(std::lround(scenePixels * dotsPerInch / kScenePixelsPerInch));
}

// The part of the sheet, sharing its pixels; null for an empty rectangle.
QImage Region(const QImage& sheet, const QRect& rect) {
  if (rect.isEmpty()) return {};
  const uchar* first = sheet.constBits() +
                       static_cast<qsizetype>(rect.top()) * sheet.bytesPerLine() +
                       static_cast<qsizetype>(rect.left()) * 4;
  return QImage(first, rect.width(), rect.height(), sheet.bytesPerLine(), sheet.format());
}

// The lowest point anything on the page reaches, in scene pixels.
double ContentBottom(const PageScene& page) {
  double bottom = 0;
  for (const SceneItem& item : page.items) {
    const double itemBottom = item.kind == ItemKind::Line
                                  ? std::max(item.line.y1(), item.line.y2()) + item.penWidth
                                  : item.rect.bottom();
    if (std::isfinite(itemBottom)) bottom = std::max(bottom, itemBottom);
  }
  return bottom;
}

}  // namespace

std::vector<PagePair> ComparisonPages(std::string_view stored, std::string_view document) {
  KeptMessages messages;
  std::vector<PageScene> before;
  {
    qr::ReportHolder holder;
    if (!holder.Load(stored))
      throw std::runtime_error(messages.Last().empty() ? "cannot read the stored report"
                                                       : messages.Last());
    before.push_back(BuildScene(holder.QRReport()));
  }
  TfrxReport report;
  LoadReportFromXml(report, document);
  std::vector<PageScene> after = BuildScenes(report);

  std::vector<PagePair> pairs(std::max(before.size(), after.size()));
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (i < before.size()) pairs[i].before = std::move(before[i]);
    if (i < after.size()) pairs[i].after = std::move(after[i]);
  }
  return pairs;
}

InkCounts ComparisonSheet::Ink() const {
  return CompareInk(Region(sheet, before), Region(sheet, after));
}

ComparisonSheet DrawComparison(const PagePair& pair, const QString& beforeHeading,
                               const QString& afterHeading, const ComparisonLayout& layout) {
  const double dpi = layout.dotsPerInch;
  const int gap = Scaled(kGap, dpi);
  const int heading = Scaled(kHeadingHeight, dpi);
  const QSize a4(Scaled(MmToPixels(210), dpi), Scaled(MmToPixels(297), dpi));
  const QSize beforeSize = pair.before ? PagePixelSize(*pair.before, dpi) : QSize();
  const QSize afterSize = pair.after ? PagePixelSize(*pair.after, dpi) : QSize();
  // A missing side takes the size of the other one.
  QSize left = pair.before ? beforeSize : pair.after ? afterSize : a4;
  QSize right = pair.after ? afterSize : left;
  // Both pages are cut at the same height, so that they still line up.
  int cut = std::max(left.height(), right.height());
  if (layout.cropBlankPaper) {
    const double lowest = std::max(pair.before ? ContentBottom(*pair.before) : 0.0,
                                   pair.after ? ContentBottom(*pair.after) : 0.0);
    cut = std::min(cut, Scaled(lowest + kBlankPaperKept, dpi));
    left.setHeight(std::min(left.height(), cut));
    right.setHeight(std::min(right.height(), cut));
  }

  const QSize size(left.width() + right.width() + 3 * gap,
                   std::max(left.height(), right.height()) + heading);
  if (static_cast<double>(size.width()) * size.height() > kMaxSheetPixels)
    throw ERenderError("the pages are too large to draw side by side at " +
                       std::to_string(std::lround(dpi)) + " dpi");
  ComparisonSheet out;
  out.sheet = QImage(size, QImage::Format_RGB32);
  if (out.sheet.isNull()) throw ERenderError("not enough memory to draw the pages side by side");
  out.sheet.fill(QColor(0xF0, 0xF0, 0xF0));
  QPainter p(&out.sheet);
  QFont font(QStringLiteral("Sans Serif"));
  font.setPixelSize(std::max(1, Scaled(15, dpi)));
  font.setBold(true);
  const auto column = [&](const std::optional<PageScene>& page, QSize size, QSize whole, int x,
                          const QString& title) {
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(x, 0, size.width(), heading), Qt::AlignLeft | Qt::AlignVCenter, title);
    const QRect area(QPoint(x, heading), size);
    if (!page) {
      p.setPen(QPen(kCutLine, 0, Qt::DashLine));
      p.drawRect(area.adjusted(0, 0, -1, -1));
      p.drawText(area, Qt::AlignCenter, QStringLiteral("(no page)"));
      return QRect();
    }
    p.save();
    p.setClipRect(area);
    p.translate(area.topLeft());
    ScaleToResolution(p, dpi);
    PaintScene(p, *page, layout.paint);
    p.restore();
    if (size.height() < whole.height()) {
      // The page goes on below, blank.
      p.setPen(QPen(kCutLine, 0, Qt::DashLine));
      p.drawLine(area.bottomLeft(), area.bottomRight());
    }
    return area;
  };
  out.before = column(pair.before, left, beforeSize, gap, beforeHeading);
  out.after = column(pair.after, right, afterSize, 2 * gap + left.width(), afterHeading);
  return out;
}

InkCounts ComparePages(const std::vector<PagePair>& pairs) {
  ComparisonLayout layout;
  layout.dotsPerInch = kScenePixelsPerInch;
  layout.paint = PaintOptions{false, false};
  layout.cropBlankPaper = true;
  InkCounts ink;
  for (const PagePair& pair : pairs) ink += DrawComparison(pair, {}, {}, layout).Ink();
  return ink;
}

}  // namespace qr2fr::render
