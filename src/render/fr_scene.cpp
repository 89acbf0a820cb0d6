// The output model's page as a scene.
#include <algorithm>
#include <cmath>

#include "frmodel/fr_components.h"
#include "frmodel/fr_report.h"
#include "render/barcode_pattern.h"
#include "render/colors.h"
#include "render/page_scene.h"
#include "render/picture_data.h"
#include "render/rtf_text.h"
#include "render/scene_text.h"

namespace qr2fr::render {
namespace {

// Lengths beyond this are hostile input, not a report; they are cut so that
// drawing stays bounded.
constexpr double kMaxLength = 1e6;

// NaN and infinities become 0, and everything else is clamped to ±1e6. A width of 5e7, for
// example, becomes 1e6.
double Bounded(double v) {
  if (!std::isfinite(v)) return 0;
  return std::clamp(v, -kMaxLength, kMaxLength);
}

// Left and Top are added to the container's top left corner (a band or the page margin origin),
// not to the paper's.
QRectF BoundsOf(const TfrxComponent& object, QPointF origin) {
  return QRectF(origin.x() + Bounded(object.Left), origin.y() + Bounded(object.Top),
                Bounded(object.Width), Bounded(object.Height));
}

// fsDouble is drawn as a single solid line, and any value not listed also falls back to solid.
Qt::PenStyle PenStyleOf(TfrxFrameStyle style) {
  switch (style) {
    case TfrxFrameStyle::fsDash:
      return Qt::DashLine;
    case TfrxFrameStyle::fsDot:
      return Qt::DotLine;
    case TfrxFrameStyle::fsDashDot:
      return Qt::DashDotLine;
    case TfrxFrameStyle::fsDashDotDot:
      return Qt::DashDotDotLine;
    case TfrxFrameStyle::fsSolid:
    case TfrxFrameStyle::fsDouble:
      break;
  }
  return Qt::SolidLine;
}

// Values outside the enumeration are drawn as solid fills.
Qt::BrushStyle BrushOf(TfrxBrushStyle style) {
  switch (style) {
    case TfrxBrushStyle::bsSolid:
      return Qt::SolidPattern;
    case TfrxBrushStyle::bsClear:
      return Qt::NoBrush;
    case TfrxBrushStyle::bsHorizontal:
      return Qt::HorPattern;
    case TfrxBrushStyle::bsVertical:
      return Qt::VerPattern;
    case TfrxBrushStyle::bsFDiagonal:
      return Qt::FDiagPattern;
    case TfrxBrushStyle::bsBDiagonal:
      return Qt::BDiagPattern;
    case TfrxBrushStyle::bsCross:
      return Qt::CrossPattern;
    case TfrxBrushStyle::bsDiagCross:
      return Qt::DiagCrossPattern;
  }
  return Qt::SolidPattern;
}

// Only the four side flags of Typ are kept. A NaN width becomes 1, and widths are clamped to
// 0..100, so 250 becomes 100.
Frame FrameOf(const TfrxFrame& frame) {
  Frame out;
  out.sides = frame.Typ & (kLeft | kRight | kTop | kBottom);
  out.color = ToQColorOr(frame.Color, Qt::black);
  out.width = std::clamp(std::isfinite(frame.Width) ? frame.Width : 1.0, 0.0, 100.0);
  out.style = PenStyleOf(frame.Style);
  // The colour falls back to black above, but a frame whose colour names none draws no sides at
  // all.
  if (!ToQColor(frame.Color)) out.sides = 0;
  return out;
}

// The font a view or band prints with: its own, or its parent's.
const TfrxFont& EffectiveFont(const TfrxComponent& object) {
  static const TfrxFont kDefault;
  // Walks up the parents. A view or band with ParentFont set defers to its parent, a page always
  // answers with its own font, and other components are passed over; the default font is used only
  // if the chain ends without a page.
  for (const TfrxComponent* o = &object; o; o = o->Parent()) {
    if (const auto* view = dynamic_cast<const TfrxView*>(o)) {
      if (!view->ParentFont) return view->Font;
    } else if (const auto* band = dynamic_cast<const TfrxBand*>(o)) {
      if (!band->ParentFont) return band->Font;
    } else if (const auto* page = dynamic_cast<const TfrxReportPage*>(o)) {
      return page->Font;
    }
  }
  return kDefault;
}

void SetFont(SceneItem& item, const TfrxComponent& object) {
  const TfrxFont& font = EffectiveFont(object);
  item.font = ScreenFont(font.Name, font.Height, font.Style);
  item.textColor = ToQColorOr(font.Color, Qt::black);
}

// An unmatched horizontal value leaves no horizontal flag, and an unmatched vertical value gives
// top alignment.
Qt::Alignment AlignmentOf(TfrxHAlign h, TfrxVAlign v) {
  Qt::Alignment a;
  switch (h) {
    case TfrxHAlign::haLeft:
      a = Qt::AlignLeft;
      break;
    case TfrxHAlign::haRight:
      a = Qt::AlignRight;
      break;
    case TfrxHAlign::haCenter:
      a = Qt::AlignHCenter;
      break;
    case TfrxHAlign::haBlock:
      a = Qt::AlignJustify;
      break;
  }
  switch (v) {
    case TfrxVAlign::vaTop:
      return a | Qt::AlignTop;
    case TfrxVAlign::vaBottom:
      return a | Qt::AlignBottom;
    case TfrxVAlign::vaCenter:
      return a | Qt::AlignVCenter;
  }
  return a | Qt::AlignTop;
}

// Fills in the properties every view shares, then the kind-specific ones; the first dynamic_cast
// that matches decides the kind.
SceneItem ViewItem(const TfrxView& view, const QRectF& rect) {
  SceneItem item;
  item.rect = rect;
  item.source = &view;
  item.name = ScreenText(view.Name());
  item.fill = ToQColor(view.Color);
  item.brush = BrushOf(view.BrushStyle);
  item.frame = FrameOf(view.Frame);
  SetFont(item, view);

  if (const auto* memo = dynamic_cast<const TfrxCustomMemoView*>(&view)) {
    item.kind = ItemKind::Text;
    item.text = ScreenLines(memo->Memo);
    item.alignment = AlignmentOf(memo->HAlign, memo->VAlign);
    item.wordWrap = memo->WordWrap;
    item.gapX = Bounded(memo->GapX);
    item.gapY = Bounded(memo->GapY);
    // The remainder keeps its sign, so 450 becomes 90 and -450 becomes -90.
    item.rotation = memo->Rotation % 360;
  } else if (const auto* line = dynamic_cast<const TfrxLineView*>(&view)) {
    item.kind = ItemKind::Line;
    const QRectF r = item.rect;
    // The line runs from the rect's top left to its bottom right; a zero height or width makes it
    // horizontal or vertical.
    item.line = QLineF(r.topLeft(), r.bottomRight());
    item.penColor = ToQColor(view.Frame.Color);  // none: a cleared pen
    item.penWidth = item.frame.width;
    item.penStyle = item.frame.style;
    // The frame has become the pen, so the frame's sides and the fill are cleared to keep a box
    // from being drawn around the line.
    item.frame.sides = 0;
    item.fill.reset();
    (void)line;
  } else if (const auto* shape = dynamic_cast<const TfrxShapeView*>(&view)) {
    item.kind = ItemKind::Shape;
    // The cast relies on ShapeKind numbering its shapes the same way as the model's Shape.
    item.shape = static_cast<ShapeKind>(shape->Shape);
    item.curve = std::clamp(static_cast<double>(shape->Curve), 0.0, 1000.0);
    item.penColor = ToQColor(view.Frame.Color);
    item.penWidth = item.frame.width;
    item.penStyle = item.frame.style;
    // The frame colour and width draw the shape's outline through the pen, not as a rectangle.
    item.frame.sides = 0;
  } else if (const auto* picture = dynamic_cast<const TfrxPictureView*>(&view)) {
    item.kind = ItemKind::Picture;
    item.picture = DecodePictureData(picture->PictureData);
    item.stretch = picture->Stretched;
    item.keepAspect = picture->KeepAspectRatio;
    item.center = picture->Center;
    // A bound picture shows where its data comes from; dataset Orders and field Photo read
    // [Orders."Photo"]. Otherwise it shows its file link.
    if (!view.DataField.empty())
      item.text = ScreenText("[" + view.GetDataSetName() + ".\"" + view.DataField + "\"]");
    else if (!picture->FileLink.empty())
      item.text = ScreenText(picture->FileLink);
  } else if (const auto* barcode = dynamic_cast<const TfrxBarCodeView*>(&view)) {
    item.kind = ItemKind::Barcode;
    // The shown text falls back to the expression, while the bar pattern is built from Text alone,
    // with Code39 and its extended form flagged.
    item.text = ScreenText(barcode->Text.empty() ? barcode->Expression : barcode->Text);
    const bool code39 = barcode->BarType == TfrxBarType::bcCode39 ||
                        barcode->BarType == TfrxBarType::bcCode39Extended;
    item.bars = BarPattern(barcode->Text, code39);
    item.showBarText = barcode->ShowText;
    item.penColor = ToQColorOr(barcode->BarColor, Qt::black);
  } else if (const auto* rich = dynamic_cast<const TfrxRichView*>(&view)) {
    item.kind = ItemKind::RichText;
    // The rich text is reduced to plain text; its formatting is not drawn.
    item.text = QString::fromStdString(RtfToPlainText(rich->RichText));
    item.gapX = Bounded(rich->GapX);
    item.gapY = Bounded(rich->GapY);
  } else {
    // A view class the drawing does not know: its frame and its name.
    item.kind = ItemKind::Text;
    // The view's own frame is overridden by a dotted grey outline on all four sides, with the
    // class name in grey.
    item.text = KindName(view.ClassName());
    item.textColor = Qt::gray;
    item.frame.sides = kLeft | kRight | kTop | kBottom;
    item.frame.style = Qt::DotLine;
    item.frame.color = Qt::gray;
  }
  return item;
}

QString BandCaption(const TfrxBand& band) {
  // The caption reads name, colon, kind name, then in parentheses the dataset of a data band or
  // the condition of a group header, when not empty.
  QString caption = ScreenText(band.Name()) + ": " + KindName(band.ClassName());
  if (const auto* data = dynamic_cast<const TfrxDataBand*>(&band)) {
    const std::string dataset = data->GetDataSetName();
    if (!dataset.empty()) caption += " (" + ScreenText(dataset) + ")";
  } else if (const auto* group = dynamic_cast<const TfrxGroupHeader*>(&band)) {
    if (!group->Condition.empty()) caption += " (" + ScreenText(group->Condition) + ")";
  }
  return caption;
}

// Where each view of a container (a band, or the page inside its margins)
// prints, its Align minded: an aligned view takes its place from the
// container, left and right ones in turn from what is still free, and
// client-aligned ones fill what is left once the others are placed.
std::vector<QRectF> LayOut(const std::vector<const TfrxView*>& views, const QRectF& container) {
  std::vector<QRectF> rects;
  rects.reserve(views.size());
  // free narrows as left- and right-aligned views take space, in view order; its top and bottom
  // never change.
  QRectF free = container;
  for (const TfrxView* view : views) {
    QRectF r = BoundsOf(*view, container.topLeft());
    switch (view->Align) {
      case TfrxAlign::baNone:
      case TfrxAlign::baClient:
        break;
      case TfrxAlign::baLeft:
        r.moveLeft(free.left());
        // The min keeps free from getting a negative width. In a container 0..500, a left view 100
        // wide leaves 100..500, and a right view 80 wide goes to 420..500 and leaves 100..420.
        free.setLeft(std::min(free.right(), r.right()));
        break;
      case TfrxAlign::baRight:
        r.moveRight(free.right());
        free.setRight(std::max(free.left(), r.left()));
        break;
      case TfrxAlign::baCenter:
        // Only the horizontal position is centred; the view keeps its own Top.
        r.moveLeft(container.left() + (container.width() - r.width()) / 2);
        break;
      case TfrxAlign::baWidth:
        r.setLeft(container.left());
        r.setWidth(container.width());
        break;
      case TfrxAlign::baBottom:
        // Only the vertical position moves, and the space stays free for others.
        r.moveBottom(container.bottom());
        break;
    }
    rects.push_back(r);
  }
  // Client views are placed after all the others, so where they appear in the list does not
  // matter; several of them all get the same rect.
  for (std::size_t i = 0; i < views.size(); ++i)
    if (views[i]->Align == TfrxAlign::baClient) rects[i] = free;
  return rects;
}

// Only direct children that are views are kept, in object order.
std::vector<const TfrxView*> ViewsOf(const TfrxComponent& container) {
  std::vector<const TfrxView*> views;
  for (const TfrxComponent* object : container.Objects())
    if (const auto* view = dynamic_cast<const TfrxView*>(object)) views.push_back(view);
  return views;
}

// The extent only grows, so objects beyond the paper enlarge what is drawn, capped at kMaxLength.
// Negative positions never shrink it.
void Grow(PageScene& scene, const QRectF& rect) {
  scene.extent = scene.extent.expandedTo(
      QSizeF(std::min(rect.right(), kMaxLength), std::min(rect.bottom(), kMaxLength)));
}

}  // namespace

PageScene BuildScene(const TfrxReportPage& page) {
  PageScene scene;
  scene.title = ScreenText(page.Name());
  // Paper lengths are in millimetres, and the paper is at least one pixel each way.
  scene.paper = QSizeF(MmToPixels(Bounded(page.PaperWidth)), MmToPixels(Bounded(page.PaperHeight)))
                    .expandedTo(QSizeF(1, 1));
  const QPointF origin(MmToPixels(Bounded(page.LeftMargin)), MmToPixels(Bounded(page.TopMargin)));
  scene.printable =
      QRectF(origin, QPointF(scene.paper.width() - MmToPixels(Bounded(page.RightMargin)),
                             scene.paper.height() - MmToPixels(Bounded(page.BottomMargin))));
  scene.extent = scene.paper;
  scene.frame = FrameOf(page.Frame);

  // Views lying on the page itself are placed inside the margins.
  const std::vector<QRectF> pageRects = LayOut(ViewsOf(page), scene.printable);
  std::size_t pageView = 0;
  for (const TfrxComponent* child : page.Objects()) {
    if (const auto* band = dynamic_cast<const TfrxBand*>(child)) {
      SceneItem item;
      item.kind = ItemKind::Band;
      // Bands use their own Top and Left from the margin origin; Align does not move them.
      item.rect = BoundsOf(*band, origin);
      item.source = band;
      item.name = ScreenText(band->Name());
      item.caption = BandCaption(*band);
      item.fill.reset();
      SetFont(item, *band);
      Grow(scene, item.rect);
      const QRectF bandRect = item.rect;
      // The band's item comes before the items of its views.
      scene.items.push_back(std::move(item));
      const std::vector<const TfrxView*> views = ViewsOf(*band);
      const std::vector<QRectF> rects = LayOut(views, bandRect);
      for (std::size_t i = 0; i < views.size(); ++i) {
        scene.items.push_back(ViewItem(*views[i], rects[i]));
        Grow(scene, rects[i]);
      }
    } else if (const auto* view = dynamic_cast<const TfrxView*>(child)) {
      const QRectF rect = pageRects[pageView++];
      scene.items.push_back(ViewItem(*view, rect));
      Grow(scene, rect);
    }
  }
  return scene;
}

std::vector<PageScene> BuildScenes(const TfrxReport& report) {
  std::vector<PageScene> scenes;
  // Gives one scene per page, in the report's page order.
  for (const TfrxReportPage* page : report.Pages()) scenes.push_back(BuildScene(*page));
  return scenes;
}

}  // namespace qr2fr::render
