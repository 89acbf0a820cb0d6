#include "qrmodel/geometry.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace qr2fr::qr {
namespace {
int& PixelsPerInch() {
  static int value = 96;
  return value;
}
}  // namespace

int ScreenPixelsPerInch() {
  return PixelsPerInch();
}

void SetScreenPixelsPerInch(int pixelsPerInch) {
  if (pixelsPerInch <= 0) throw std::invalid_argument("pixels per inch must be positive");
  PixelsPerInch() = pixelsPerInch;
}

int TenthMmToPixels(double tenthMm, int zoom) {
  const double px = std::round(tenthMm * ScreenPixelsPerInch() / 254.0 * zoom / 100.0);
  // Hostile streams can hold huge or non-finite values; clamp instead of
  // converting out of range.
  if (!std::isfinite(px)) return 0;
  constexpr double kLimit = std::numeric_limits<int>::max() / 2;
  if (px > kLimit) return static_cast<int>(kLimit);
  if (px < -kLimit) return static_cast<int>(-kLimit);
  return static_cast<int>(px);
}

}  // namespace qr2fr::qr
