/*
 * Paints a page scene in layers. PaintScene greys whatever part of the extent lies outside the
 * paper, whitens the paper and outlines the printable area when guides are on. It then hands each
 * item to DrawItem in the scene's order, so later items cover earlier ones, and draws the page
 * frame last, over all of them. DrawItem saves and restores the painter around every item, so one
 * item's pen, brush, font, transform or clip never reaches the next.
 */
#include "render/scene_painter.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QTextOption>

#include <algorithm>
#include <numeric>

namespace qr2fr::render {
namespace {

// Used for the dotted band outlines and the dashed margin, and, darkened, for band captions.
const QColor kGuideColor(0x9D, 0xB8, 0xD9);
// Fills the scene's extent beyond the paper, shown only when the extent and the paper differ.
const QColor kOutsideColor(0xD8, 0xD8, 0xD8);

// Each side whose bit is set in the sides mask is one line, moved inward by half the pen width.
// For example, with width 2, h is 1 and the left line runs at left + 1, so its stroke covers left
// to left + 2. Flat caps end each line at the rectangle's edges instead of half a width past them.
void DrawFrame(QPainter& p, const QRectF& r, const Frame& frame) {
  if (!frame.sides || frame.width <= 0) return;
  QPen pen(frame.color, frame.width, frame.style, Qt::FlatCap);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // Inside the rectangle, so that a frame never spills onto a neighbour.
  const double h = std::min({frame.width / 2, r.width() / 2, r.height() / 2});
  if (frame.sides & kLeft) p.drawLine(QLineF(r.left() + h, r.top(), r.left() + h, r.bottom()));
  if (frame.sides & kRight) p.drawLine(QLineF(r.right() - h, r.top(), r.right() - h, r.bottom()));
  if (frame.sides & kTop) p.drawLine(QLineF(r.left(), r.top() + h, r.right(), r.top() + h));
  if (frame.sides & kBottom)
    p.drawLine(QLineF(r.left(), r.bottom() - h, r.right(), r.bottom() - h));
}

// Needs both a colour and a brush pattern; with either missing the background stays as it is.
void Fill(QPainter& p, const SceneItem& item) {
  if (!item.fill || item.brush == Qt::NoBrush) return;
  p.fillRect(item.rect, QBrush(*item.fill, item.brush));
}

// An area with no width or height, such as an inset larger than its item, draws nothing. Positive
// rotations turn the text counterclockwise, which is why the angle is negated for Qt.
void DrawText(QPainter& p, const SceneItem& item, const QRectF& area) {
  if (item.text.isEmpty() || area.width() <= 0 || area.height() <= 0) return;
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setFont(item.font);
  p.setPen(item.textColor);
  QTextOption option(item.alignment);
  option.setWrapMode(item.wordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
  if (item.rotation == 0) {
    p.drawText(area, item.text, option);
    return;
  }
  // Turned about the middle of its box; a quarter turn swaps the box's sides.
  p.save();
  p.translate(area.center());
  p.rotate(-item.rotation);
  // Only odd multiples of 90 count: 90 and 270 do, 180 does not, and 45 gives 45 / 90 = 0 and
  // keeps the box. At 90 degrees, a 100 × 20 box lays out its text in 20 × 100, so it wraps along
  // the turned side.
  const bool quarter = (item.rotation / 90) % 2 != 0 && item.rotation % 90 == 0;
  const QSizeF size = quarter ? area.size().transposed() : area.size();
  p.drawText(QRectF(QPointF(-size.width() / 2, -size.height() / 2), size), item.text, option);
  p.restore();
}

// Shrinks the item's rectangle by gapX on the left and right and by gapY on the top and bottom.
QRectF Inset(const SceneItem& item) {
  return item.rect.adjusted(item.gapX, item.gapY, -item.gapX, -item.gapY);
}

// The pen width counts only when there is a pen colour. The rectangle shrinks by half the pen
// width, so the stroke stays inside item.rect. Antialiasing is on for every kind except the plain
// rectangle.
void DrawShape(QPainter& p, const SceneItem& item) {
  const double w = item.penColor ? item.penWidth : 0;
  const QRectF r = item.rect.adjusted(w / 2, w / 2, -w / 2, -w / 2);
  if (item.penColor && w > 0)
    p.setPen(QPen(*item.penColor, w, item.penStyle));
  else
    p.setPen(Qt::NoPen);
  p.setBrush(item.fill ? QBrush(*item.fill, item.brush) : QBrush(Qt::NoBrush));
  p.setRenderHint(QPainter::Antialiasing, item.shape != ShapeKind::Rectangle);
  switch (item.shape) {
    case ShapeKind::Rectangle:
      p.drawRect(r);
      break;
    case ShapeKind::RoundRectangle: {
      // The radius is four times curve, or 8 when curve is 0 or below, and never more than half
      // the shorter side. For example, curve 3 gives 12, but on a shape 20 high it is held to 10.
      const double radius =
          std::min({item.curve > 0 ? item.curve * 4 : 8.0, r.width() / 2, r.height() / 2});
      p.drawRoundedRect(r, radius, radius);
      break;
    }
    case ShapeKind::Ellipse:
      p.drawEllipse(r);
      break;
    case ShapeKind::Triangle:
      // The apex is at the top middle, and the base runs along the bottom edge.
      p.drawPolygon(QPolygonF({QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()}));
      break;
    case ShapeKind::Diamond:
      p.drawPolygon(
          QPolygonF({QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
                     QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y())}));
      break;
  }
  p.setRenderHint(QPainter::Antialiasing, false);
}

// Without stretch the picture keeps its own pixel size, placed at the top left or centred. Stretch
// without keepAspect fills the rectangle. Stretch with keepAspect fits the picture inside the
// rectangle and always centres it. For example, 200 × 100 in a 100 × 100 box becomes 100 × 50,
// placed 25 down. A null picture draws a dashed placeholder labelled with the item's text.
void DrawPicture(QPainter& p, const SceneItem& item) {
  const QRectF r = item.rect;
  if (item.picture.isNull()) {
    // No picture to show: an empty frame with a cross, and what it shows.
    p.setPen(QPen(Qt::gray, 0, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
    // Works on a copy, so the item's own colour and alignment are left as they are.
    SceneItem label = item;
    label.textColor = Qt::darkGray;
    label.alignment = Qt::AlignCenter;
    label.text = item.text.isEmpty() ? QStringLiteral("Picture") : item.text;
    DrawText(p, label, r);
    return;
  }
  QSizeF size = item.picture.size();
  if (item.stretch) {
    size = item.keepAspect ? size.scaled(r.size(), Qt::KeepAspectRatio) : r.size();
  }
  QPointF at = r.topLeft();
  if (item.center || (item.stretch && item.keepAspect))
    at = QPointF(r.center().x() - size.width() / 2, r.center().y() - size.height() / 2);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.drawImage(QRectF(at, size), item.picture);
}

// The entries of bars are widths in modules, alternating bar and space and starting with a bar, so
// only even indexes are filled. Shown text takes a strip at the bottom, at most a third of the
// height. For example, bars {2, 1, 2} over 50 pixels give a unit of 10 and fill 0–20 and 30–50.
void DrawBarcode(QPainter& p, const SceneItem& item) {
  QRectF bars = item.rect;
  QRectF textArea;
  if (item.showBarText && !item.text.isEmpty()) {
    const double textHeight = std::min(bars.height() / 3, QFontMetricsF(item.font).height());
    textArea = QRectF(bars.left(), bars.bottom() - textHeight, bars.width(), textHeight);
    bars.setBottom(textArea.top());
  }
  const double modules = std::accumulate(item.bars.begin(), item.bars.end(), 0.0);
  // With no modules, or no height left once the text strip is taken, only the text is drawn.
  if (modules > 0 && bars.height() > 0) {
    const double unit = bars.width() / modules;
    double x = bars.left();
    const QColor color = item.penColor.value_or(Qt::black);
    for (std::size_t i = 0; i < item.bars.size(); ++i) {
      const double w = item.bars[i] * unit;
      if (i % 2 == 0) p.fillRect(QRectF(x, bars.top(), w, bars.height()), color);
      x += w;
    }
  }
  if (!textArea.isNull()) {
    SceneItem label = item;
    label.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    label.wordWrap = false;
    DrawText(p, label, textArea);
  }
}

// Fill first, then the guide outline and the frame, then the caption. The caption uses its own
// fixed 9-pixel font at the top right, whatever the item's font.
void DrawBand(QPainter& p, const SceneItem& item, const PaintOptions& options) {
  Fill(p, item);
  if (options.guides) {
    p.setPen(QPen(kGuideColor, 0, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    // Pulled in half a pixel on the right and bottom so the outline falls within the clip set to
    // the band.
    p.drawRect(item.rect.adjusted(0, 0, -0.5, -0.5));
  }
  DrawFrame(p, item.rect, item.frame);
  if (options.bandCaptions && !item.caption.isEmpty()) {
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(9);
    p.setFont(font);
    p.setPen(kGuideColor.darker(130));
    p.drawText(item.rect.adjusted(2, 1, -2, -1), Qt::AlignRight | Qt::AlignTop, item.caption);
  }
}

// Lines are drawn unclipped, along item.line, and only with a colour and a positive width. Every
// other kind is clipped to its rectangle, intersected with any clip the painter already has.
// Backgrounds are drawn before content, and frames after it, so a frame lies on top.
void DrawItem(QPainter& p, const SceneItem& item, const PaintOptions& options) {
  p.save();
  if (item.kind == ItemKind::Line) {
    if (item.penColor && item.penWidth > 0) {
      p.setPen(QPen(*item.penColor, item.penWidth, item.penStyle, Qt::FlatCap));
      p.drawLine(item.line);
    }
    p.restore();
    return;
  }
  p.setClipRect(item.rect, Qt::IntersectClip);
  switch (item.kind) {
    case ItemKind::Band:
      DrawBand(p, item, options);
      break;
    case ItemKind::Text:
    case ItemKind::RichText:
      Fill(p, item);
      DrawText(p, item, Inset(item));
      DrawFrame(p, item.rect, item.frame);
      break;
    case ItemKind::Shape:
      DrawShape(p, item);
      break;
    case ItemKind::Picture:
      Fill(p, item);
      DrawPicture(p, item);
      DrawFrame(p, item.rect, item.frame);
      break;
    case ItemKind::Barcode:
      Fill(p, item);
      DrawBarcode(p, item);
      DrawFrame(p, item.rect, item.frame);
      break;
    case ItemKind::Line:
      break;
  }
  p.restore();
}

}  // namespace

// Multiplies the current transform. For example, a device at twice kScenePixelsPerInch gets a
// scale of 2.
void ScaleToResolution(QPainter& painter, double dotsPerInch) {
  const double s = dotsPerInch / kScenePixelsPerInch;
  painter.scale(s, s);
}

void PaintScene(QPainter& p, const PageScene& scene, const PaintOptions& options) {
  p.save();
  const QRectF paper(QPointF(0, 0), scene.paper);
  // Drawn before the paper, so the white covers the paper's share of the grey.
  if (scene.extent != scene.paper) p.fillRect(QRectF(QPointF(0, 0), scene.extent), kOutsideColor);
  p.fillRect(paper, Qt::white);
  if (options.guides) {
    p.setPen(QPen(kGuideColor, 0, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(scene.printable);
  }
  for (const SceneItem& item : scene.items) DrawItem(p, item, options);
  // Drawn after the items, so the page frame is never covered by them.
  DrawFrame(p, scene.printable, scene.frame);
  p.restore();
}

}  // namespace qr2fr::render
