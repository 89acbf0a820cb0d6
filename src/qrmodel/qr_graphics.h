// Fonts, pens, brushes and frames: owned sub-objects of reports, bands and
// printable objects, written in streams with a dotted prefix (Font.Name).
#pragma once

#include <cstdint>
#include <string>

#include "base/component.h"
#include "base/rtti.h"
#include "qrmodel/qr_enums.h"

namespace qr2fr::qr {

// Pixels per inch that relates a font's Height to its point Size.
inline constexpr int kFontPixelsPerInch = 96;

class TFont final : public TPersistent {
  QR2FR_CLASS()
 public:
  std::string Name = "Arial";
  int Size = 10;
  int Height = -13;  // pixels at 96 ppi, negative: character height without leading
  std::int64_t Color = clBlack;
  std::int64_t Style = 0;  // kFsBold | kFsItalic | ...
  std::int64_t Charset = kDefaultCharset;
  TFontPitch Pitch = TFontPitch::fpDefault;

  // Keep Size and Height consistent.
  void SetSize(int points);
  void SetHeight(int height);
};

class TPen final : public TPersistent {
  QR2FR_CLASS()
 public:
  std::int64_t Color = clBlack;
  TPenStyle Style = TPenStyle::psSolid;
  int Width = 1;
  TPenMode Mode = TPenMode::pmCopy;
};

class TBrush final : public TPersistent {
  QR2FR_CLASS()
 public:
  std::int64_t Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;
};

// A picture as stored (Picture.Data): the graphic's class name as a short
// string, then the graphic in its own stream form (for bitmaps and JPEG
// images a 32-bit length and the file's bytes). Kept whole, so that any
// graphic, known here or not, can be written again as it came.
class TPicture final : public TPersistent {
  QR2FR_CLASS()
 public:
  std::string Data;

  bool Empty() const { return Data.empty(); }
};

class TQRFrame final : public TPersistent {
  QR2FR_CLASS()
 public:
  bool DrawTop = false;
  bool DrawBottom = false;
  bool DrawLeft = false;
  bool DrawRight = false;
  std::int64_t Color = clBlack;
  TPenStyle Style = TPenStyle::psSolid;
  int Width = 1;

  bool AnySide() const { return DrawTop || DrawBottom || DrawLeft || DrawRight; }
};

}  // namespace qr2fr::qr
