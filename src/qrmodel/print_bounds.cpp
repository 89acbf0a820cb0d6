#include "qrmodel/print_bounds.h"

#include <cmath>

#include "base/rtti.h"
#include "qrmodel/geometry.h"
#include "qrmodel/qr_bands.h"
#include "qrmodel/qr_printables.h"

namespace qr2fr::qr {
namespace {

// Rounded to whole pixels, as the loader rounds: at zoom 100 on a screen of
// 96 pixels per inch the printed place is the loaded one.
double StoredToPrint(double tenthMm) {
  const double px = std::round(tenthMm * kPrintPixelsPerInch / 254.0);
  return std::isfinite(px) ? px : 0;
}

}  // namespace

PrintBounds PrintBoundsOf(const TCustomPanel& object, int zoom) {
  const double toPrint =
      kPrintPixelsPerInch / ScreenPixelsPerInch() * 100.0 / (zoom > 0 ? zoom : 100);
  PrintBounds b{object.Left * toPrint, object.Top * toPrint, object.Width * toPrint,
                object.Height * toPrint};
  if (const auto* band = MetaCast<TQRCustomBand>(&object)) {
    if (band->Size.HasValues) {
      b.Height = StoredToPrint(band->Size.Height);
      b.Width = StoredToPrint(band->Size.Width);
    }
  } else if (const auto* printable = MetaCast<TQRPrintable>(&object)) {
    const TQRSize& size = printable->Size;
    if (!size.HasValues) return b;
    // A length the stored value gives as nothing keeps the loaded pixels, as
    // the loader does.
    auto take = [](double stored, double& target) {
      if (const double px = StoredToPrint(stored); px != 0) target = px;
    };
    take(size.Height, b.Height);
    take(size.Left, b.Left);
    take(size.Top, b.Top);
    take(size.Width, b.Width);
  }
  return b;
}

}  // namespace qr2fr::qr
