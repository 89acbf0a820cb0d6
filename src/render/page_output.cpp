/*
 * Turns sheets into PNG, SVG or PDF bytes, or into pictures in memory; a sheet is a row of page
 * columns, each of which may have a heading. Every path measures in scene pixels with SheetSize,
 * turns that into device pixels with DevicePixels, which refuses pictures that are too large, then
 * scales the painter with ScaleToResolution and draws through PaintSheet, which hands each page to
 * PaintScene. PNG and SVG stack all sheets on one picture with a gap between them, while PDF gives
 * each sheet its own page of its own size. RenderDocument checks the resolution and picks the
 * writer for the format that OutputFormatFor reads from a file name.
 */
#include "render/page_output.h"

#include <QBuffer>
#include <QByteArray>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

#include "base/text.h"

namespace qr2fr::render {
namespace {

// Pictures beyond these are refused rather than allocated.
constexpr double kMaxSide = 32768;
// 200 million RGB32 pixels at four bytes each come to about 800 MB.
constexpr double kMaxPixels = 200e6;
constexpr double kGap = 24;  // scene pixels between columns and sheets
constexpr double kHeadingHeight = 28;

// One non-empty heading gives every column the heading strip, so the pages still line up.
bool HasHeadings(const Sheet& sheet) {
  return std::any_of(sheet.columns.begin(), sheet.columns.end(),
                     [](const Sheet::Column& c) { return !c.heading.isEmpty(); });
}

// A column without a page is drawn as an A4 portrait outline.
QSizeF ColumnSize(const Sheet::Column& column) {
  return column.page ? column.page->extent : QSizeF(MmToPixels(210), MmToPixels(297));
}

// In scene pixels.
QSizeF SheetSize(const Sheet& sheet) {
  // Widths are added up and the tallest column sets the height. With more than one column there
  // are n+1 gaps: one left, one between each pair and one right. Two pages 800 wide give 1600 + 3
  // × 24 = 1672.
  double width = 0, height = 0;
  for (const Sheet::Column& column : sheet.columns) {
    const QSizeF size = ColumnSize(column);
    width += size.width();
    height = std::max(height, size.height());
  }
  if (sheet.columns.size() > 1) width += kGap * (static_cast<double>(sheet.columns.size()) + 1);
  if (HasHeadings(sheet)) height += kHeadingHeight;
  return QSizeF(std::max(width, 1.0), std::max(height, 1.0));
}

QSize DevicePixels(QSizeF sceneSize, double dotsPerInch) {
  const double s = dotsPerInch / kScenePixelsPerInch;
  // A hair over a whole pixel is rounding, not another pixel.
  const double w = std::ceil(sceneSize.width() * s - 1e-6),
               h = std::ceil(sceneSize.height() * s - 1e-6);
  // Written as a negation so that NaN sizes are refused too, and always before any memory is
  // allocated.
  if (!(w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels))
    throw ERenderError("the page is too large to draw at " +
                       std::to_string(std::lround(dotsPerInch)) + " dpi");
  return QSize(static_cast<int>(std::max(w, 1.0)), static_cast<int>(std::max(h, 1.0)));
}

void PaintSheet(QPainter& p, const Sheet& sheet, const PaintOptions& options) {
  const bool headings = HasHeadings(sheet);
  // The starting x matches SheetSize: there is a left gap only when there are several columns.
  double x = sheet.columns.size() > 1 ? kGap : 0;
  for (const Sheet::Column& column : sheet.columns) {
    const QSizeF size = ColumnSize(column);
    if (headings) {
      QFont font(QStringLiteral("Sans Serif"));
      font.setPixelSize(15);
      font.setBold(true);
      p.setFont(font);
      p.setPen(Qt::black);
      p.drawText(QRectF(x, 0, size.width(), kHeadingHeight), Qt::AlignLeft | Qt::AlignVCenter,
                 column.heading);
    }
    // save/restore keeps each column's translation from adding up; x carries the position from one
    // column to the next.
    p.save();
    p.translate(x, headings ? kHeadingHeight : 0);
    if (column.page) {
      PaintScene(p, *column.page, options);
    } else {
      p.setPen(QPen(Qt::gray, 0, Qt::DashLine));
      p.drawRect(QRectF(QPointF(0, 0), size));
      p.drawText(QRectF(QPointF(0, 0), size), Qt::AlignCenter, QStringLiteral("(no page)"));
    }
    p.restore();
    x += size.width() + kGap;
  }
}

// The picture is as wide as the widest sheet, with the sheets stacked and a gap between each pair.
QByteArray Png(const std::vector<Sheet>& sheets, double dpi, const PaintOptions& options) {
  QSizeF total;
  for (const Sheet& sheet : sheets) {
    const QSizeF size = SheetSize(sheet);
    total = QSizeF(std::max(total.width(), size.width()),
                   total.height() + size.height() + (total.isEmpty() ? 0 : kGap));
  }
  QImage image(DevicePixels(total, dpi), QImage::Format_RGB32);
  image.fill(QColor(0xF0, 0xF0, 0xF0));
  // Records the resolution in the PNG; 96 dpi gives 3780 dots per metre.
  image.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
  image.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
  {
    // The painter is scoped so that it ends before the image is encoded.
    QPainter p(&image);
    ScaleToResolution(p, dpi);
    for (const Sheet& sheet : sheets) {
      PaintSheet(p, sheet, options);
      // The painter is not restored between sheets, so each translation moves the next sheet below
      // the previous one.
      p.translate(0, SheetSize(sheet).height() + kGap);
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) throw ERenderError("cannot encode the picture as PNG");
  return bytes;
}

// Size and view box are both in device pixels, and the painter is scaled as for PNG. The title is
// the first heading of the first sheet.
QByteArray Svg(const std::vector<Sheet>& sheets, double dpi, const PaintOptions& options) {
  QSizeF total;
  for (const Sheet& sheet : sheets) {
    const QSizeF size = SheetSize(sheet);
    total = QSizeF(std::max(total.width(), size.width()),
                   total.height() + size.height() + (total.isEmpty() ? 0 : kGap));
  }
  const QSize pixels = DevicePixels(total, dpi);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setResolution(static_cast<int>(std::lround(dpi)));
  generator.setSize(pixels);
  generator.setViewBox(QRect(QPoint(0, 0), pixels));
  generator.setTitle(sheets.empty() || sheets.front().columns.empty()
                         ? QString()
                         : sheets.front().columns.front().heading);
  {
    // Ending the painter at the end of the block finishes the SVG before the buffer's bytes are
    // returned.
    QPainter p(&generator);
    ScaleToResolution(p, dpi);
    for (const Sheet& sheet : sheets) {
      PaintSheet(p, sheet, options);
      p.translate(0, SheetSize(sheet).height() + kGap);
    }
  }
  return bytes;
}

QPageSize PdfPageSize(const Sheet& sheet) {
  const QSizeF size = SheetSize(sheet);
  // Scene pixels become millimetres through inches, so each PDF page matches its sheet's printed
  // size.
  return QPageSize(QSizeF(size.width() * kMillimetresPerInch / kScenePixelsPerInch,
                          size.height() * kMillimetresPerInch / kScenePixelsPerInch),
                   QPageSize::Millimeter);
}

QByteArray Pdf(const std::vector<Sheet>& sheets, double dpi, const PaintOptions& options) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setResolution(static_cast<int>(std::lround(dpi)));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setCreator(QStringLiteral("qr2fr"));
  // The first page's size must be set before the painter begins; later sizes are set just before
  // each newPage.
  if (!sheets.empty()) writer.setPageSize(PdfPageSize(sheets.front()));
  QPainter p(&writer);
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    if (i > 0) {
      writer.setPageSize(PdfPageSize(sheets[i]));
      writer.newPage();
    }
    // Called only for its size check, so a sheet too large at this resolution is refused even
    // though PDF stores no pixels.
    DevicePixels(SheetSize(sheets[i]), dpi);
    // save/restore keeps the resolution scale from building up across pages.
    p.save();
    ScaleToResolution(p, dpi);
    PaintSheet(p, sheets[i], options);
    p.restore();
  }
  // Finishes the PDF while the writer and buffer are still alive, so the bytes are complete.
  p.end();
  return bytes;
}

}  // namespace

