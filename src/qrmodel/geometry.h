// Screen geometry of the loaded model: stored sizes are tenths of a
// millimetre, controls are placed in screen pixels at the report's zoom.
#pragma once

namespace qr2fr::qr {

// Process-wide screen resolution used when loading (default 96).
int ScreenPixelsPerInch();
void SetScreenPixelsPerInch(int pixelsPerInch);

// value × ScreenPixelsPerInch ÷ 254 × zoom ÷ 100, rounded.
int TenthMmToPixels(double tenthMm, int zoom);

}  // namespace qr2fr::qr
