/*
 * Builds the property tables of the printable classes. Each StaticClass makes its ClassInfo once
 * in a function-local static, naming its stream class, its parent's ClassInfo and only the
 * properties it adds. Because each table calls its parent's StaticClass while being built, a
 * parent table always exists before its children, whatever order the source files are initialised
 * in. The designer classes go through DesignClass, which puts a BlockDelete flag in front of their
 * own additions. TQRUnknownPrintable carries a ClassInfo of its own for each object.
 */
#include "qrmodel/qr_printables.h"

#include "qrmodel/qr_props.h"

namespace qr2fr::qr {
namespace {

// Every designer class stores the flag under the same name with a false default, matching the
// initialisers of the BlockDelete fields.
template <class C>
PropInfo BlockDeleteProp(bool C::*member) {
  return BoolProp<C>("BlockDelete", member, false);
}

// FontSize mirrors the point size of the object's font.
PropInfo FontSizeProp() {
  PropInfo p;
  p.name = "FontSize";
  p.kind = PropKind::Integer;
  // Reads the font's Size through a cast to TCustomPanel, so this property may only be attached to
  // classes derived from it; TQRCustomLabel is the one that lists it.
  p.get = [](const TPersistent& o) {
    return PropValue(static_cast<std::int64_t>(static_cast<const TCustomPanel&>(o).Font.Size));
  };
  // Writes go through SetSize, so Height follows: a FontSize of 12 sets Height to -16 (12 × 96 /
  // 72). The same -32768..32767 range used for Font.Size is checked first.
  p.set = [](TPersistent& o, const PropValue& v) {
    const std::int64_t points = std::get<std::int64_t>(v);
    if (points < -32768 || points > 32767) throw std::out_of_range("Invalid property value");
    static_cast<TCustomPanel&>(o).Font.SetSize(static_cast<int>(points));
  };
  return p;
}

// extra is taken by value, so the BlockDelete property can be inserted at its front without
// touching the caller's list. C is deduced from the blockDelete member pointer.
template <class C>
ClassInfo DesignClass(std::string name, const ClassInfo& parent, bool C::*blockDelete,
                      std::vector<PropInfo> extra = {}) {
  extra.insert(extra.begin(), BlockDeleteProp(blockDelete));
  return ComponentClass<C>(std::move(name), parent, std::move(extra));
}

}  // namespace

// Root of the printable tables: Frame, Size and Transparent are added on top of TCustomPanel's,
// and every other class in this file descends from this one.
const ClassInfo& TQRPrintable::StaticClass() {
  static const ClassInfo info = ComponentClass<TQRPrintable>(
      "TQRPrintable", TCustomPanel::StaticClass(),
      {FrameProp(&TQRPrintable::Frame), SizeProp(&TQRPrintable::Size),
       BoolProp<TQRPrintable>("Transparent", &TQRPrintable::Transparent, false)});
  return info;
}

// Each object owns a ClassInfo holding the stream's class name, with TQRUnknownPrintable's static
// table as parent and no properties of its own. The unique_ptr keeps it at a fixed address, so the
// reference Class returns stays valid while the object lives.
TQRUnknownPrintable::TQRUnknownPrintable(std::string className)
    : info_(std::make_unique<ClassInfo>(
          ClassInfo{std::move(className), &TQRUnknownPrintable::StaticClass(), {}, {}})) {
  // Called for every unknown object, because its stored size may be in the (Height, Width) band
  // form that StandsLikeBand reports.
  Size.AcceptBandLayout();
}

const ClassInfo& TQRUnknownPrintable::StaticClass() {
  // Never stored: each object carries the class name of its stream.
  static const ClassInfo info{"TQRUnknownPrintable", &TQRPrintable::StaticClass(), {}, {}};
  return info;
}

// Color starts as clWhite, so the field agrees with the clWhite default that ColorProp declares in
// the table below.
TQRCustomLabel::TQRCustomLabel() {
  Color = clWhite;
}

const ClassInfo& TQRCustomLabel::StaticClass() {
  // Font and ParentFont come from shared helpers, and FontSize is listed last as a second view of
  // Font.Size. TQRLabel, TQRDBText, TQRExpr, TQRSysData, TQRMemo and TQRExprMemo each add only
  // their own fields on top of these.
  static const ClassInfo info = ComponentClass<TQRCustomLabel>(
      "TQRCustomLabel", TQRPrintable::StaticClass(),
      {EnumProp<TQRCustomLabel>("Alignment", &TQRCustomLabel::Alignment, AlignmentInfo(),
                                std::optional(TAlignment::taLeftJustify)),
       BoolProp<TQRCustomLabel>("AlignToBand", &TQRCustomLabel::AlignToBand, false),
       BoolProp<TQRCustomLabel>("AutoSize", &TQRCustomLabel::AutoSize, true),
       BoolProp<TQRCustomLabel>("AutoStretch", &TQRCustomLabel::AutoStretch, false),
       StringProp<TQRCustomLabel>("Caption", &TQRCustomLabel::Caption), ColorProp(clWhite),
       FontProp(), ParentFontProp(),
       BoolProp<TQRCustomLabel>("WordWrap", &TQRCustomLabel::WordWrap, true), FontSizeProp()});
  return info;
}

// Adds no properties: a TQRLabel is read and written with exactly the TQRCustomLabel table.
const ClassInfo& TQRLabel::StaticClass() {
  static const ClassInfo info =
      ComponentClass<TQRLabel>("TQRLabel", TQRCustomLabel::StaticClass(), {});
  return info;
}

const ClassInfo& TQRDBText::StaticClass() {
  static const ClassInfo info =
      ComponentClass<TQRDBText>("TQRDBText", TQRCustomLabel::StaticClass(),
                                {StringProp<TQRDBText>("DataField", &TQRDBText::DataField),
                                 RefProp<TQRDBText>("DataSet", &TQRDBText::DataSet),
                                 StringProp<TQRDBText>("Mask", &TQRDBText::Mask)});
  return info;
}

const ClassInfo& TQRExpr::StaticClass() {
  static const ClassInfo info = ComponentClass<TQRExpr>(
      "TQRExpr", TQRCustomLabel::StaticClass(),
      {StringProp<TQRExpr>("Expression", &TQRExpr::Expression),
       StringProp<TQRExpr>("Mask", &TQRExpr::Mask), RefProp<TQRExpr>("Master", &TQRExpr::Master),
       BoolProp<TQRExpr>("ResetAfterPrint", &TQRExpr::ResetAfterPrint, false)});
  return info;
}

// Its parent is TQRExpr, so a TQRDBCalc also has Expression, Mask, Master and ResetAfterPrint
// besides its data binding.
const ClassInfo& TQRDBCalc::StaticClass() {
  static const ClassInfo info =
      ComponentClass<TQRDBCalc>("TQRDBCalc", TQRExpr::StaticClass(),
                                {StringProp<TQRDBCalc>("DataField", &TQRDBCalc::DataField),
                                 RefProp<TQRDBCalc>("DataSet", &TQRDBCalc::DataSet)});
  return info;
}

// Data defaults to qrsTime, position 0 of SysDataTypeInfo, which matches the field's initialiser.
const ClassInfo& TQRSysData::StaticClass() {
  static const ClassInfo info =
      ComponentClass<TQRSysData>("TQRSysData", TQRCustomLabel::StaticClass(),
                                 {EnumProp<TQRSysData>("Data", &TQRSysData::Data, SysDataTypeInfo(),
                                                       std::optional(TQRSysDataType::qrsTime)),
                                  StringProp<TQRSysData>("Text", &TQRSysData::Text)});
  return info;
}

const ClassInfo& TQRMemo::StaticClass() {
  static const ClassInfo info =
      ComponentClass<TQRMemo>("TQRMemo", TQRCustomLabel::StaticClass(),
                              {StringListProp<TQRMemo>("Lines", &TQRMemo::Lines)});
  return info;
}

const ClassInfo& TQRExprMemo::StaticClass() {
  static const ClassInfo info = ComponentClass<TQRExprMemo>(
      "TQRExprMemo", TQRCustomLabel::StaticClass(),
      {StringListProp<TQRExprMemo>("Lines", &TQRExprMemo::Lines),
       BoolProp<TQRExprMemo>("RemoveBlankLines", &TQRExprMemo::RemoveBlankLines, false)});
  return info;
}

// Brush and Pen are nested objects described by their own class tables, so their values are
// addressed with a dotted prefix such as Pen.Width.
const ClassInfo& TQRShape::StaticClass() {
  static const ClassInfo info = ComponentClass<TQRShape>(
      "TQRShape", TQRPrintable::StaticClass(),
      {ObjectProp<TQRShape>("Brush", &TQRShape::Brush, TBrush::StaticClass()),
       ObjectProp<TQRShape>("Pen", &TQRShape::Pen, TPen::StaticClass()),
       EnumProp<TQRShape>("Shape", &TQRShape::Shape, ShapeTypeInfo(),
                          std::optional(TQRShapeType::qrsRectangle)),
       IntProp<TQRShape>("VertAdjust", &TQRShape::VertAdjust, 0)});
  return info;
}

// Picture's table has no properties; its Data bytes are filled in by the property loader, not
// through this table.
const ClassInfo& TQRImage::StaticClass() {
  static const ClassInfo info = ComponentClass<TQRImage>(
      "TQRImage", TQRPrintable::StaticClass(),
      {BoolProp<TQRImage>("AutoSize", &TQRImage::AutoSize, false),
       BoolProp<TQRImage>("Center", &TQRImage::Center, false),
       ObjectProp<TQRImage>("Picture", &TQRImage::Picture, TPicture::StaticClass()),
       BoolProp<TQRImage>("Stretch", &TQRImage::Stretch, false)});
  return info;
}

// Center's default is true here but false for TQRImage; each matches its own class's field
// initialiser.
const ClassInfo& TQRDBImage::StaticClass() {
  static const ClassInfo info =
      ComponentClass<TQRDBImage>("TQRDBImage", TQRPrintable::StaticClass(),
                                 {BoolProp<TQRDBImage>("Center", &TQRDBImage::Center, true),
                                  StringProp<TQRDBImage>("DataField", &TQRDBImage::DataField),
                                  RefProp<TQRDBImage>("DataSet", &TQRDBImage::DataSet),
                                  BoolProp<TQRDBImage>("Stretch", &TQRDBImage::Stretch, false)});
  return info;
}

// Color starts as clWindow, the default that ColorProp(clWindow) declares for the rich-text
// tables.
TQRCustomRichText::TQRCustomRichText() {
  Color = clWindow;
}

const ClassInfo& TQRCustomRichText::StaticClass() {
  static const ClassInfo info = ComponentClass<TQRCustomRichText>(
      "TQRCustomRichText", TQRPrintable::StaticClass(),
      {EnumProp<TQRCustomRichText>("Alignment", &TQRCustomRichText::Alignment, AlignmentInfo(),
                                   std::optional(TAlignment::taLeftJustify)),
       BoolProp<TQRCustomRichText>("AutoStretch", &TQRCustomRichText::AutoStretch, false),
       ColorProp(clWindow), FontProp(),
       StringListProp<TQRCustomRichText>("Lines", &TQRCustomRichText::Lines), ParentFontProp()});
  return info;
}

// TQRRichText and TPsQRRichText add nothing, so apart from their names and parents they share the
// TQRCustomRichText table.
const ClassInfo& TQRRichText::StaticClass() {
  static const ClassInfo info =
      ComponentClass<TQRRichText>("TQRRichText", TQRCustomRichText::StaticClass(), {});
  return info;
}

const ClassInfo& TPsQRRichText::StaticClass() {
  static const ClassInfo info =
      ComponentClass<TPsQRRichText>("TPsQRRichText", TQRRichText::StaticClass(), {});
  return info;
}

const ClassInfo& TQRDBRichText::StaticClass() {
  static const ClassInfo info = ComponentClass<TQRDBRichText>(
      "TQRDBRichText", TQRCustomRichText::StaticClass(),
      {StringProp<TQRDBRichText>("DataField", &TQRDBRichText::DataField),
       RefProp<TQRDBRichText>("DataSet", &TQRDBRichText::DataSet)});
  return info;
}

// Both colours carry ColorIdents: Color through ColorProp with a clWhite default, and fgColor as
// its own property defaulting to clBlack, as the fgColor field does.
const ClassInfo& TBarCode::StaticClass() {
  static const ClassInfo info = ComponentClass<TBarCode>(
      "TBarCode", TQRPrintable::StaticClass(),
      {EnumProp<TBarCode>("BarType", &TBarCode::BarType, BarCodeTypeInfo(),
                          std::optional(TBarCodeType::btCode39)),
       ColorProp(clWhite),
       IntProp<TBarCode>("fgColor", &TBarCode::fgColor, clBlack, &ColorIdents()), FontProp(),
       ParentFontProp(),
       EnumProp<TBarCode>("Ratio", &TBarCode::Ratio, BarCodeRatioInfo(),
                          std::optional(TBarCodeRatio::r10to20)),
       StringProp<TBarCode>("Text", &TBarCode::Text)});
  return info;
}

// Adds only the data binding; otherwise a TDBBarCode reads and writes as a TBarCode.
const ClassInfo& TDBBarCode::StaticClass() {
  static const ClassInfo info =
      ComponentClass<TDBBarCode>("TDBBarCode", TBarCode::StaticClass(),
                                 {StringProp<TDBBarCode>("DataField", &TDBBarCode::DataField),
                                  RefProp<TDBBarCode>("DataSet", &TDBBarCode::DataSet)});
  return info;
}

const ClassInfo& TQRDesignLabel::StaticClass() {
  static const ClassInfo info =
      DesignClass("TQRDesignLabel", TQRLabel::StaticClass(), &TQRDesignLabel::BlockDelete);
  return info;
}

// The one designer class with settings beyond BlockDelete. DesignClass places them after it, so
// the list reads BlockDelete, BlankIfZero, SuppressRepeatedValues.
const ClassInfo& TQRDesignDBText::StaticClass() {
  static const ClassInfo info =
      DesignClass("TQRDesignDBText", TQRDBText::StaticClass(), &TQRDesignDBText::BlockDelete,
                  {BoolProp<TQRDesignDBText>("BlankIfZero", &TQRDesignDBText::BlankIfZero, false),
                   BoolProp<TQRDesignDBText>("SuppressRepeatedValues",
                                             &TQRDesignDBText::SuppressRepeatedValues, false)});
  return info;
}

const ClassInfo& TQRDesignExpr::StaticClass() {
  static const ClassInfo info =
      DesignClass("TQRDesignExpr", TQRExpr::StaticClass(), &TQRDesignExpr::BlockDelete);
  return info;
}

const ClassInfo& TQRDesignSysdata::StaticClass() {
  static const ClassInfo info =
      DesignClass("TQRDesignSysdata", TQRSysData::StaticClass(), &TQRDesignSysdata::BlockDelete);
  return info;
}

const ClassInfo& TQRDesignMemo::StaticClass() {
  static const ClassInfo info =
      DesignClass("TQRDesignMemo", TQRMemo::StaticClass(), &TQRDesignMemo::BlockDelete);
  return info;
}

const ClassInfo& TQRDesignShape::StaticClass() {
  static const ClassInfo info =
      DesignClass("TQRDesignShape", TQRShape::StaticClass(), &TQRDesignShape::BlockDelete);
  return info;
}

const ClassInfo& TQRDesignImage::StaticClass() {
  static const ClassInfo info =
      DesignClass("TQRDesignImage", TQRImage::StaticClass(), &TQRDesignImage::BlockDelete);
  return info;
}

const ClassInfo& TQRDesignDBImage::StaticClass() {
  static const ClassInfo info =
      DesignClass("TQRDesignDBImage", TQRDBImage::StaticClass(), &TQRDesignDBImage::BlockDelete);
  return info;
}

// The designer rich-text classes descend from TQRRichText and TQRDBRichText, not from
// TQRCustomRichText directly.
const ClassInfo& TQRDesignRichtext::StaticClass() {
  static const ClassInfo info =
      DesignClass("TQRDesignRichtext", TQRRichText::StaticClass(), &TQRDesignRichtext::BlockDelete);
  return info;
}

const ClassInfo& TQRDesignDBRichtext::StaticClass() {
  static const ClassInfo info = DesignClass("TQRDesignDBRichtext", TQRDBRichText::StaticClass(),
                                            &TQRDesignDBRichtext::BlockDelete);
  return info;
}

const ClassInfo& TQRDesignBarcode::StaticClass() {
  static const ClassInfo info =
      DesignClass("TQRDesignBarcode", TBarCode::StaticClass(), &TQRDesignBarcode::BlockDelete);
  return info;
}

// As with every DesignClass table, the parent is the matching non-designer class, so all the
// properties of TDBBarCode, TBarCode and TQRPrintable apply through the chain.
const ClassInfo& TQRDesignDBBarcode::StaticClass() {
  static const ClassInfo info = DesignClass("TQRDesignDBBarcode", TDBBarCode::StaticClass(),
                                            &TQRDesignDBBarcode::BlockDelete);
  return info;
}

}  // namespace qr2fr::qr
