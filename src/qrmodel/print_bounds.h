// Where a band or printable object prints: pixels at 96 per inch on paper,
// taken from its stored size in tenths of a millimetre, whatever zoom and
// screen resolution the report was loaded at (the loaded pixels serve the
// designer's view of the report, at its zoom).
#pragma once

namespace qr2fr::qr {

class TCustomPanel;

// Pixels per inch of the printed page, the output's unit.
inline constexpr double kPrintPixelsPerInch = 96;

struct PrintBounds {
  double Left = 0;
  double Top = 0;
  double Width = 0;
  double Height = 0;
};

// Stored sizes count where they give a length; otherwise, and for what is
// never stored (a band's place), the loaded pixels are taken back to the
// page at zoom 100. zoom is the report's Zoom in percent.
PrintBounds PrintBoundsOf(const TCustomPanel& object, int zoom);

}  // namespace qr2fr::qr
