// A stored report beside its conversion: the pages to draw side by side and
// how much they differ.
#pragma once

#include <QImage>
#include <QString>

#include <optional>
#include <string_view>
#include <vector>

#include "render/difference.h"
#include "render/page_scene.h"
#include "render/scene_painter.h"

namespace qr2fr::render {

// One page of each side; a side that has no such page has none.
struct PagePair {
  std::optional<PageScene> before;  // the stored report as loaded
  std::optional<PageScene> after;   // the converted document's page
};

// The stored report as it loads now (after its conversion made the datasets
// it names) and the converted document, paired page by page. Throws
// std::runtime_error saying why either cannot be read. Loading says nothing
// through the message sink: the conversion has said it already.
std::vector<PagePair> ComparisonPages(std::string_view stored, std::string_view document);

// Both sides of a pair drawn at one resolution (a missing side: null image).
struct DrawnPair {
  QImage before;
  QImage after;
};
// Throws ERenderError when a page is too large to draw at that resolution.
DrawnPair DrawPair(const PagePair& pair, double dotsPerInch, const PaintOptions& options = {});

// The two drawings side by side under their headings, on the grey that
// surrounds a sheet, spaced as RenderSheet spaces columns at that resolution;
// a missing side shows an empty outline.
QImage SideBySide(const DrawnPair& pair, const QString& beforeHeading, const QString& afterHeading,
                  double dotsPerInch);

}  // namespace qr2fr::render
