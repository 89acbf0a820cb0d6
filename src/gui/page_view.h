// The designer's drawing surface: one report page drawn by the renderer, with
// zoom, selection, and moving and resizing objects with the mouse.
#pragma once

#include <QWidget>

#include <optional>

#include "render/page_scene.h"

namespace qr2fr {

class TfrxComponent;
class TfrxReportPage;

class PageView : public QWidget {
  Q_OBJECT

 public:
  explicit PageView(QWidget* parent = nullptr);

  // The page to draw; nullptr draws an empty default page.
  void SetPage(TfrxReportPage* page);
  TfrxReportPage* Page() const { return page_; }
  // Builds the drawing again after the model changed.
  void Refresh();

  void SetZoom(double zoom);
  double Zoom() const { return zoom_; }

  void Select(TfrxComponent* object);
  TfrxComponent* Selected() const { return selected_; }
  // The object drawn topmost at a point of the widget, if any.
  TfrxComponent* ObjectAt(QPointF widgetPoint) const;
  // Where an object lies on the widget.
  QRectF WidgetRect(const TfrxComponent& object) const;

  QSize sizeHint() const override;

 signals:
  void SelectionChanged(qr2fr::TfrxComponent* object);
  // An object was moved or resized with the mouse.
  void ObjectChanged(qr2fr::TfrxComponent* object);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  enum class Drag { None, Move, Resize };
  const render::SceneItem* ItemOf(const TfrxComponent& object) const;
  QRectF HandleRect(const QRectF& objectRect) const;

  TfrxReportPage* page_ = nullptr;
  render::PageScene scene_;
  double zoom_ = 1.0;
  TfrxComponent* selected_ = nullptr;

  Drag drag_ = Drag::None;
  QPointF dragStart_;
  QRectF startBounds_;  // the object's Left, Top, Width, Height when the drag began
};

}  // namespace qr2fr
