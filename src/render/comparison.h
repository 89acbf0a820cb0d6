// A stored report beside its conversion: the pages to draw side by side and
// how much they differ.
#pragma once

#include <QImage>
#include <QRect>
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

// Both pages of a pair drawn side by side on one picture, each under its
// heading, on the grey that surrounds a sheet.
struct ComparisonSheet {
  QImage sheet;
  QRect before;  // where each page lies on the sheet; empty: no page
  QRect after;

  // The two pages compared where they lie, without copying them.
  InkCounts Ink() const;
};

struct ComparisonLayout {
  double dotsPerInch = 96;
  PaintOptions paint;
  // Leaves out the paper below the lowest object of both pages (all but a
  // strip of it, ended by a dashed line): a report's bands rarely fill the
  // page, and blank paper costs as much to keep as anything else.
  bool cropBlankPaper = false;
};

// Spaced as RenderSheet spaces its columns; a missing side shows an empty
// outline of the other's size. Throws ERenderError when a page is too large
// to draw at that resolution.
ComparisonSheet DrawComparison(const PagePair& pair, const QString& beforeHeading,
                               const QString& afterHeading, const ComparisonLayout& layout = {});

// How much the pages differ, all pairs added up: each pair drawn as printed
// at the scale the difference is measured at (96 dots per inch).
InkCounts ComparePages(const std::vector<PagePair>& pairs);

}  // namespace qr2fr::render
