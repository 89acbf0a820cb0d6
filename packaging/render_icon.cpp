// qr2fr-render-icon SVG OUTDIR SIZE...: draws the program's icon at each size
// into OUTDIR/SIZExSIZE/apps/<name of SVG>.png, the icon theme's layout.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// Needs the SVG, the output folder and at least one size. A usage error or a bad size exits with
// 2; an unreadable SVG or an unwritable PNG exits with 1.
int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: qr2fr-render-icon SVG OUTDIR SIZE...\n");
    return 2;
  }
  // Qt's painting classes need a QGuiApplication to exist before they are used.
  QGuiApplication app(argc, argv);
  QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
  if (!svg.isValid()) {
    std::fprintf(stderr, "qr2fr-render-icon: %s is no readable SVG picture\n", argv[1]);
    return 1;
  }
  const std::filesystem::path source(argv[1]);
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    // atoi gives 0 for text that is no number, so such text is refused along with negative sizes
    // and anything over 1024. Sizes listed before it have already been written.
    if (size <= 0 || size > 1024) {
      std::fprintf(stderr, "qr2fr-render-icon: %s is no icon size\n", argv[i]);
      return 2;
    }
    const std::string square = std::to_string(size) + "x" + std::to_string(size);
    const auto folder = std::filesystem::path(argv[2]) / square / "apps";
    std::filesystem::create_directories(folder);
    // A premultiplied ARGB image filled transparent keeps the picture's background see-through in
    // the PNG.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // With no target rectangle, render scales the picture to the painter's whole image, whatever
    // size it is.
    svg.render(&painter);
    painter.end();
    // stem drops the folder and the extension of the SVG path, so art/icon.svg at size 48 gives
    // OUTDIR/48x48/apps/icon.png.
    const auto file = folder / source.stem().concat(".png");
    if (!image.save(QString::fromStdString(file.string()), "PNG")) {
      std::fprintf(stderr, "qr2fr-render-icon: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
