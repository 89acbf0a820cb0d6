// Published properties of every output-model class, in the order the report
// library writes them, with the defaults it leaves out. The XML writer and
// reader are driven by these lists only.
#include <memory>

#include "base/text.h"
#include "frmodel/fr_components.h"
#include "frmodel/fr_registry.h"
#include "frmodel/fr_report.h"
#include "frmodel/fr_types.h"

namespace qr2fr {
namespace {

using Props = std::vector<PropInfo>;

// Event handlers are kept as their handler text, so an event is just a string property; the
// wrapper only marks event entries in the lists.
template <class C>
PropInfo Event(std::string name, std::string C::*member) {
  return StringProp(std::move(name), member);
}

// Used when no default is given, as for BarType; std::nullopt is passed on.
template <class C, class E>
PropInfo Enum(std::string name, E C::*member, const EnumInfo& info,
              std::optional<E> def = std::nullopt) {
  return EnumProp<C, E>(std::move(name), member, info, def);
}

// A plain enumerator cannot deduce E through a std::optional<E> parameter, so this overload takes
// E itself and wraps it; calls with defaults such as TfrxAlign::baNone resolve here.
template <class C, class E>
PropInfo Enum(std::string name, E C::*member, const EnumInfo& info, E def) {
  return EnumProp<C, E>(std::move(name), member, info, std::optional<E>(def));
}

// Colours are integer properties: the TColor default, when present, is widened to int64, and
// ColorIdents() is passed as the identifier table, as the font and frame colours also do.
PropInfo Colour(std::string name, TColor TfrxView::*member, std::optional<TColor> def) {
  return IntProp(std::move(name), member, def ? std::optional<std::int64_t>(*def) : std::nullopt,
                 &ColorIdents());
}

// DataSet and DataSetName of a bound object: the name is the wrapper's user
// name while bound, the stored text otherwise.
template <class C>
void AddDataSetPair(Props& props) {
  props.push_back(RefProp("DataSet", &C::DataSet));
  PropInfo name;
  name.name = "DataSetName";
  name.kind = PropKind::String;
  // Getter and setter are not symmetric: reading asks GetDataSetName(), while a loaded value is
  // stored straight into DataSetName. std::get throws std::bad_variant_access if the value does
  // not hold a string.
  name.get = [](const TPersistent& o) {
    return PropValue(static_cast<const C&>(o).GetDataSetName());
  };
  name.set = [](TPersistent& o, const PropValue& v) {
    static_cast<C&>(o).DataSetName = std::get<std::string>(v);
  };
  props.push_back(std::move(name));
}

template <class C>
PropInfo FontProp(bool (*stored)(const TPersistent&)) {
  // The stored predicate decides per object whether Font is written; every caller here passes
  // OwnFont, so it follows ParentFont.
  PropInfo p = ObjectProp("Font", &C::Font, TfrxFont::StaticClass());
  p.stored = stored;
  return p;
}

template <class C>
bool OwnFont(const TPersistent& o) {
  // True only when the object does not take its parent's font, e.g. ParentFont false on a memo.
  return !static_cast<const C&>(o).ParentFont;
}

// Name, placement and events shared by every view, in the library's order.
void AddViewHead(Props& p) {
  // Defaults here are Align baNone, Printable true and ShiftMode smAlways; the four geometry
  // values have none.
  p.push_back(Enum("Align", &TfrxView::Align, AlignInfo(), TfrxAlign::baNone));
  p.push_back(BoolProp("Printable", &TfrxView::Printable, true));
  p.push_back(Enum("ShiftMode", &TfrxView::ShiftMode, ShiftModeInfo(), TfrxShiftMode::smAlways));
  p.push_back(FloatProp("Left", &TfrxComponent::Left));
  p.push_back(FloatProp("Top", &TfrxComponent::Top));
  p.push_back(FloatProp("Width", &TfrxComponent::Width));
  p.push_back(FloatProp("Height", &TfrxComponent::Height));
}

void AddViewEvents(Props& p) {
  // Callers put class-specific entries between AddViewHead and this where the library's order
  // needs them, e.g. the memo's BrushStyle, CharSpacing and Clipped, or the line's ArrowEnd and
  // ArrowStart.
  p.push_back(BoolProp("Visible", &TfrxView::Visible, true));
  p.push_back(Event("OnAfterData", &TfrxView::OnAfterData));
  p.push_back(Event("OnAfterPrint", &TfrxReportComponent::OnAfterPrint));
  p.push_back(Event("OnBeforePrint", &TfrxReportComponent::OnBeforePrint));
  p.push_back(Event("OnPreviewClick", &TfrxView::OnPreviewClick));
}

PropInfo PropFrame() {
  // Shared by every view class here; the report page registers its own Frame against
  // TfrxReportPage::Frame.
  return ObjectProp("Frame", &TfrxView::Frame, TfrxFrame::StaticClass());
}

// Band head: geometry, font and events, alphabetical as the library writes them.
Props BandHead() {
  // TfrxBand's ClassInfo takes this list as its own properties, and every band class names
  // TfrxBand as parent.
  Props p;
  p.push_back(FontProp<TfrxBand>(&OwnFont<TfrxBand>));
  p.push_back(FloatProp("Height", &TfrxComponent::Height));
  p.push_back(FloatProp("Left", &TfrxComponent::Left));
  p.push_back(BoolProp("ParentFont", &TfrxBand::ParentFont, true));
  p.push_back(FloatProp("Top", &TfrxComponent::Top));
  p.push_back(BoolProp("Vertical", &TfrxBand::Vertical, false));
  p.push_back(BoolProp("Visible", &TfrxBand::Visible, true));
  p.push_back(FloatProp("Width", &TfrxComponent::Width));
  p.push_back(Event("OnAfterCalcHeight", &TfrxBand::OnAfterCalcHeight));
  p.push_back(Event("OnAfterPrint", &TfrxReportComponent::OnAfterPrint));
  p.push_back(Event("OnBeforePrint", &TfrxReportComponent::OnBeforePrint));
  return p;
}

PropInfo PropAllowSplit() {
  return BoolProp("AllowSplit", &TfrxBand::AllowSplit, false);
}
PropInfo PropChild() {
  return RefProp("Child", &TfrxBand::Child);
}
PropInfo PropKeepChild() {
  return BoolProp("KeepChild", &TfrxBand::KeepChild, false);
}
PropInfo PropOutlineText() {
  return StringProp("OutlineText", &TfrxBand::OutlineText);
}
PropInfo PropPrintChildIfInvisible() {
  return BoolProp("PrintChildIfInvisible", &TfrxBand::PrintChildIfInvisible, false);
}
PropInfo PropStartNewPage() {
  return BoolProp("StartNewPage", &TfrxBand::StartNewPage, false);
}
PropInfo PropStretched() {
  return BoolProp("Stretched", &TfrxBand::Stretched, false);
}

// The tail most band classes share: AllowSplit Child KeepChild
// PrintChildIfInvisible StartNewPage Stretched.
Props PropSimpleBandTail() {
  // Used as-is by title, summary, footer, group footer and child; page header, page footer,
  // header, group header and data band build their own lists from the same pieces.
  return {PropAllowSplit(),   PropChild(),    PropKeepChild(), PropPrintChildIfInvisible(),
          PropStartNewPage(), PropStretched()};
}

}  // namespace

// ---- value objects ----------------------------------------------------------

const ClassInfo& TfrxFont::StaticClass() {
  // Registered as "TFont", the name written for this class; only Color is given the colour
  // identifier table, with no default.
  static const ClassInfo info = PersistentClass(
      "TFont", {IntProp("Charset", &TfrxFont::Charset),
                IntProp("Color", &TfrxFont::Color, std::nullopt, &ColorIdents()),
                IntProp("Height", &TfrxFont::Height), StringProp("Name", &TfrxFont::Name),
                SetProp("Style", &TfrxFont::Style, FontStyleInfo())});
  return info;
}

const ClassInfo& TfrxFrame::StaticClass() {
  // Defaults: colour clBlack, solid style, width 1.0, shadow colour clBlack and shadow width 4.0,
  // and Typ 0.
  static const ClassInfo info = PersistentClass(
      "TfrxFrame", {IntProp("Color", &TfrxFrame::Color, clBlack, &ColorIdents()),
                    BoolProp("DropShadow", &TfrxFrame::DropShadow, false),
                    IntProp("ShadowColor", &TfrxFrame::ShadowColor, clBlack, &ColorIdents()),
                    FloatProp("ShadowWidth", &TfrxFrame::ShadowWidth, 4.0),
                    Enum("Style", &TfrxFrame::Style, FrameStyleInfo(), TfrxFrameStyle::fsSolid),
                    SetProp("Typ", &TfrxFrame::Typ, FrameTypeInfo(), 0),
                    FloatProp("Width", &TfrxFrame::Width, 1.0)});
  return info;
}

const ClassInfo& TfrxDisplayFormat::StaticClass() {
  // Registered under "TfrxFormat"; Kind defaults to fkText while both strings have no default.
  static const ClassInfo info = PersistentClass(
      "TfrxFormat",
      {StringProp("DecimalSeparator", &TfrxDisplayFormat::DecimalSeparator),
       StringProp("FormatStr", &TfrxDisplayFormat::FormatStr),
       Enum("Kind", &TfrxDisplayFormat::Kind, FormatKindInfo(), TfrxFormatKind::fkText)});
  return info;
}

const ClassInfo& TfrxEngineOptions::StaticClass() {
  // Every option is a boolean with a default: ConvertNulls and PrintIfEmpty true, DoublePass and
  // UseFileCache false.
  static const ClassInfo info = PersistentClass(
      "TfrxEngineOptions", {BoolProp("ConvertNulls", &TfrxEngineOptions::ConvertNulls, true),
                            BoolProp("DoublePass", &TfrxEngineOptions::DoublePass, false),
                            BoolProp("PrintIfEmpty", &TfrxEngineOptions::PrintIfEmpty, true),
                            BoolProp("UseFileCache", &TfrxEngineOptions::UseFileCache, false)});
  return info;
}

const ClassInfo& TfrxPreviewOptions::StaticClass() {
  using O = TfrxPreviewOptions;
  // Buttons and Zoom are the only entries here with no default.
  static const ClassInfo info = PersistentClass(
      "TfrxPreviewOptions",
      {BoolProp("AllowEdit", &O::AllowEdit, true),
       SetProp("Buttons", &O::Buttons, PreviewButtonsInfo()),
       BoolProp("DoubleBuffered", &O::DoubleBuffered, true),
       BoolProp("Maximized", &O::Maximized, true), BoolProp("MDIChild", &O::MDIChild, false),
       BoolProp("Modal", &O::Modal, true), BoolProp("OutlineExpand", &O::OutlineExpand, true),
       BoolProp("OutlineVisible", &O::OutlineVisible, false),
       BoolProp("ShowCaptions", &O::ShowCaptions, false), FloatProp("Zoom", &O::Zoom),
       Enum("ZoomMode", &O::ZoomMode, ZoomModeInfo(), TfrxZoomMode::zmDefault)});
  return info;
}

const ClassInfo& TfrxPrintOptions::StaticClass() {
  // Printer is a string with no default; Reverse defaults to false and ShowDialog to true.
  static const ClassInfo info = PersistentClass(
      "TfrxPrintOptions", {StringProp("Printer", &TfrxPrintOptions::Printer),
                           BoolProp("Reverse", &TfrxPrintOptions::Reverse, false),
                           BoolProp("ShowDialog", &TfrxPrintOptions::ShowDialog, true)});
  return info;
}

const ClassInfo& TfrxReportOptions::StaticClass() {
  using O = TfrxReportOptions;
  // No entry has a default; CreateDate and LastChange are float properties and Description a
  // string list.
  static const ClassInfo info =
      PersistentClass("TfrxReportOptions",
                      {StringProp("Author", &O::Author), FloatProp("CreateDate", &O::CreateDate),
                       StringListProp("Description", &O::Description), StringProp("Name", &O::Name),
                       FloatProp("LastChange", &O::LastChange)});
  return info;
}

// ---- components -------------------------------------------------------------

const ClassInfo& TfrxComponent::StaticClass() {
  // Declares no properties itself; its parent is TComponent's class.
  static const ClassInfo info{"TfrxComponent", &TComponent::StaticClass(), {}, {}};
  return info;
}

const TfrxComponent::DocumentExtras& TfrxComponent::Extras() const {
  // A component without extras gets one shared empty instance, so reading never allocates and
  // extras_ stays null.
  static const DocumentExtras none;
  return extras_ ? *extras_ : none;
}

TfrxComponent::DocumentExtras& TfrxComponent::MutableExtras() {
  // Allocated on first write only; later calls return the same object.
  if (!extras_) extras_ = std::make_unique<DocumentExtras>();
  return *extras_;
}

bool TfrxComponent::StoresDefault(std::string_view path) const {
  // Linear, case-insensitive ASCII match against every stored path, e.g. a stored "Color" matches
  // the query "COLOR"; an empty StoredDefaults list, including the shared empty one, gives false.
  for (const std::string& stored : Extras().StoredDefaults)
    if (SameTextAscii(stored, path)) return true;
  return false;
}

// Each object owns a ClassInfo named after its document class, with TfrxUnknownObject's class as
// parent and no properties; the unique_ptr keeps that info at one address when the object is
// moved.
TfrxUnknownObject::TfrxUnknownObject(std::string className)
    : info_(std::make_unique<ClassInfo>(
          ClassInfo{std::move(className), &TfrxUnknownObject::StaticClass(), {}, {}})) {}

const ClassInfo& TfrxUnknownObject::StaticClass() {
  // Never written: each object carries the class name of its document.
  static const ClassInfo info{"TfrxUnknownObject", &TfrxComponent::StaticClass(), {}, {}};
  return info;
}

const ClassInfo& TfrxReportComponent::StaticClass() {
  static const ClassInfo info{"TfrxReportComponent", &TfrxComponent::StaticClass(), {}, {}};
  return info;
}

const ClassInfo& TfrxPage::StaticClass() {
  // Empty list: the page's Visible entry is declared in TfrxReportPage's list against
  // TfrxPage::Visible.
  static const ClassInfo info{"TfrxPage", &TfrxComponent::StaticClass(), {}, {}};
  return info;
}

const ClassInfo& TfrxReportPage::StaticClass() {
  using P = TfrxReportPage;
  // Built once by an immediately invoked lambda because Font and Orientation need customised
  // entries before the list is handed to ComponentClass.
  static const ClassInfo info = [] {
    Props p;
    PropInfo font = ObjectProp("Font", &P::Font, TfrxFont::StaticClass());
    // Font is written only when HasDefaultFont() is false.
    font.stored = [](const TPersistent& o) { return !static_cast<const P&>(o).HasDefaultFont(); };
    p.push_back(std::move(font));
    PropInfo orientation =
        Enum("Orientation", &P::Orientation, OrientationInfo(), TfrxOrientation::poPortrait);
    // Loading goes through SetOrientation rather than the field, so whatever that method does
    // alongside runs on read; ordinals outside 0..1, e.g. 2, throw std::out_of_range before
    // anything changes.
    orientation.set = [](TPersistent& o, const PropValue& v) {
      const auto ord = std::get<std::int64_t>(v);
      if (ord < 0 || ord > 1) throw std::out_of_range("Invalid property value");
      static_cast<P&>(o).SetOrientation(static_cast<TfrxOrientation>(ord));
    };
    p.push_back(std::move(orientation));
    p.push_back(BoolProp("Visible", &TfrxPage::Visible, true));
    p.push_back(FloatProp("PaperWidth", &P::PaperWidth));
    p.push_back(FloatProp("PaperHeight", &P::PaperHeight));
    p.push_back(IntProp("PaperSize", &P::PaperSize));
    p.push_back(FloatProp("LeftMargin", &P::LeftMargin));
    p.push_back(FloatProp("RightMargin", &P::RightMargin));
    p.push_back(FloatProp("TopMargin", &P::TopMargin));
    p.push_back(FloatProp("BottomMargin", &P::BottomMargin));
    p.push_back(IntProp("Columns", &P::Columns, 0));
    p.push_back(BoolProp("MirrorMargins", &P::MirrorMargins, false));
    p.push_back(FloatProp("ColumnWidth", &P::ColumnWidth));
    p.push_back(StringListProp("ColumnPositions", &P::ColumnPositions));
    // Page Color defaults to clNone, like most view colours, and also uses the colour identifier
    // table.
    p.push_back(IntProp("Color", &P::Color, clNone, &ColorIdents()));
    p.push_back(ObjectProp("Frame", &P::Frame, TfrxFrame::StaticClass()));
    p.push_back(BoolProp("LargeDesignHeight", &P::LargeDesignHeight, false));
    p.push_back(BoolProp("PrintIfEmpty", &P::PrintIfEmpty, true));
    p.push_back(BoolProp("PrintOnPreviousPage", &P::PrintOnPreviousPage, false));
    p.push_back(StringListProp("HGuides", &P::HGuides));
    p.push_back(StringListProp("VGuides", &P::VGuides));
    p.push_back(Event("OnAfterPrint", &P::OnAfterPrint));
    p.push_back(Event("OnBeforePrint", &P::OnBeforePrint));
    p.push_back(Event("OnManualBuild", &P::OnManualBuild));
    return ComponentClass<P>("TfrxReportPage", TfrxPage::StaticClass(), std::move(p));
  }();
  return info;
}

// ---- bands ------------------------------------------------------------------

const ClassInfo& TfrxBand::StaticClass() {
  // Built as a plain ClassInfo rather than through ComponentClass, like TfrxComponent,
  // TfrxReportComponent, TfrxPage, TfrxView, TfrxCustomMemoView and TfrxDataSet. Taking the
  // parent's StaticClass() here also makes sure the parent info exists first.
  static const ClassInfo info{"TfrxBand", &TfrxReportComponent::StaticClass(), BandHead(), {}};
  return info;
}

const ClassInfo& TfrxReportTitle::StaticClass() {
  // Title and summary share the tail unchanged, so they differ from each other only in class name.
  static const ClassInfo info = ComponentClass<TfrxReportTitle>(
      "TfrxReportTitle", TfrxBand::StaticClass(), PropSimpleBandTail());
  return info;
}

const ClassInfo& TfrxReportSummary::StaticClass() {
  static const ClassInfo info = ComponentClass<TfrxReportSummary>(
      "TfrxReportSummary", TfrxBand::StaticClass(), PropSimpleBandTail());
  return info;
}

const ClassInfo& TfrxPageHeader::StaticClass() {
  // PrintOnFirstPage, default true, sits between PrintChildIfInvisible and StartNewPage; the rest
  // is the shared tail.
  static const ClassInfo info = ComponentClass<TfrxPageHeader>(
      "TfrxPageHeader", TfrxBand::StaticClass(),
      {PropAllowSplit(), PropChild(), PropKeepChild(), PropPrintChildIfInvisible(),
       BoolProp("PrintOnFirstPage", &TfrxPageHeader::PrintOnFirstPage, true), PropStartNewPage(),
       PropStretched()});
  return info;
}

const ClassInfo& TfrxPageFooter::StaticClass() {
  // Like the page header, with PrintOnLastPage (default true) added after PrintOnFirstPage.
  static const ClassInfo info = ComponentClass<TfrxPageFooter>(
      "TfrxPageFooter", TfrxBand::StaticClass(),
      {PropAllowSplit(), PropChild(), PropKeepChild(), PropPrintChildIfInvisible(),
       BoolProp("PrintOnFirstPage", &TfrxPageFooter::PrintOnFirstPage, true),
       BoolProp("PrintOnLastPage", &TfrxPageFooter::PrintOnLastPage, true), PropStartNewPage(),
       PropStretched()});
  return info;
}

const ClassInfo& TfrxHeader::StaticClass() {
  // ReprintOnNewPage, default false, comes after KeepChild and before PrintChildIfInvisible.
  static const ClassInfo info = ComponentClass<TfrxHeader>(
      "TfrxHeader", TfrxBand::StaticClass(),
      {PropAllowSplit(), PropChild(), PropKeepChild(),
       BoolProp("ReprintOnNewPage", &TfrxHeader::ReprintOnNewPage, false),
       PropPrintChildIfInvisible(), PropStartNewPage(), PropStretched()});
  return info;
}

const ClassInfo& TfrxFooter::StaticClass() {
  static const ClassInfo info =
      ComponentClass<TfrxFooter>("TfrxFooter", TfrxBand::StaticClass(), PropSimpleBandTail());
  return info;
}

const ClassInfo& TfrxGroupHeader::StaticClass() {
  using G = TfrxGroupHeader;
  // Condition and OutlineText have no default; the other added flags default to false.
  static const ClassInfo info = ComponentClass<G>(
      "TfrxGroupHeader", TfrxBand::StaticClass(),
      {PropAllowSplit(), PropChild(), StringProp("Condition", &G::Condition),
       BoolProp("DrillDown", &G::DrillDown, false), PropKeepChild(),
       BoolProp("KeepTogether", &G::KeepTogether, false),
       BoolProp("ReprintOnNewPage", &G::ReprintOnNewPage, false), PropOutlineText(),
       PropPrintChildIfInvisible(), BoolProp("ResetPageNumbers", &G::ResetPageNumbers, false),
       PropStartNewPage(), PropStretched()});
  return info;
}

const ClassInfo& TfrxGroupFooter::StaticClass() {
  static const ClassInfo info = ComponentClass<TfrxGroupFooter>(
      "TfrxGroupFooter", TfrxBand::StaticClass(), PropSimpleBandTail());
  return info;
}

const ClassInfo& TfrxDataBand::StaticClass() {
  using D = TfrxDataBand;
  static const ClassInfo info = [] {
    // The list starts with data-band specific entries; AddDataSetPair then inserts DataSet and
    // DataSetName after ColumnGap, before KeepChild.
    Props p{PropAllowSplit(), PropChild(), IntProp("Columns", &D::Columns, 0),
            FloatProp("ColumnWidth", &D::ColumnWidth), FloatProp("ColumnGap", &D::ColumnGap)};
    AddDataSetPair<D>(p);
    p.push_back(PropKeepChild());
    // KeepFooter, KeepHeader and KeepTogether default to false, as does PrintIfDetailEmpty.
    p.push_back(BoolProp("KeepFooter", &D::KeepFooter, false));
    p.push_back(BoolProp("KeepHeader", &D::KeepHeader, false));
    p.push_back(BoolProp("KeepTogether", &D::KeepTogether, false));
    p.push_back(PropOutlineText());
    p.push_back(PropPrintChildIfInvisible());
    p.push_back(BoolProp("PrintIfDetailEmpty", &D::PrintIfDetailEmpty, false));
    // RowCount, like ColumnWidth and ColumnGap, has no default; Columns defaults to 0.
    p.push_back(IntProp("RowCount", &D::RowCount));
    p.push_back(PropStartNewPage());
    p.push_back(PropStretched());
    return ComponentClass<D>("TfrxDataBand", TfrxBand::StaticClass(), std::move(p));
  }();
  return info;
}

const ClassInfo& TfrxMasterData::StaticClass() {
  // Adds nothing; every property comes from TfrxDataBand, and the same holds for detail and
  // subdetail data.
  static const ClassInfo info =
      ComponentClass<TfrxMasterData>("TfrxMasterData", TfrxDataBand::StaticClass(), {});
  return info;
}

const ClassInfo& TfrxDetailData::StaticClass() {
  static const ClassInfo info =
      ComponentClass<TfrxDetailData>("TfrxDetailData", TfrxDataBand::StaticClass(), {});
  return info;
}

const ClassInfo& TfrxSubdetailData::StaticClass() {
  static const ClassInfo info =
      ComponentClass<TfrxSubdetailData>("TfrxSubdetailData", TfrxDataBand::StaticClass(), {});
  return info;
}

const ClassInfo& TfrxChild::StaticClass() {
  static const ClassInfo info =
      ComponentClass<TfrxChild>("TfrxChild", TfrxBand::StaticClass(), PropSimpleBandTail());
  return info;
}

// ---- views ------------------------------------------------------------------

const ClassInfo& TfrxView::StaticClass() {
  // Declares no properties; each view class lists its shared entries itself through AddViewHead,
  // AddViewEvents and PropFrame.
  static const ClassInfo info{"TfrxView", &TfrxReportComponent::StaticClass(), {}, {}};
  return info;
}

const ClassInfo& TfrxCustomMemoView::StaticClass() {
  using M = TfrxCustomMemoView;
  // The memo list is kept here and shared by TfrxMemoView and TfrxSysMemoView, which both name
  // this class as parent with empty lists of their own.
  static const ClassInfo info = [] {
    Props p;
    AddViewHead(p);
    p.push_back(
        Enum("BrushStyle", &TfrxView::BrushStyle, BrushStyleInfo(), TfrxBrushStyle::bsSolid));
    // CharSpacing and ParagraphGap default to 0.0, GapX to 2.0, GapY to 1.0 and LineSpacing to
    // 2.0, so a memo with those values leaves them out.
    p.push_back(FloatProp("CharSpacing", &M::CharSpacing, 0.0));
    p.push_back(BoolProp("Clipped", &M::Clipped, true));
    AddViewEvents(p);
    p.push_back(
        Enum("StretchMode", &M::StretchMode, StretchModeInfo(), TfrxStretchMode::smDontStretch));
    p.push_back(BoolProp("AutoWidth", &M::AutoWidth, false));
    p.push_back(BoolProp("AllowExpressions", &M::AllowExpressions, true));
    p.push_back(BoolProp("AllowHTMLTags", &M::AllowHTMLTags, false));
    p.push_back(Colour("Color", &TfrxView::Color, clNone));
    p.push_back(StringProp("DataField", &TfrxView::DataField));
    // Uses TfrxView's DataSet, DataSetName and GetDataSetName, so the same view fields serve memo,
    // picture, rich and barcode views.
    AddDataSetPair<TfrxView>(p);
    p.push_back(StringProp("Description", &TfrxView::Description));
    // DisplayFormat is a nested TfrxFormat object; Frame uses the shared view entry.
    p.push_back(ObjectProp("DisplayFormat", &M::DisplayFormat, TfrxDisplayFormat::StaticClass()));
    // Font is written only when ParentFont is false.
    p.push_back(FontProp<TfrxView>(&OwnFont<TfrxView>));
    p.push_back(PropFrame());
    p.push_back(FloatProp("GapX", &M::GapX, 2.0));
    p.push_back(FloatProp("GapY", &M::GapY, 1.0));
    // HAlign defaults to haLeft and VAlign to vaTop; WordWrap, Wysiwyg, Clipped and
    // AllowExpressions default to true.
    p.push_back(Enum("HAlign", &M::HAlign, HAlignInfo(), TfrxHAlign::haLeft));
    p.push_back(BoolProp("HideZeros", &M::HideZeros, false));
    p.push_back(FloatProp("LineSpacing", &M::LineSpacing, 2.0));
    p.push_back(FloatProp("ParagraphGap", &M::ParagraphGap, 0.0));
    p.push_back(BoolProp("ParentFont", &TfrxView::ParentFont, true));
    p.push_back(IntProp("Rotation", &M::Rotation, 0));
    p.push_back(BoolProp("RTLReading", &M::RTLReading, false));
    p.push_back(BoolProp("SuppressRepeated", &M::SuppressRepeated, false));
    p.push_back(BoolProp("Underlines", &M::Underlines, false));
    p.push_back(BoolProp("WordBreak", &M::WordBreak, false));
    p.push_back(BoolProp("WordWrap", &M::WordWrap, true));
    p.push_back(BoolProp("Wysiwyg", &M::Wysiwyg, true));
    p.push_back(Enum("VAlign", &M::VAlign, VAlignInfo(), TfrxVAlign::vaTop));
    return ClassInfo{"TfrxCustomMemoView", &TfrxView::StaticClass(), std::move(p), {}};
  }();
  return info;
}

const ClassInfo& TfrxMemoView::StaticClass() {
  static const ClassInfo info =
      ComponentClass<TfrxMemoView>("TfrxMemoView", TfrxCustomMemoView::StaticClass(), {});
  return info;
}

const ClassInfo& TfrxSysMemoView::StaticClass() {
  static const ClassInfo info =
      ComponentClass<TfrxSysMemoView>("TfrxSysMemoView", TfrxCustomMemoView::StaticClass(), {});
  return info;
}

const ClassInfo& TfrxPictureView::StaticClass() {
  using V = TfrxPictureView;
  static const ClassInfo info = [] {
    Props p;
    AddViewHead(p);
    AddViewEvents(p);
    PropInfo autoSize = BoolProp("AutoSize", &V::AutoSize, false);
    // Loading goes through SetAutoSize instead of the field; booleans arrive as int64, and any
    // nonzero value counts as true, e.g. 2 becomes true.
    autoSize.set = [](TPersistent& o, const PropValue& v) {
      static_cast<V&>(o).SetAutoSize(std::get<std::int64_t>(v) != 0);
    };
    p.push_back(std::move(autoSize));
    p.push_back(BoolProp("Center", &V::Center, false));
    // Picture views use clNone as the colour default, as memo, shape and rich views do; the
    // barcode view has none.
    p.push_back(Colour("Color", &TfrxView::Color, clNone));
    p.push_back(StringProp("DataField", &TfrxView::DataField));
    AddDataSetPair<TfrxView>(p);
    p.push_back(StringProp("Description", &TfrxView::Description));
    p.push_back(StringProp("FileLink", &V::FileLink));
    p.push_back(PropFrame());
    // The dotted name is one string property on the view, held in PictureData.
    p.push_back(StringProp("Picture.PropData", &V::PictureData));
    // No default is given here, unlike the other booleans of this view.
    p.push_back(BoolProp("HightQuality", &V::HightQuality));
    p.push_back(BoolProp("KeepAspectRatio", &V::KeepAspectRatio, true));
    // KeepAspectRatio and Stretched default to true, Center and Transparent to false.
    p.push_back(BoolProp("Stretched", &V::Stretched, true));
    p.push_back(BoolProp("Transparent", &V::Transparent, false));
    return ComponentClass<V>("TfrxPictureView", TfrxView::StaticClass(), std::move(p));
  }();
  return info;
}

const ClassInfo& TfrxLineView::StaticClass() {
  using V = TfrxLineView;
  static const ClassInfo info = [] {
    Props p;
    AddViewHead(p);
    // The arrows sit between the view head and the events, before Frame and Diagonal.
    p.push_back(BoolProp("ArrowEnd", &V::ArrowEnd, false));
    p.push_back(BoolProp("ArrowStart", &V::ArrowStart, false));
    AddViewEvents(p);
    p.push_back(PropFrame());
    p.push_back(BoolProp("Diagonal", &V::Diagonal, false));
    return ComponentClass<V>("TfrxLineView", TfrxView::StaticClass(), std::move(p));
  }();
  return info;
}

const ClassInfo& TfrxShapeView::StaticClass() {
  using V = TfrxShapeView;
  static const ClassInfo info = [] {
    Props p;
    AddViewHead(p);
    AddViewEvents(p);
    // Shape views put BrushStyle after the events, while memos put it before them.
    p.push_back(
        Enum("BrushStyle", &TfrxView::BrushStyle, BrushStyleInfo(), TfrxBrushStyle::bsSolid));
    p.push_back(Colour("Color", &TfrxView::Color, clNone));
    // Curve is an integer defaulting to 0; Shape defaults to skRectangle.
    p.push_back(IntProp("Curve", &V::Curve, 0));
    p.push_back(PropFrame());
    p.push_back(Enum("Shape", &V::Shape, ShapeKindInfo(), TfrxShapeKind::skRectangle));
    return ComponentClass<V>("TfrxShapeView", TfrxView::StaticClass(), std::move(p));
  }();
  return info;
}

const ClassInfo& TfrxRichView::StaticClass() {
  using V = TfrxRichView;
  static const ClassInfo info = [] {
    Props p;
    AddViewHead(p);
    AddViewEvents(p);
    p.push_back(
        Enum("StretchMode", &V::StretchMode, StretchModeInfo(), TfrxStretchMode::smDontStretch));
    // Rich views have no Font, ParentFont or alignment entries; StretchMode defaults to
    // smDontStretch as on memos.
    p.push_back(Colour("Color", &TfrxView::Color, clNone));
    p.push_back(StringProp("DataField", &TfrxView::DataField));
    AddDataSetPair<TfrxView>(p);
    p.push_back(StringProp("Description", &TfrxView::Description));
    p.push_back(PropFrame());
    // The library writes both gaps on every rich view.
    p.push_back(FloatProp("GapX", &V::GapX));
    p.push_back(FloatProp("GapY", &V::GapY));
    return ComponentClass<V>("TfrxRichView", TfrxView::StaticClass(), std::move(p));
  }();
  return info;
}

const ClassInfo& TfrxBarCodeView::StaticClass() {
  using V = TfrxBarCodeView;
  static const ClassInfo info = [] {
    Props p;
    AddViewHead(p);
    AddViewEvents(p);
    // BarType has no default, so the nullopt overload of Enum is used; Color, Rotation,
    // WideBarRatio and Zoom likewise have none.
    p.push_back(Enum("BarType", &V::BarType, BarTypeInfo()));
    p.push_back(BoolProp("CalcCheckSum", &V::CalcCheckSum, false));
    p.push_back(Colour("Color", &TfrxView::Color, std::nullopt));
    p.push_back(StringProp("DataField", &TfrxView::DataField));
    AddDataSetPair<TfrxView>(p);
    p.push_back(StringProp("Description", &TfrxView::Description));
    // Expression and Text are separate strings with no default, and ShowText defaults to true.
    p.push_back(StringProp("Expression", &V::Expression));
    p.push_back(FontProp<TfrxView>(&OwnFont<TfrxView>));
    p.push_back(PropFrame());
    p.push_back(BoolProp("ParentFont", &TfrxView::ParentFont, true));
    // Rotation has no default here, while the memo's Rotation defaults to 0.
    p.push_back(IntProp("Rotation", &V::Rotation));
    p.push_back(BoolProp("ShowText", &V::ShowText, true));
    p.push_back(StringProp("Text", &V::Text));
    p.push_back(FloatProp("WideBarRatio", &V::WideBarRatio));
    p.push_back(FloatProp("Zoom", &V::Zoom));
    return ComponentClass<V>("TfrxBarCodeView", TfrxView::StaticClass(), std::move(p));
  }();
  return info;
}

// ---- report and datasets ----------------------------------------------------

const ClassInfo& TfrxDataSet::StaticClass() {
  // Parent is TComponent's class, not TfrxComponent's; UserName is its only own property.
  static const ClassInfo info{"TfrxDataSet",
                              &TComponent::StaticClass(),
                              {StringProp("UserName", &TfrxDataSet::UserName)},
                              {}};
  return info;
}

const ClassInfo& TfrxDBDataset::StaticClass() {
  // DataSet is a reference; OpenDataSource defaults to true.
  static const ClassInfo info = ComponentClass<TfrxDBDataset>(
      "TfrxDBDataset", TfrxDataSet::StaticClass(),
      {RefProp("DataSet", &TfrxDBDataset::DataSet),
       BoolProp("OpenDataSource", &TfrxDBDataset::OpenDataSource, true)});
  return info;
}

const ClassInfo& TfrxReport::StaticClass() {
  using R = TfrxReport;
  static const ClassInfo info = [] {
    Props p;
    PropInfo version;
    version.name = "Version";
    version.kind = PropKind::String;
    // Writing always gives kVersion, and the setter drops whatever Version a loaded document
    // holds.
    version.get = [](const TPersistent&) { return PropValue(std::string(kVersion)); };
    version.set = [](TPersistent&, const PropValue&) {};  // always this library's own
    p.push_back(std::move(version));
    // DotMatrixReport, IniFile, ScriptLanguage and ScriptText have no default; StoreInDFM defaults
    // to true.
    p.push_back(BoolProp("DotMatrixReport", &R::DotMatrixReport));
    p.push_back(ObjectProp("EngineOptions", &R::EngineOptions, TfrxEngineOptions::StaticClass()));
    p.push_back(StringProp("IniFile", &R::IniFile));
    p.push_back(
        ObjectProp("PreviewOptions", &R::PreviewOptions, TfrxPreviewOptions::StaticClass()));
    p.push_back(ObjectProp("PrintOptions", &R::PrintOptions, TfrxPrintOptions::StaticClass()));
    // Each options entry is a nested object whose class info is built on first use by its
    // StaticClass().
    p.push_back(ObjectProp("ReportOptions", &R::ReportOptions, TfrxReportOptions::StaticClass()));
    p.push_back(StringProp("ScriptLanguage", &R::ScriptLanguage));
    p.push_back(StringListProp("ScriptText", &R::ScriptText));
    p.push_back(BoolProp("StoreInDFM", &R::StoreInDFM, true));
    p.push_back(Event("OnReportPrint", &R::OnReportPrint));
    p.push_back(Event("OnStartReport", &R::OnStartReport));
    p.push_back(Event("OnStopReport", &R::OnStopReport));
    // Parent is TfrxComponent, not TfrxReportComponent.
    return ComponentClass<R>("TfrxReport", TfrxComponent::StaticClass(), std::move(p));
  }();
  return info;
}

const ClassRegistry& FrClassRegistry() {
  // Built once on first call; each StaticClass() call also builds that class's parents first.
  // Thirty classes are registered: the report, page, bands, views and datasets plus their bases.
  // The value objects such as font, frame and the option classes, and TfrxUnknownObject, are not
  // in the list.
  static const ClassRegistry registry = [] {
    ClassRegistry r;
    for (const ClassInfo* c :
         {&TfrxReport::StaticClass(),         &TfrxReportPage::StaticClass(),
          &TfrxReportTitle::StaticClass(),    &TfrxReportSummary::StaticClass(),
          &TfrxPageHeader::StaticClass(),     &TfrxPageFooter::StaticClass(),
          &TfrxHeader::StaticClass(),         &TfrxFooter::StaticClass(),
          &TfrxGroupHeader::StaticClass(),    &TfrxGroupFooter::StaticClass(),
          &TfrxDataBand::StaticClass(),       &TfrxMasterData::StaticClass(),
          &TfrxDetailData::StaticClass(),     &TfrxSubdetailData::StaticClass(),
          &TfrxChild::StaticClass(),          &TfrxMemoView::StaticClass(),
          &TfrxSysMemoView::StaticClass(),    &TfrxPictureView::StaticClass(),
          &TfrxLineView::StaticClass(),       &TfrxShapeView::StaticClass(),
          &TfrxRichView::StaticClass(),       &TfrxBarCodeView::StaticClass(),
          &TfrxDBDataset::StaticClass(),      &TfrxDataSet::StaticClass(),
          &TfrxBand::StaticClass(),           &TfrxView::StaticClass(),
          &TfrxCustomMemoView::StaticClass(), &TfrxPage::StaticClass(),
          &TfrxComponent::StaticClass(),      &TfrxReportComponent::StaticClass()})
      r.Register(*c);
    return r;
  }();
  return registry;
}

}  // namespace qr2fr
