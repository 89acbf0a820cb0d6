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
                               const QString& afterHeading, double dotsPerInch,
                               const PaintOptions& options) {
  const int gap = Scaled(kGap, dotsPerInch);
  const int heading = Scaled(kHeadingHeight, dotsPerInch);
  const QSize a4(Scaled(MmToPixels(210), dotsPerInch), Scaled(MmToPixels(297), dotsPerInch));
  const QSize beforeSize = pair.before ? PagePixelSize(*pair.before, dotsPerInch) : QSize();
  const QSize afterSize = pair.after ? PagePixelSize(*pair.after, dotsPerInch) : QSize();
  // A missing side takes the size of the other one.
  const QSize left = pair.before ? beforeSize : pair.after ? afterSize : a4;
  const QSize right = pair.after ? afterSize : left;

  const QSize size(left.width() + right.width() + 3 * gap,
                   std::max(left.height(), right.height()) + heading);
  if (static_cast<double>(size.width()) * size.height() > kMaxSheetPixels)
    throw ERenderError("the pages are too large to draw side by side at " +
                       std::to_string(std::lround(dotsPerInch)) + " dpi");
  ComparisonSheet out;
  out.sheet = QImage(size, QImage::Format_RGB32);
  if (out.sheet.isNull()) throw ERenderError("not enough memory to draw the pages side by side");
  out.sheet.fill(QColor(0xF0, 0xF0, 0xF0));
  QPainter p(&out.sheet);
  QFont font(QStringLiteral("Sans Serif"));
  font.setPixelSize(std::max(1, Scaled(15, dotsPerInch)));
  font.setBold(true);
  const auto column = [&](const std::optional<PageScene>& page, QSize size, int x,
                          const QString& title) {
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(x, 0, size.width(), heading), Qt::AlignLeft | Qt::AlignVCenter, title);
    const QRect area(QPoint(x, heading), size);
    if (!page) {
      p.setPen(QPen(Qt::gray, 0, Qt::DashLine));
      p.drawRect(area.adjusted(0, 0, -1, -1));
      p.drawText(area, Qt::AlignCenter, QStringLiteral("(no page)"));
      return QRect();
    }
    p.save();
    p.setClipRect(area);
    p.translate(area.topLeft());
    ScaleToResolution(p, dotsPerInch);
    PaintScene(p, *page, options);
    p.restore();
    return area;
  };
  out.before = column(pair.before, left, gap, beforeHeading);
  out.after = column(pair.after, right, 2 * gap + left.width(), afterHeading);
  return out;
}

}  // namespace qr2fr::render
