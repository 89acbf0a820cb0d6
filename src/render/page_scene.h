// A page as drawable items: what both report models look like once placed on
// paper. Coordinates are pixels at 96 per inch from the paper's top left
// corner, whatever resolution the page is drawn at later.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

namespace qr2fr {
class TComponent;
class TfrxReport;
class TfrxReportPage;
namespace qr {
class TQuickRep;
}
}  // namespace qr2fr

namespace qr2fr::render {

inline constexpr double kScenePixelsPerInch = 96.0;
inline constexpr double kMillimetresPerInch = 25.4;

enum class ItemKind { Band, Text, Line, Shape, Picture, Barcode, RichText };
enum class ShapeKind { Rectangle, RoundRectangle, Ellipse, Triangle, Diamond };

// Sides of a frame, as the output model numbers them.
enum FrameSide : int { kLeft = 1, kRight = 2, kTop = 4, kBottom = 8 };

struct Frame {
  int sides = 0;  // FrameSide bits
  QColor color = Qt::black;
  double width = 1;
  Qt::PenStyle style = Qt::SolidLine;
};

struct SceneItem {
  ItemKind kind = ItemKind::Text;
  QRectF rect;
  // The model object drawn (a band or a view); the designer selects by it.
  const TComponent* source = nullptr;
  QString name;
  QString caption;  // bands: "Name: kind"

  std::optional<QColor> fill;
  Qt::BrushStyle brush = Qt::SolidPattern;
  Frame frame;

  // Texts, rich text, barcode texts.
  QString text;
  QFont font;
  QColor textColor = Qt::black;
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
  bool wordWrap = true;
  double gapX = 2;
  double gapY = 1;
  int rotation = 0;  // degrees, counter-clockwise

  // Lines and shape outlines.
  QLineF line;
  std::optional<QColor> penColor = QColor(Qt::black);
  double penWidth = 1;
  Qt::PenStyle penStyle = Qt::SolidLine;

  ShapeKind shape = ShapeKind::Rectangle;
  double curve = 0;

  QImage picture;  // null: drawn as an empty picture frame
  bool stretch = true;
  bool keepAspect = true;
  bool center = false;

  std::vector<double> bars;  // barcodes: module widths, bar first
  bool showBarText = true;
};

struct PageScene {
  QString title;
  QSizeF paper;                  // the paper
  QRectF printable;              // inside the margins
  Frame frame;                   // the page's own frame, drawn around the printable area
  QSizeF extent;                 // paper, grown to hold objects that lie below or beside it
  std::vector<SceneItem> items;  // in drawing order: bands, then each band's views
};

// The output model's page: bands at their Top inside the margins, views
// inside their band (or on the page inside the margins).
PageScene BuildScene(const TfrxReportPage& page);
// Every report page of the report, in order.
std::vector<PageScene> BuildScenes(const TfrxReport& report);
// The input model's report: paper, bands and printable objects where they
// print (from their stored sizes, whatever the report's zoom).
PageScene BuildScene(const qr::TQuickRep& report);

// Millimetres to scene pixels.
inline double MmToPixels(double mm) {
  return mm * kScenePixelsPerInch / kMillimetresPerInch;
}

}  // namespace qr2fr::render
