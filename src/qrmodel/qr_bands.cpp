/*
 * Builds the class metadata for each band class, which the loader uses to set stored properties by
 * name. Each StaticClass builds its ClassInfo once in a function-local static and names its parent
 * class's info. The band type needs special handling: its setter is wrapped so that a band whose
 * constructor already chose its type ignores the stored value. Designer descendants add a
 * BlockDelete flag and expression strings on top of their base classes.
 */
#include "qrmodel/qr_bands.h"

#include "qrmodel/qr_props.h"

namespace qr2fr::qr {

TQRCustomBand::TQRCustomBand() {
  // The field starts at the same white that the Color property is registered with.
  Color = clWhite;
}

namespace {

// A stored band type counts only where the class does not fix it.
PropInfo BandTypeProp() {
  // The plain setter is captured by value and wrapped. The check runs at set time on the actual
  // object, so a TQRChildBand keeps rbChild whatever the stream says, while a TQRBand takes the
  // stored type.
  PropInfo p = EnumProp<TQRCustomBand>("BandType", &TQRCustomBand::BandType, BandTypeInfo());
  auto plain = p.set;
  p.set = [plain](TPersistent& o, const PropValue& v) {
    if (!static_cast<TQRCustomBand&>(o).BandTypeFixed()) plain(o, v);
  };
  return p;
}

// The four designer classes each declare their own BlockDelete field, so each registration needs
// its own member pointer.
template <class C>
PropInfo BlockDeleteProp(bool C::*member) {
  return BoolProp<C>("BlockDelete", member, false);
}

}  // namespace

const ClassInfo& TQRCustomBand::StaticClass() {
  // Properties listed here sit on top of the TCustomPanel ones named as parent. Size is registered
  // as a sub-object, which lets "Size.Values" reach TQRSize::SetValues.
  static const ClassInfo info = ComponentClass<TQRCustomBand>(
      "TQRCustomBand", TCustomPanel::StaticClass(),
      {BoolProp<TQRCustomBand>("AlignToBottom", &TQRCustomBand::AlignToBottom, false),
       BandTypeProp(), ColorProp(clWhite), FontProp(),
       BoolProp<TQRCustomBand>("ForceNewColumn", &TQRCustomBand::ForceNewColumn, false),
       BoolProp<TQRCustomBand>("ForceNewPage", &TQRCustomBand::ForceNewPage, false),
       FrameProp(&TQRCustomBand::Frame),
       RefProp<TQRCustomBand>("LinkBand", &TQRCustomBand::LinkBand), ParentFontProp(),
       SizeProp(&TQRCustomBand::Size),
       BoolProp<TQRCustomBand>("TransparentBand", &TQRCustomBand::TransparentBand, false)});
  return info;
}

const ClassInfo& TQRBand::StaticClass() {
  // A plain TQRBand adds no properties; everything it stores comes from TQRCustomBand.
  static const ClassInfo info =
      ComponentClass<TQRBand>("TQRBand", TQRCustomBand::StaticClass(), {});
  return info;
}

const ClassInfo& TQRDesignBand::StaticClass() {
  static const ClassInfo info = ComponentClass<TQRDesignBand>(
      "TQRDesignBand", TQRBand::StaticClass(),
      {BlockDeleteProp(&TQRDesignBand::BlockDelete),
       StringProp<TQRDesignBand>("Expression", &TQRDesignBand::Expression),
       BoolProp<TQRDesignBand>("NotOnFirstPage", &TQRDesignBand::NotOnFirstPage, false)});
  return info;
}

const ClassInfo& TQRChildBand::StaticClass() {
  static const ClassInfo info = ComponentClass<TQRChildBand>(
      "TQRChildBand", TQRCustomBand::StaticClass(),
      {RefProp<TQRChildBand>("ParentBand", &TQRChildBand::ParentBand)});
  return info;
}

const ClassInfo& TQRDesignChildBand::StaticClass() {
  static const ClassInfo info = ComponentClass<TQRDesignChildBand>(
      "TQRDesignChildBand", TQRChildBand::StaticClass(),
      {BlockDeleteProp(&TQRDesignChildBand::BlockDelete),
       StringProp<TQRDesignChildBand>("Expression", &TQRDesignChildBand::Expression)});
  return info;
}

const ClassInfo& TQRGroup::StaticClass() {
  static const ClassInfo info = ComponentClass<TQRGroup>(
      "TQRGroup", TQRCustomBand::StaticClass(),
      {StringProp<TQRGroup>("Expression", &TQRGroup::Expression),
       RefProp<TQRGroup>("FooterBand", &TQRGroup::FooterBand),
       RefProp<TQRGroup>("Master", &TQRGroup::Master),
       BoolProp<TQRGroup>("ReprintOnNewPage", &TQRGroup::ReprintOnNewPage, false)});
  return info;
}

const ClassInfo& TQRDesignGroup::StaticClass() {
  static const ClassInfo info = ComponentClass<TQRDesignGroup>(
      "TQRDesignGroup", TQRGroup::StaticClass(),
      {BlockDeleteProp(&TQRDesignGroup::BlockDelete),
       StringProp<TQRDesignGroup>("PrintExpression", &TQRDesignGroup::PrintExpression)});
  return info;
}

const ClassInfo& TQRSubDetail::StaticClass() {
  static const ClassInfo info = ComponentClass<TQRSubDetail>(
      "TQRSubDetail", TQRCustomBand::StaticClass(),
      {RefProp<TQRSubDetail>("DataSet", &TQRSubDetail::DataSet),
       RefProp<TQRSubDetail>("FooterBand", &TQRSubDetail::FooterBand),
       RefProp<TQRSubDetail>("HeaderBand", &TQRSubDetail::HeaderBand),
       RefProp<TQRSubDetail>("Master", &TQRSubDetail::Master),
       BoolProp<TQRSubDetail>("PrintBefore", &TQRSubDetail::PrintBefore, false),
       BoolProp<TQRSubDetail>("PrintIfEmpty", &TQRSubDetail::PrintIfEmpty, true)});
  return info;
}

const ClassInfo& TQRDesignSubDetail::StaticClass() {
  static const ClassInfo info =
      ComponentClass<TQRDesignSubDetail>("TQRDesignSubDetail", TQRSubDetail::StaticClass(),
                                         {BlockDeleteProp(&TQRDesignSubDetail::BlockDelete)});
  return info;
}

const ClassInfo& TQRLoopBand::StaticClass() {
  static const ClassInfo info = ComponentClass<TQRLoopBand>(
      "TQRLoopBand", TQRCustomBand::StaticClass(),
      {RefProp<TQRLoopBand>("Master", &TQRLoopBand::Master),
       BoolProp<TQRLoopBand>("PrintBefore", &TQRLoopBand::PrintBefore, false),
       IntProp<TQRLoopBand>("PrintCount", &TQRLoopBand::PrintCount, 0)});
  return info;
}

const ClassInfo& TQRStringsBand::StaticClass() {
  static const ClassInfo info = ComponentClass<TQRStringsBand>(
      "TQRStringsBand", TQRCustomBand::StaticClass(),
      {StringListProp<TQRStringsBand>("Items", &TQRStringsBand::Items),
       RefProp<TQRStringsBand>("Master", &TQRStringsBand::Master),
       BoolProp<TQRStringsBand>("PrintBefore", &TQRStringsBand::PrintBefore, false)});
  return info;
}

}  // namespace qr2fr::qr
