// Pages drawn into PNG, SVG or PDF documents, alone or side by side.
#pragma once

#include <QImage>
#include <QString>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/page_scene.h"
#include "render/scene_painter.h"

namespace qr2fr::render {

class ERenderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class OutputFormat { Png, Svg, Pdf };

// From the file name's extension (ignoring case); throws ERenderError for
// anything else.
OutputFormat OutputFormatFor(const std::string& path);

// One picture: its pages side by side, each under its heading (empty: none).
struct Sheet {
  struct Column {
    QString heading;
    std::optional<PageScene> page;  // none: the column shows that nothing is there
  };
  std::vector<Column> columns;
};

// The sheet's size in device pixels at that resolution.
QSize SheetPixelSize(const Sheet& sheet, double dotsPerInch);
// The page's size in device pixels at that resolution; throws ERenderError
// when the picture would be unreasonably large.
QSize PagePixelSize(const PageScene& page, double dotsPerInch);
// Draws a single page at its own size; throws ERenderError when the picture
// would be unreasonably large.
QImage RenderPage(const PageScene& page, double dotsPerInch, const PaintOptions& options = {});
QImage RenderSheet(const Sheet& sheet, double dotsPerInch, const PaintOptions& options = {});

// The whole document in the format: PNG and SVG put the sheets one below
// the other, PDF gives each sheet a page of its own.
std::string RenderDocument(const std::vector<Sheet>& sheets, OutputFormat format,
                           double dotsPerInch, const PaintOptions& options = {});

}  // namespace qr2fr::render
