// The input model's report as a scene: the stored report before conversion.
#include <algorithm>
#include <cmath>

#include "qrmodel/print_bounds.h"
#include "qrmodel/qr_bands.h"
#include "qrmodel/qr_printables.h"
#include "qrmodel/qr_report.h"
#include "render/barcode_pattern.h"
#include "render/colors.h"
#include "render/page_scene.h"
#include "render/picture_data.h"
#include "render/rtf_text.h"
#include "render/scene_text.h"

namespace qr2fr::render {
namespace {

using namespace qr2fr::qr;

// Scene coordinates and sizes are clamped to plus or minus this many pixels, so a corrupt stored
// value cannot grow the extent without bound.
constexpr double kMaxLength = 1e6;
// Deepest nesting of child controls that AddControl follows; anything deeper is left out, together
// with its children.
constexpr int kMaxDepth = 64;

double Bounded(double v) {
  // NaN and infinity become 0, and other values are clamped, so 3e7 becomes 1e6.
  if (!std::isfinite(v)) return 0;
  return std::clamp(v, -kMaxLength, kMaxLength);
}

Qt::PenStyle PenStyleOf(TPenStyle style) {
  switch (style) {
    case TPenStyle::psDash:
      return Qt::DashLine;
    case TPenStyle::psDot:
      return Qt::DotLine;
    case TPenStyle::psDashDot:
      return Qt::DashDotLine;
    case TPenStyle::psDashDotDot:
      return Qt::DashDotDotLine;
    case TPenStyle::psClear:
      return Qt::NoPen;
    // psSolid and psInsideFrame both fall through to a solid line; psClear maps to NoPen, which
    // FrameOf reads as "no frame".
    case TPenStyle::psSolid:
    case TPenStyle::psInsideFrame:
      break;
  }
  return Qt::SolidLine;
}

Qt::BrushStyle BrushOf(TBrushStyle style) {
  switch (style) {
    case TBrushStyle::bsSolid:
      return Qt::SolidPattern;
    case TBrushStyle::bsClear:
      return Qt::NoBrush;
    case TBrushStyle::bsHorizontal:
      return Qt::HorPattern;
    case TBrushStyle::bsVertical:
      return Qt::VerPattern;
    case TBrushStyle::bsFDiagonal:
      return Qt::FDiagPattern;
    case TBrushStyle::bsBDiagonal:
      return Qt::BDiagPattern;
    case TBrushStyle::bsCross:
      return Qt::CrossPattern;
    case TBrushStyle::bsDiagCross:
      return Qt::DiagCrossPattern;
  }
  // Any brush style outside the listed cases is drawn as a solid fill.
  return Qt::SolidPattern;
}

Frame FrameOf(const TQRFrame& frame) {
  Frame out;
  // Each Draw flag sets one FrameSide bit, so DrawLeft and DrawTop together give sides 5.
  if (frame.DrawLeft) out.sides |= kLeft;
  if (frame.DrawRight) out.sides |= kRight;
  if (frame.DrawTop) out.sides |= kTop;
  if (frame.DrawBottom) out.sides |= kBottom;
  out.color = ToQColorOr(frame.Color, Qt::black);
  out.width = std::clamp(frame.Width, 0, 100);
  out.style = PenStyleOf(frame.Style);
  // A clear pen empties the sides, so no frame is drawn whatever the Draw flags say.
  if (out.style == Qt::NoPen) out.sides = 0;
  return out;
}

// Fills scene_ during Build and moves it out at the end, so each builder serves exactly one Build
// call.
class QrSceneBuilder {
 public:
  explicit QrSceneBuilder(const TQuickRep& report) : report_(report) {}

