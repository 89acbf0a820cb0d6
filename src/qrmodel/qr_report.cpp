/*
 * Defines the report's page set-up, printer and label settings, and the property tables the loader
 * reads and writes them through. TQRPage keeps its seven lengths in tenths of a millimetre. Its
 * accessors convert them through TenthMmPerUnit using the owning report's current Units, so the
 * stored values stay put when Units changes. SetValues and Values move the raw lengths as one
 * ordered list, with no conversion. Each StaticClass builds its property table once, on first
 * call.
 */
#include "qrmodel/qr_report.h"

#include "qrmodel/geometry.h"
#include "qrmodel/qr_props.h"

namespace qr2fr::qr {

// Worked values: MM gives 10 per mm, and Inches gives 254 because an inch is 25.4 mm. Characters
// gives 25.4 for a tenth of an inch. At 96 pixels per inch, Pixels gives 254 / 96 ≈ 2.646.
double TenthMmPerUnit(TQRUnit u) {
  switch (u) {
    case TQRUnit::MM:
      return 10.0;
    case TQRUnit::Inches:
      return 254.0;
    case TQRUnit::Pixels:
      return 254.0 / ScreenPixelsPerInch();
    case TQRUnit::Characters:
      return 25.4;
    case TQRUnit::Native:
      return 1.0;
  }
  // An enum value outside the listed cases falls back to millimetres instead of leaving the
  // function without a return value.
  return 10.0;
}

// Units is read on every call. The default length of 2970 reads as 297 in MM and as about 11.69 in
// Inches.
double TQRPage::FromNative(double v) const {
  return v / TenthMmPerUnit(report_.Units);
}
double TQRPage::ToNative(double v) const {
  return v * TenthMmPerUnit(report_.Units);
}

// The slots follow the stored list's order. A shorter list leaves the remaining lengths unchanged,
// and extra entries are ignored. Values are raw tenths of a millimetre, so no unit conversion is
// applied.
void TQRPage::SetValues(const std::vector<double>& values) {
  double* const slots[] = {&native_.bottom, &native_.length, &native_.top,        &native_.width,
                           &native_.left,   &native_.right,  &native_.columnSpace};
  for (std::size_t i = 0; i < values.size() && i < std::size(slots); ++i) *slots[i] = values[i];
}

// Same order as SetValues, so Values() fed back into SetValues() restores the page unchanged.
std::vector<double> TQRPage::Values() const {
  return {native_.bottom, native_.length, native_.top,        native_.width,
          native_.left,   native_.right,  native_.columnSpace};
}

namespace {

// Builds a Float property that goes through the unit-converting accessor pair, so a stored page
// length is read and written in the report's Units. The casts assume the object is a TQRPage.
// std::get throws std::bad_variant_access if the value is not a double.
PropInfo PageLength(std::string name, double (TQRPage::*getter)() const,
                    void (TQRPage::*setter)(double)) {
  PropInfo p;
  p.name = std::move(name);
  p.kind = PropKind::Float;
  p.get = [getter](const TPersistent& o) {
    return PropValue((static_cast<const TQRPage&>(o).*getter)());
  };
  p.set = [setter](TPersistent& o, const PropValue& v) {
    (static_cast<TQRPage&>(o).*setter)(std::get<double>(v));
  };
  return p;
}

}  // namespace

const ClassInfo& TQRPage::StaticClass() {
  static const ClassInfo info = PersistentClass(
      "TQRPage", {PageLength("BottomMargin", &TQRPage::BottomMargin, &TQRPage::SetBottomMargin),
                  PageLength("ColumnSpace", &TQRPage::ColumnSpace, &TQRPage::SetColumnSpace),
                  IntProp<TQRPage>("Columns", &TQRPage::Columns, 1),
                  BoolProp<TQRPage>("Continuous", &TQRPage::Continuous, false),
                  PageLength("LeftMargin", &TQRPage::LeftMargin, &TQRPage::SetLeftMargin),
                  PageLength("Length", &TQRPage::Length, &TQRPage::SetLength),
                  EnumProp<TQRPage>("Orientation", &TQRPage::Orientation, OrientationInfo(),
                                    std::optional(TPrinterOrientation::poPortrait)),
                  EnumProp<TQRPage>("PaperSize", &TQRPage::PaperSize, PaperSizeInfo()),
                  PageLength("RightMargin", &TQRPage::RightMargin, &TQRPage::SetRightMargin),
                  BoolProp<TQRPage>("Ruler", &TQRPage::Ruler, true),
                  PageLength("TopMargin", &TQRPage::TopMargin, &TQRPage::SetTopMargin),
                  PageLength("Width", &TQRPage::Width, &TQRPage::SetWidth)});
  return info;
}

const ClassInfo& TQRPrinterSettings::StaticClass() {
  static const ClassInfo info =
      PersistentClass("TQRPrinterSettings",
                      {IntProp<TQRPrinterSettings>("Copies", &TQRPrinterSettings::Copies, 1),
                       BoolProp<TQRPrinterSettings>("Duplex", &TQRPrinterSettings::Duplex, false),
                       IntProp<TQRPrinterSettings>("FirstPage", &TQRPrinterSettings::FirstPage, 0),
                       IntProp<TQRPrinterSettings>("LastPage", &TQRPrinterSettings::LastPage, 0),
                       EnumProp<TQRPrinterSettings>("OutputBin", &TQRPrinterSettings::OutputBin,
                                                    BinInfo(), std::optional(TQRBin::Auto))});
  return info;
}

const ClassInfo& TQRLabelSettings::StaticClass() {
  static const ClassInfo info =
      PersistentClass("TQRLabelSettings",
                      {IntProp<TQRLabelSettings>("FirstLabel", &TQRLabelSettings::FirstLabel, 0),
                       IntProp<TQRLabelSettings>("LabelCount", &TQRLabelSettings::LabelCount, 0)});
  return info;
}

// At 96 pixels per inch, 210 mm gives about 793.7 pixels and 297 mm gives about 1122.5, which
// round to 794 and 1123.
TQuickRep::TQuickRep() {
  // A new report shows an A4 page in pixels at the screen resolution.
  Width = 794;
  Height = 1123;
}

const ClassInfo& TQuickRep::StaticClass() {
  // Color defaults to clWhite here, and Units defaults to MM, matching the member initialiser. An
  // omitted property therefore leaves the report as constructed.
  static const ClassInfo info = ComponentClass<TQuickRep>(
      "TQuickRep", TCustomPanel::StaticClass(),
      {ColorProp(clWhite), RefProp<TQuickRep>("DataSet", &TQuickRep::DataSet),
       StringListProp<TQuickRep>("Description", &TQuickRep::Description), FontProp(),
       FrameProp(&TQuickRep::Frame),
       ObjectProp<TQuickRep>("LabelSettings", &TQuickRep::LabelSettings,
                             TQRLabelSettings::StaticClass()),
       SetProp<TQuickRep>("Options", &TQuickRep::Options, ReportOptionInfo()),
       ObjectProp<TQuickRep>("Page", &TQuickRep::Page, TQRPage::StaticClass()),
       ObjectProp<TQuickRep>("PrinterSettings", &TQuickRep::PrinterSettings,
                             TQRPrinterSettings::StaticClass()),
       BoolProp<TQuickRep>("PrintIfEmpty", &TQuickRep::PrintIfEmpty, true),
       StringProp<TQuickRep>("ReportTitle", &TQuickRep::ReportTitle),
       BoolProp<TQuickRep>("ShowProgress", &TQuickRep::ShowProgress, true),
       BoolProp<TQuickRep>("SnapToGrid", &TQuickRep::SnapToGrid, true),
       EnumProp<TQuickRep>("Units", &TQuickRep::Units, UnitInfo(), std::optional(TQRUnit::MM)),
       IntProp<TQuickRep>("Zoom", &TQuickRep::Zoom, 100)});
  return info;
}

// Declares no properties of its own, so it publishes exactly those inherited from TQuickRep.
const ClassInfo& TDesignQuickReport::StaticClass() {
  static const ClassInfo info =
      ComponentClass<TDesignQuickReport>("TDesignQuickReport", TQuickRep::StaticClass(), {});
  return info;
}

}  // namespace qr2fr::qr
