// Property declarations that several classes of the input model publish.
#pragma once

#include "qrmodel/qr_controls.h"
#include "qrmodel/qr_enums.h"

namespace qr2fr::qr {

// Each caller passes its own default, so the report can declare clWhite while other classes
// declare theirs; the value is bound to the shared TCustomPanel member and read or written with
// the ColorIdents() identifier table.
inline PropInfo ColorProp(std::int64_t def) {
  return IntProp<TCustomPanel>("Color", &TCustomPanel::Color, def, &ColorIdents());
}
inline PropInfo FontProp() {
  return ObjectProp<TCustomPanel>("Font", &TCustomPanel::Font, TFont::StaticClass());
}
// Defaults to true, so a stored object that omits ParentFont takes its parent's font.
inline PropInfo ParentFontProp() {
  return BoolProp<TCustomPanel>("ParentFont", &TCustomPanel::ParentFont, true);
}

// Unlike Color and Font, Frame and Size are templated on the class, so each class binds the
// property to its own member.
template <class C>
PropInfo FrameProp(TQRFrame C::*member) {
  return ObjectProp<C>("Frame", member, TQRFrame::StaticClass());
}
template <class C>
PropInfo SizeProp(TQRSize C::*member) {
  return ObjectProp<C>("Size", member, TQRSize::StaticClass());
}

}  // namespace qr2fr::qr