  PageScene Build() {
    // Build reads indices 0 to 5, used as bottom margin, paper height, top margin, paper width,
    // left margin and right margin, so at least six values are needed.
    const std::vector<double> v = report_.Page.Values();  // tenths of a millimetre
    // For example, 2100 tenths becomes 210 mm, which is 210 * 96 / 25.4 ≈ 793.7 pixels.
    auto px = [](double tenthMm) { return MmToPixels(Bounded(tenthMm) / 10.0); };
    scene_.title = ScreenText(report_.ReportTitle.empty() ? report_.Name() : report_.ReportTitle);
    // Keeps the paper at least one pixel each way, even when the stored sizes are zero or
    // negative.
    scene_.paper = QSizeF(px(v[3]), px(v[1])).expandedTo(QSizeF(1, 1));
    scene_.printable =
        QRectF(QPointF(px(v[4]), px(v[2])),
               QPointF(scene_.paper.width() - px(v[5]), scene_.paper.height() - px(v[0])));
    // The extent starts as the paper; Add only ever enlarges it.
    scene_.extent = scene_.paper;
    scene_.frame = FrameOf(report_.Frame);
    // Bands first, then objects lying on the report itself, which print over them.
    for (std::size_t i = 0; i < report_.ControlCount(); ++i)
      if (auto* band = dynamic_cast<const TQRCustomBand*>(&report_.Controls(i))) AddBand(*band);
    // Objects placed directly on the report are positioned from the paper's top left at depth 0,
    // after every band, so they are drawn over the bands.
    for (std::size_t i = 0; i < report_.ControlCount(); ++i) {
      const TControl& control = report_.Controls(i);
      if (!dynamic_cast<const TQRCustomBand*>(&control))
        AddControl(control, QRectF(QPointF(0, 0), scene_.paper), 0);
    }
    return std::move(scene_);
  }

 private:
  // Where the object prints, whatever zoom the report was designed at.
  QRectF Bounds(const TCustomPanel& panel, QPointF origin) const {
    // PrintBoundsOf takes the report's zoom into account, so the item's position and size are
    // where it prints; each part is bounded before the origin is added.
    const PrintBounds b = PrintBoundsOf(panel, report_.Zoom);
    return QRectF(origin.x() + Bounded(b.Left), origin.y() + Bounded(b.Top), Bounded(b.Width),
                  Bounded(b.Height));
  }

  void Add(SceneItem item) {
    // Grows the extent to reach the item's right and bottom edges, capped at kMaxLength; items
    // lying above or to the left never move or shrink it.
    scene_.extent = scene_.extent.expandedTo(
        QSizeF(std::min(item.rect.right(), kMaxLength), std::min(item.rect.bottom(), kMaxLength)));
    scene_.items.push_back(std::move(item));
  }

  void AddBand(const TQRCustomBand& band) {
    SceneItem item;
    item.kind = ItemKind::Band;
    // Bands are placed from the paper's top left, not from the printable area.
    item.rect = Bounds(band, QPointF(0, 0));
    item.source = &band;
    item.name = ScreenText(band.Name());
    item.caption = item.name + ": " +
                   QString::fromLatin1(BandTypeInfo().Name(static_cast<int>(band.BandType)));
    item.frame = FrameOf(band.Frame);
    // White bands and transparent bands get no fill, so they stay see-through.
    if (band.Color != clWhite && !band.TransparentBand) item.fill = ToQColor(band.Color);
    // The rectangle is copied before Add takes the item by move, so the children are placed
    // without reading a moved-from item.
    const QRectF bandRect = item.rect;
    Add(std::move(item));
    // Children are placed inside the band's rectangle at depth 1.
    for (std::size_t i = 0; i < band.ControlCount(); ++i) AddControl(band.Controls(i), bandRect, 1);
  }

  void SetFont(SceneItem& item, const TCustomPanel& panel) const {
    item.font = ScreenFont(panel.Font.Name, panel.Font.Height, panel.Font.Style);
    // A font colour that cannot be converted falls back to black.
    item.textColor = ToQColorOr(panel.Font.Color, Qt::black);
  }

  // A text aligned to its band prints at the band's left or right edge or in
  // its middle, after its own alignment.
  static void AlignToBand(const TQRCustomLabel& label, const QRectF& band, QRectF& rect) {
    // Only the horizontal position changes. For example, with a band at left 0 and width 700, a
    // centred label 100 wide moves to left 300.
    switch (label.Alignment) {
      case TAlignment::taLeftJustify:
        rect.moveLeft(band.left());
        break;
      case TAlignment::taRightJustify:
        rect.moveRight(band.right());
        break;
      case TAlignment::taCenter:
        rect.moveLeft(band.left() + (band.width() - rect.width()) / 2);
        break;
    }
  }

