// Draws a page scene with Qt's painter, on any paint device.
#pragma once

#include <QPainter>

#include "render/page_scene.h"

namespace qr2fr::render {

struct PaintOptions {
  bool bandCaptions = true;  // each band's name and kind in its corner
  bool guides = true;        // band outlines and the margins, as a designer shows them
};

// The painter's unit must be one scene pixel (see ScaleToResolution). Every
// object is drawn inside its own rectangle (lines along theirs).
void PaintScene(QPainter& painter, const PageScene& scene, const PaintOptions& options = {});

// Scales the painter so that one unit is one scene pixel on a device of the
// given resolution (dots per inch).
void ScaleToResolution(QPainter& painter, double dotsPerInch);

}  // namespace qr2fr::render
