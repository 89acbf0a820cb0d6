/*
 * Keeps a font's point Size and pixel Height in step, and describes the stream properties of
 * fonts, pens, brushes, pictures and frames. Each class's table is built once in a function-local
 * static. The two font-size properties go through TFont's setters rather than writing the fields,
 * so loading either one updates both.
 */
#include "qrmodel/qr_graphics.h"

#include <cmath>
#include <cstdlib>

namespace qr2fr::qr {

// Height is the negated pixel count at 96 pixels per inch: 10 points gives 10 × 96 / 72 = 13.33,
// rounded to 13 and stored as -13.
void TFont::SetSize(int points) {
  Size = points;
  Height = -static_cast<int>(std::lround(points * kFontPixelsPerInch / 72.0));
}

// Size ignores the sign: -13 and 13 both give 13 × 72 / 96 = 9.75, rounded to 10. Each setter
// overwrites the other field, so when a stream holds both Height and Size, whichever is applied
// last decides both.
void TFont::SetHeight(int height) {
  Height = height;
  Size = static_cast<int>(std::lround(std::abs(height) * 72.0 / kFontPixelsPerInch));
}

namespace {

// Starts from the plain integer property, keeping its getter, and replaces only the setter. Values
// outside -32768..32767 throw std::out_of_range before the font is touched, and a value holding no
// int64 makes std::get throw std::bad_variant_access.
PropInfo FontIntProp(std::string name, void (TFont::*setter)(int), int TFont::*member) {
  PropInfo p = IntProp<TFont>(std::move(name), member);
  p.set = [setter](TPersistent& o, const PropValue& v) {
    const std::int64_t value = std::get<std::int64_t>(v);
    if (value < -32768 || value > 32767) throw std::out_of_range("Invalid property value");
    (static_cast<TFont&>(o).*setter)(static_cast<int>(value));
  };
  return p;
}

}  // namespace

const ClassInfo& TFont::StaticClass() {
  // Charset and Color pass std::nullopt where TPen, TBrush and TQRFrame pass a colour default;
  // both carry an ident map so named values can be used.
  static const ClassInfo info = PersistentClass(
      "TFont", {IntProp<TFont>("Charset", &TFont::Charset, std::nullopt, &CharsetIdents()),
                IntProp<TFont>("Color", &TFont::Color, std::nullopt, &ColorIdents()),
                FontIntProp("Height", &TFont::SetHeight, &TFont::Height),
                StringProp<TFont>("Name", &TFont::Name),
                EnumProp<TFont>("Pitch", &TFont::Pitch, FontPitchInfo(),
                                std::optional(TFontPitch::fpDefault)),
                FontIntProp("Size", &TFont::SetSize, &TFont::Size),
                SetProp<TFont>("Style", &TFont::Style, FontStyleInfo(), 0)});
  return info;
}

const ClassInfo& TPen::StaticClass() {
  static const ClassInfo info = PersistentClass(
      "TPen",
      {IntProp<TPen>("Color", &TPen::Color, clBlack, &ColorIdents()),
       EnumProp<TPen>("Mode", &TPen::Mode, PenModeInfo(), std::optional(TPenMode::pmCopy)),
       EnumProp<TPen>("Style", &TPen::Style, PenStyleInfo(), std::optional(TPenStyle::psSolid)),
       IntProp<TPen>("Width", &TPen::Width, 1)});
  return info;
}

const ClassInfo& TBrush::StaticClass() {
  static const ClassInfo info =
      PersistentClass("TBrush", {IntProp<TBrush>("Color", &TBrush::Color, clWhite, &ColorIdents()),
                                 EnumProp<TBrush>("Style", &TBrush::Style, BrushStyleInfo(),
                                                  std::optional(TBrushStyle::bsSolid))});
  return info;
}

const ClassInfo& TPicture::StaticClass() {
  // Its one value, Data, is binary: the property loader sets it directly.
  static const ClassInfo info = PersistentClass("TPicture", {});
  return info;
}

const ClassInfo& TQRFrame::StaticClass() {
  static const ClassInfo info = PersistentClass(
      "TQRFrame", {IntProp<TQRFrame>("Color", &TQRFrame::Color, clBlack, &ColorIdents()),
                   BoolProp<TQRFrame>("DrawBottom", &TQRFrame::DrawBottom, false),
                   BoolProp<TQRFrame>("DrawLeft", &TQRFrame::DrawLeft, false),
                   BoolProp<TQRFrame>("DrawRight", &TQRFrame::DrawRight, false),
                   BoolProp<TQRFrame>("DrawTop", &TQRFrame::DrawTop, false),
                   EnumProp<TQRFrame>("Style", &TQRFrame::Style, PenStyleInfo(),
                                      std::optional(TPenStyle::psSolid)),
                   IntProp<TQRFrame>("Width", &TQRFrame::Width, 1)});
  return info;
}

}  // namespace qr2fr::qr
