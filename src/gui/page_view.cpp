/*
 * Shows one report page's scene, built by render::BuildScene, at a zoom with a margin around the
 * paper, and lets the operator select, move and resize its objects with the mouse. Each change of
 * page, zoom or object rebuilds the scene through Refresh, which also resizes the widget to fit
 * and drops a selection whose object has left the scene. Hit tests map widget points back to scene
 * coordinates and prefer the topmost item that is not a band over the band beneath it. Drags write
 * straight into the selected component's Left, Top, Width and Height, then emit ObjectChanged.
 */
#include "gui/page_view.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "frmodel/fr_components.h"
#include "render/scene_painter.h"

namespace qr2fr {
namespace {

constexpr double kMargin = 16;  // widget pixels around the paper
constexpr double kHandle = 7;   // size of the resize handle
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 8.0;
constexpr double kMinSize = 1.0;  // objects do not shrink below a pixel
const QColor kSelection(0x1E, 0x6F, 0xD9);

// Lines may be zero pixels wide; they stay easy to hit.
QRectF Hittable(const QRectF& r) {
  // Widens only a zero extent, by 3 on each side, so a horizontal line at y 10 is hit anywhere
  // from 7 to 13.
  return r.normalized().adjusted(r.width() == 0 ? -3 : 0, r.height() == 0 ? -3 : 0,
                                 r.width() == 0 ? 3 : 0, r.height() == 0 ? 3 : 0);
}

}  // namespace

PageView::PageView(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
  setPalette(p);
  Refresh();
}

void PageView::SetPage(TfrxReportPage* page) {
  page_ = page;
  selected_ = nullptr;
  Refresh();
}

void PageView::Refresh() {
  if (page_) {
    scene_ = render::BuildScene(*page_);
  } else {
    // With no page, an empty page's scene still gives sizeHint and paintEvent something to work
    // from.
    static const TfrxReportPage kEmptyPage;
    scene_ = render::BuildScene(kEmptyPage);
  }
  // The rebuilt scene may no longer hold the selected object; painting its outline would then find
  // no item.
  if (selected_ && !ItemOf(*selected_)) selected_ = nullptr;
  resize(sizeHint());
  updateGeometry();
  update();
}

void PageView::SetZoom(double zoom) {
  zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
  Refresh();
}

QSize PageView::sizeHint() const {
  // For example, an extent 600 wide at zoom 1.5 gives 900 plus 32 margin, 932 pixels.
  return QSize(static_cast<int>(std::ceil(scene_.extent.width() * zoom_ + 2 * kMargin)),
               static_cast<int>(std::ceil(scene_.extent.height() * zoom_ + 2 * kMargin)));
}

const render::SceneItem* PageView::ItemOf(const TfrxComponent& object) const {
  for (const render::SceneItem& item : scene_.items)
    if (item.source == &object) return &item;
  return nullptr;
}

QRectF PageView::WidgetRect(const TfrxComponent& object) const {
  const render::SceneItem* item = ItemOf(object);
  if (!item) return {};
  const QRectF r = item->rect;
  return QRectF(kMargin + r.left() * zoom_, kMargin + r.top() * zoom_, r.width() * zoom_,
                r.height() * zoom_);
}

QRectF PageView::HandleRect(const QRectF& objectRect) const {
  const QRectF r = objectRect.normalized();
  return QRectF(r.right() - kHandle / 2, r.bottom() - kHandle / 2, kHandle, kHandle);
}

TfrxComponent* PageView::ObjectAt(QPointF widgetPoint) const {
  // The inverse of WidgetRect: widget x 166 at zoom 1.5 gives (166 - 16) / 1.5 = 100 in the scene.
  const QPointF scenePoint((widgetPoint.x() - kMargin) / zoom_,
                           (widgetPoint.y() - kMargin) / zoom_);
  // Views are drawn over their band; the last drawn is on top.
  const render::SceneItem* bandHit = nullptr;
  for (auto it = scene_.items.rbegin(); it != scene_.items.rend(); ++it) {
    if (!Hittable(it->rect).contains(scenePoint)) continue;
    if (it->kind != render::ItemKind::Band)
      return const_cast<TfrxComponent*>(static_cast<const TfrxComponent*>(it->source));
    // Only the topmost band under the point is kept, and it is returned only when no other item is
    // hit.
    if (!bandHit) bandHit = &*it;
  }
  return bandHit ? const_cast<TfrxComponent*>(static_cast<const TfrxComponent*>(bandHit->source))
                 : nullptr;
}

void PageView::Select(TfrxComponent* object) {
  // Selecting the same object again emits no second SelectionChanged.
  if (object == selected_) return;
  selected_ = object && ItemOf(*object) ? object : nullptr;
  update();
  emit SelectionChanged(selected_);
}

void PageView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.translate(kMargin, kMargin);
  p.scale(zoom_, zoom_);
  render::PaintScene(p, scene_);
  // The selection outline and handle are drawn in widget pixels, so they keep one size at any
  // zoom.
  p.resetTransform();
  if (!selected_) return;
  const QRectF r = WidgetRect(*selected_);
  p.setPen(QPen(kSelection, 1, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(r.normalized());
  p.fillRect(HandleRect(r), kSelection);
}

void PageView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPointF at = event->position();
  // The handle is tested before the hit test, so a press on it resizes even where another object
  // lies beneath.
  if (selected_ && HandleRect(WidgetRect(*selected_)).contains(at)) {
    drag_ = Drag::Resize;
  } else {
    Select(ObjectAt(at));
    drag_ = selected_ ? Drag::Move : Drag::None;
  }
  if (selected_) {
    dragStart_ = at;
    // Each drag step adds its offset to these bounds from the press, not to the last position, so
    // rounding never accumulates.
    startBounds_ = QRectF(selected_->Left, selected_->Top, selected_->Width, selected_->Height);
  }
}

void PageView::mouseMoveEvent(QMouseEvent* event) {
  const QPointF at = event->position();
  if (drag_ == Drag::None || !selected_) {
    const bool onHandle = selected_ && HandleRect(WidgetRect(*selected_)).contains(at);
    setCursor(onHandle ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
    return;
  }
  // Whole pixels of the page, as a designer's grid of one pixel gives.
  const double dx = std::round((at.x() - dragStart_.x()) / zoom_);
  const double dy = std::round((at.y() - dragStart_.y()) / zoom_);
  const bool band = dynamic_cast<TfrxBand*>(selected_) != nullptr;
  const QRectF before(selected_->Left, selected_->Top, selected_->Width, selected_->Height);
  if (drag_ == Drag::Resize) {
    // A band's width is its page's; only its height changes.
    if (!band) selected_->Width = std::max(kMinSize, startBounds_.width() + dx);
    selected_->Height = std::max(kMinSize, startBounds_.height() + dy);
  } else {
    if (!band) selected_->Left = startBounds_.left() + dx;
    // A band stops at the page's top; other objects may go far above it.
    selected_->Top = std::max(band ? 0.0 : -1e6, startBounds_.top() + dy);
  }
  // Motion under one page pixel changes nothing, so the scene is not rebuilt and no signal is
  // sent.
  if (QRectF(selected_->Left, selected_->Top, selected_->Width, selected_->Height) == before)
    return;
  Refresh();
  emit ObjectChanged(selected_);
}

void PageView::mouseReleaseEvent(QMouseEvent*) {
  // The selection stays after release; only the drag ends.
  drag_ = Drag::None;
}

}  // namespace qr2fr