  void AddControl(const TControl& control, const QRectF& container, int depth) {
    const auto* panel = dynamic_cast<const TCustomPanel*>(&control);
    // Controls that are not panels, and any beyond kMaxDepth, are skipped together with their
    // children.
    if (!panel || depth > kMaxDepth) return;
    SceneItem item;
    item.rect = Bounds(*panel, container.topLeft());
    // Band alignment applies only when the label's parent is a band; elsewhere the label keeps its
    // stored position.
    if (const auto* label = dynamic_cast<const TQRCustomLabel*>(panel);
        label && label->AlignToBand && dynamic_cast<const TQRCustomBand*>(control.Parent()))
      AlignToBand(*label, container, item.rect);
    item.source = panel;
    item.name = ScreenText(panel->Name());
    SetFont(item, *panel);
    // Printable objects get their frame, a fill unless they are transparent, and details for their
    // kind; any other panel shows its kind name as text.
    if (const auto* printable = dynamic_cast<const TQRPrintable*>(panel)) {
      item.frame = FrameOf(printable->Frame);
      if (!printable->Transparent) item.fill = ToQColor(panel->Color);
      Describe(*printable, item);
    } else {
      item.kind = ItemKind::Text;
      item.text = KindName(panel->ClassName());
    }
    // Copied before the move, for the same reason as in AddBand.
    const QRectF inner = item.rect;
    Add(std::move(item));
    // Children are placed relative to this item's rectangle, one level deeper.
    for (std::size_t i = 0; i < control.ControlCount(); ++i)
      AddControl(control.Controls(i), inner, depth + 1);
  }

  static QString FieldText(const ComponentRef<TDataSet>& dataset, const std::string& field) {
    // A dataset named Orders with field Total gives "[Orders.Total]"; with no dataset the result
    // is "[Total]".
    const std::string name = dataset ? dataset->Name() + "." : std::string();
    return ScreenText("[" + name + field + "]");
  }

  void Describe(const TQRPrintable& object, SceneItem& item) const {
    // Labels are tested first, so database texts take this branch, and their field reference is
    // shown only when the caption is empty.
    if (const auto* label = dynamic_cast<const TQRCustomLabel*>(&object)) {
      item.kind = ItemKind::Text;
      item.text = ScreenText(label->Caption);
      if (item.text.isEmpty())
        if (const auto* db = dynamic_cast<const TQRDBText*>(label))
          item.text = FieldText(db->DataSet, db->DataField);
      item.wordWrap = label->WordWrap;
      switch (label->Alignment) {
        case TAlignment::taLeftJustify:
          item.alignment = Qt::AlignLeft | Qt::AlignTop;
          break;
        case TAlignment::taRightJustify:
          item.alignment = Qt::AlignRight | Qt::AlignTop;
          break;
        case TAlignment::taCenter:
          item.alignment = Qt::AlignHCenter | Qt::AlignTop;
          break;
      }
      // Labels print flush with their rectangle, unlike the default gaps of 2 and 1.
      item.gapX = 0;
      item.gapY = 0;
    } else if (const auto* shape = dynamic_cast<const TQRShape*>(&object)) {
      DescribeShape(*shape, item);
    } else if (const auto* image = dynamic_cast<const TQRImage*>(&object)) {
      item.kind = ItemKind::Picture;
      // The stored graphic is decoded here; if Qt cannot read it, the image is null and an empty
      // picture frame is drawn.
      item.picture = DecodeStoredGraphic(image->Picture.Data);
      item.stretch = image->Stretch;
      item.keepAspect = false;
      item.center = image->Center;
    } else if (const auto* dbImage = dynamic_cast<const TQRDBImage*>(&object)) {
      item.kind = ItemKind::Picture;
      // A database image has no stored picture, so the picture stays null and the frame shows the
      // field reference.
      item.text = FieldText(dbImage->DataSet, dbImage->DataField);
    } else if (const auto* rich = dynamic_cast<const TQRCustomRichText*>(&object)) {
      item.kind = ItemKind::RichText;
      std::string rtf;
      // The stored lines are joined with CRLF into one string; RtfToPlainText gives plain text, or
      // the lines themselves when they are not RTF.
      for (const std::string& line : rich->Lines) rtf += line + "\r\n";
      item.text = QString::fromStdString(RtfToPlainText(rtf));
      // A database rich text shows its field reference only when it has no stored text.
      if (const auto* db = dynamic_cast<const TQRDBRichText*>(rich); db && item.text.isEmpty())
        item.text = FieldText(db->DataSet, db->DataField);
      item.gapX = 0;
      item.gapY = 0;
    } else if (const auto* barcode = dynamic_cast<const TBarCode*>(&object)) {
      item.kind = ItemKind::Barcode;
      item.text = ScreenText(barcode->Text);
      // Shows the field reference when a field is set, but the bars below are still built from the
      // stored Text.
      if (const auto* db = dynamic_cast<const TDBBarCode*>(barcode); db && !db->DataField.empty())
        item.text = FieldText(db->DataSet, db->DataField);
      const bool code39 = barcode->BarType == TBarCodeType::btCode39 ||
                          barcode->BarType == TBarCodeType::btCode39wCheck;
      item.bars = BarPattern(barcode->Text, code39);
      item.penColor = ToQColorOr(barcode->fgColor, Qt::black);
    } else {
      // A class this model does not know: its place and its class name.
      item.kind = ItemKind::Text;
      // For an unknown class, the item is a grey dotted box on all four sides showing the class
      // name.
      item.text = ScreenText(std::string(object.ClassName()));
      item.textColor = Qt::gray;
      item.frame.sides = kLeft | kRight | kTop | kBottom;
      item.frame.style = Qt::DotLine;
      item.frame.color = Qt::gray;
      // Removes the fill that AddControl set from the object's colour.
      item.fill.reset();
    }
  }

