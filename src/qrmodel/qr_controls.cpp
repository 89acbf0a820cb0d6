/*
 * Stores a Size.Values list into named slots in whichever layout the object uses, and registers
 * metadata for TQRSize and TCustomPanel. SetValues records which layout it used, and Values gives
 * the list back in that same layout.
 */
#include "qrmodel/qr_controls.h"

namespace qr2fr::qr {

void TQRSize::SetValues(const std::vector<double>& values) {
  double* const slots4[] = {&Height, &Left, &Top, &Width};
  double* const slots2[] = {&Height, &Width};
  // A printable that accepted the band layout and receives [50, 200] gets Height 50 and Width 200,
  // with Left and Top left alone. Without AcceptBandLayout, the same list fills Height and Left.
  bandLayout_ = withPosition_ && acceptBandLayout_ && values.size() == 2;
  const bool fourSlots = withPosition_ && !bandLayout_;
  const std::size_t count = fourSlots ? 4 : 2;
  for (std::size_t i = 0; i < values.size() && i < count; ++i)
    *(fourSlots ? slots4[i] : slots2[i]) = values[i];
  // A short list still counts as given; slots it did not reach keep their old values.
  HasValues = !values.empty();
}

std::vector<double> TQRSize::Values() const {
  // The layout follows the one recorded by the last SetValues.
  if (withPosition_ && !bandLayout_) return {Height, Left, Top, Width};
  return {Height, Width};
}

const ClassInfo& TQRSize::StaticClass() {
  static const ClassInfo info = PersistentClass(
      "TQRSize",
      {FloatProp<TQRSize>("Height", &TQRSize::Height), FloatProp<TQRSize>("Left", &TQRSize::Left),
       FloatProp<TQRSize>("Top", &TQRSize::Top), FloatProp<TQRSize>("Width", &TQRSize::Width)});
  return info;
}

const ClassInfo& TCustomPanel::StaticClass() {
  // The creator is left empty, so this class cannot be created by name.
  static const ClassInfo info =
      ClassInfo{"TCustomPanel",
                &TControl::StaticClass(),
                {IntProp<TCustomPanel>("Left", &TCustomPanel::Left),
                 IntProp<TCustomPanel>("Top", &TCustomPanel::Top),
                 IntProp<TCustomPanel>("Width", &TCustomPanel::Width),
                 IntProp<TCustomPanel>("Height", &TCustomPanel::Height),
                 IntProp<TCustomPanel>("Tag", &TCustomPanel::Tag, 0),
                 BoolProp<TCustomPanel>("Enabled", &TCustomPanel::Enabled, true),
                 StringProp<TCustomPanel>("Hint", &TCustomPanel::Hint)},
                {}};
  return info;
}

}  // namespace qr2fr::qr
