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

DrawnPair DrawPair(const PagePair& pair, double dotsPerInch, const PaintOptions& options) {
  DrawnPair drawn;
  if (pair.before) drawn.before = RenderPage(*pair.before, dotsPerInch, options);
  if (pair.after) drawn.after = RenderPage(*pair.after, dotsPerInch, options);
  return drawn;
}

QImage SideBySide(const DrawnPair& pair, const QString& beforeHeading, const QString& afterHeading,
                  double dotsPerInch) {
  const double s = dotsPerInch / kScenePixelsPerInch;
  const int gap = static_cast<int>(std::lround(kGap * s));
  const int heading = static_cast<int>(std::lround(kHeadingHeight * s));
  // A missing side takes the size of the other one.
  const QSize fallback(static_cast<int>(std::lround(MmToPixels(210) * s)),
                       static_cast<int>(std::lround(MmToPixels(297) * s)));
  const QSize left = !pair.before.isNull()  ? pair.before.size()
                     : !pair.after.isNull() ? pair.after.size()
                                            : fallback;
  const QSize right = !pair.after.isNull() ? pair.after.size() : left;

  QImage sheet(left.width() + right.width() + 3 * gap,
               std::max(left.height(), right.height()) + heading, QImage::Format_RGB32);
  sheet.fill(QColor(0xF0, 0xF0, 0xF0));
  QPainter p(&sheet);
  QFont font(QStringLiteral("Sans Serif"));
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(15 * s))));
  font.setBold(true);
  p.setFont(font);
  const auto column = [&](const QImage& image, QSize size, int x, const QString& title) {
    p.setPen(Qt::black);
    p.drawText(QRect(x, 0, size.width(), heading), Qt::AlignLeft | Qt::AlignVCenter, title);
    if (!image.isNull()) {
      p.drawImage(QPoint(x, heading), image);
      return;
    }
    const QRect outline(QPoint(x, heading), size);
    p.setPen(QPen(Qt::gray, 0, Qt::DashLine));
    p.drawRect(outline.adjusted(0, 0, -1, -1));
    p.drawText(outline, Qt::AlignCenter, QStringLiteral("(no page)"));
  };
  column(pair.before, left, gap, beforeHeading);
  column(pair.after, right, 2 * gap + left.width(), afterHeading);
  return sheet;
}

}  // namespace qr2fr::render