  void DescribeShape(const TQRShape& shape, SceneItem& item) const {
    const QRectF r = item.rect;
    // A clear pen leaves no pen colour, which both the drawn outline and the two-sided frames
    // below rely on.
    item.penColor = shape.Pen.Style == TPenStyle::psClear
                        ? std::nullopt
                        : std::optional<QColor>(ToQColorOr(shape.Pen.Color, Qt::black));
    item.penWidth = std::clamp(shape.Pen.Width, 0, 100);
    item.penStyle = PenStyleOf(shape.Pen.Style);
    // The fill colour is always set; the brush style decides whether it shows, and bsClear gives
    // NoBrush.
    item.fill = ToQColor(shape.Brush.Color);
    item.brush = BrushOf(shape.Brush.Style);
    // Rectangles and circles return keeping their fill, and the two-sided boxes do the same. The
    // two line kinds break out of the switch and lose their fill below.
    switch (shape.Shape) {
      case TQRShapeType::qrsRectangle:
      case TQRShapeType::qrsCircle:
        item.kind = ItemKind::Shape;
        item.shape =
            shape.Shape == TQRShapeType::qrsCircle ? ShapeKind::Ellipse : ShapeKind::Rectangle;
        return;
      case TQRShapeType::qrsVertLine:
        item.kind = ItemKind::Line;
        // A vertical line through the horizontal centre, spanning the full height.
        item.line = QLineF(r.center().x(), r.top(), r.center().x(), r.bottom());
        break;
      case TQRShapeType::qrsHorLine:
        item.kind = ItemKind::Line;
        item.line = QLineF(r.left(), r.center().y(), r.right(), r.center().y());
        break;
      case TQRShapeType::qrsTopAndBottom:
      case TQRShapeType::qrsRightAndLeft:
        // Two sides of the box, drawn with the pen.
        item.kind = ItemKind::Text;
        item.frame.sides =
            shape.Shape == TQRShapeType::qrsTopAndBottom ? (kTop | kBottom) : (kLeft | kRight);
        item.frame.color = item.penColor.value_or(Qt::black);
        // The frame is at least one pixel wide, even when the pen width is 0.
        item.frame.width = std::max(1.0, item.penWidth);
        item.frame.style = item.penStyle == Qt::NoPen ? Qt::SolidLine : item.penStyle;
        // A clear pen leaves the box with no sides, so nothing is drawn.
        if (!item.penColor) item.frame.sides = 0;
        return;
    }
    // Only the line shapes reach this point; lines are never filled.
    item.fill.reset();
  }

  const TQuickRep& report_;
  PageScene scene_;
};

}  // namespace

// Uses a fresh builder on each call, because Build moves its scene out.
PageScene BuildScene(const TQuickRep& report) {
  return QrSceneBuilder(report).Build();
}

}  // namespace qr2fr::render
