// The visual base shared by the report, its bands and its printable objects:
// pixel bounds, font, colour, and the stored size in tenths of a millimetre.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/application.h"
#include "base/rtti.h"
#include "qrmodel/qr_graphics.h"

namespace qr2fr::qr {

// A band's or printable object's stored size (Size.Values): tenths of a
// millimetre at zoom 100. Bands store (Height, Width); printables store
// (Height, Left, Top, Width).
class TQRSize final : public TPersistent {
  QR2FR_CLASS()
 public:
  explicit TQRSize(bool withPosition) : withPosition_(withPosition) {}

  double Height = 0;
  double Left = 0;
  double Top = 0;
  double Width = 0;
  // Whether the stream gave values (inherited forms may leave them out).
  bool HasValues = false;

  bool WithPosition() const { return withPosition_; }
  // Two stored values are then a band's (Height, Width): a placeholder for an
  // unknown class cannot tell from its class which layout it has.
  void AcceptBandLayout() { acceptBandLayout_ = true; }
  // The stored values had a band's layout although the object has a position.
  bool BandLayout() const { return bandLayout_; }
  // Assigns the stored list in its order; extra values are ignored.
  void SetValues(const std::vector<double>& values);
  std::vector<double> Values() const;

 private:
  bool withPosition_;
  bool acceptBandLayout_ = false;
  bool bandLayout_ = false;
};

class TCustomPanel : public TControl {
  QR2FR_CLASS()
 public:
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int Tag = 0;
  bool Enabled = true;
  std::string Hint;

  // Published only by the classes that have them.
  std::int64_t Color = clWhite;
  TFont Font;
  bool ParentFont = true;

  // Set on designer classes after a load; the loading designer.
  ComponentRef<TComponent> Designer;
};

}  // namespace qr2fr::qr