// The match ignores case through UpperAscii, so "a.PnG" gives Png; any other ending throws.
OutputFormat OutputFormatFor(const std::string& path) {
  const std::string upper = UpperAscii(path);
  auto endsWith = [&](std::string_view suffix) {
    return upper.size() >= suffix.size() &&
           upper.compare(upper.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  if (endsWith(".PNG")) return OutputFormat::Png;
  if (endsWith(".SVG")) return OutputFormat::Svg;
  if (endsWith(".PDF")) return OutputFormat::Pdf;
  throw ERenderError("the output file must end in .png, .svg or .pdf: " + path);
}

QSize SheetPixelSize(const Sheet& sheet, double dotsPerInch) {
  return DevicePixels(SheetSize(sheet), dotsPerInch);
}

QSize PagePixelSize(const PageScene& page, double dotsPerInch) {
  return DevicePixels(page.extent, dotsPerInch);
}

// Draws a single page on white, with no grey surround or headings.
QImage RenderPage(const PageScene& page, double dotsPerInch, const PaintOptions& options) {
  QImage image(DevicePixels(page.extent, dotsPerInch), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  ScaleToResolution(p, dotsPerInch);
  PaintScene(p, page, options);
  return image;
}

QImage RenderSheet(const Sheet& sheet, double dotsPerInch, const PaintOptions& options) {
  QImage image(SheetPixelSize(sheet, dotsPerInch), QImage::Format_RGB32);
  image.fill(QColor(0xF0, 0xF0, 0xF0));
  QPainter p(&image);
  ScaleToResolution(p, dotsPerInch);
  PaintSheet(p, sheet, options);
  return image;
}

std::string RenderDocument(const std::vector<Sheet>& sheets, OutputFormat format,
                           double dotsPerInch, const PaintOptions& options) {
  // The negated test also rejects NaN.
  if (!(dotsPerInch >= 1 && dotsPerInch <= 4800)) throw ERenderError("resolution out of range");
  QByteArray bytes;
  switch (format) {
    case OutputFormat::Png:
      bytes = Png(sheets, dotsPerInch, options);
      break;
    case OutputFormat::Svg:
      bytes = Svg(sheets, dotsPerInch, options);
      break;
    case OutputFormat::Pdf:
      bytes = Pdf(sheets, dotsPerInch, options);
      break;
  }
  // The size is passed explicitly, so binary bytes, including zero bytes, are copied whole.
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace qr2fr::render
