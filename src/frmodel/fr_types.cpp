/*
 * Backs the value types of the report model. Each enumeration's identifier list is built once as a
 * function-local static, and the position of each identifier is the ordinal of its value. The
 * lists must follow the order of the enum class declarations in the header, and they also describe
 * the sets of frame sides, font styles and preview buttons. One map resolves colour and
 * character-set names. A font's point size is derived from its pixel height and back, and the
 * current time becomes the platform's day count.
 */
#include "frmodel/fr_types.h"

#include <chrono>
#include <cmath>

namespace qr2fr {

const EnumInfo& OrientationInfo() {
  // The type name here differs from the C++ enum name, so the name in each list need not match its
  // enum.
  static const EnumInfo info{"TPrinterOrientation", {"poPortrait", "poLandscape"}};
  return info;
}
const EnumInfo& HAlignInfo() {
  static const EnumInfo info{"TfrxHAlign", {"haLeft", "haRight", "haCenter", "haBlock"}};
  return info;
}
const EnumInfo& VAlignInfo() {
  static const EnumInfo info{"TfrxVAlign", {"vaTop", "vaBottom", "vaCenter"}};
  return info;
}
const EnumInfo& AlignInfo() {
  static const EnumInfo info{
      "TfrxAlign", {"baNone", "baLeft", "baRight", "baCenter", "baWidth", "baBottom", "baClient"}};
  return info;
}
const EnumInfo& StretchModeInfo() {
  static const EnumInfo info{"TfrxStretchMode", {"smDontStretch", "smActualHeight", "smMaxHeight"}};
  return info;
}
const EnumInfo& ShiftModeInfo() {
  static const EnumInfo info{"TfrxShiftMode", {"smDontShift", "smAlways", "smWhenOverlapped"}};
  return info;
}
const EnumInfo& FrameStyleInfo() {
  static const EnumInfo info{
      "TfrxFrameStyle", {"fsSolid", "fsDash", "fsDot", "fsDashDot", "fsDashDotDot", "fsDouble"}};
  return info;
}
const EnumInfo& FormatKindInfo() {
  static const EnumInfo info{"TfrxFormatKind", {"fkText", "fkNumeric", "fkDateTime", "fkBoolean"}};
  return info;
}
const EnumInfo& ShapeKindInfo() {
  static const EnumInfo info{
      "TfrxShapeKind", {"skRectangle", "skRoundRectangle", "skEllipse", "skTriangle", "skDiamond"}};
  return info;
}
const EnumInfo& BrushStyleInfo() {
  static const EnumInfo info{"TBrushStyle",
                             {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal",
                              "bsBDiagonal", "bsCross", "bsDiagCross"}};
  return info;
}
const EnumInfo& BarTypeInfo() {
  // The list has 23 entries, and bcCode39 sits at ordinal 3, which matches the default BarType of
  // a barcode view.
  static const EnumInfo info{"TfrxBarcodeType",
                             {"bcCode_2_5_interleaved",
                              "bcCode_2_5_industrial",
                              "bcCode_2_5_matrix",
                              "bcCode39",
                              "bcCode39Extended",
                              "bcCode128A",
                              "bcCode128B",
                              "bcCode128C",
                              "bcCode93",
                              "bcCode93Extended",
                              "bcCodeMSI",
                              "bcCodePostNet",
                              "bcCodeCodabar",
                              "bcCodeEAN8",
                              "bcCodeEAN13",
                              "bcCodeUPC_A",
                              "bcCodeUPC_E0",
                              "bcCodeUPC_E1",
                              "bcCodeUPC_Supp2",
                              "bcCodeUPC_Supp5",
                              "bcCodeEAN128A",
                              "bcCodeEAN128B",
                              "bcCodeEAN128C"}};
  return info;
}
const EnumInfo& ZoomModeInfo() {
  static const EnumInfo info{"TfrxZoomMode",
                             {"zmDefault", "zmWholePage", "zmPageWidth", "zmManyPages"}};
  return info;
}
const EnumInfo& FrameTypeInfo() {
  static const EnumInfo info{"TfrxFrameType", {"ftLeft", "ftRight", "ftTop", "ftBottom"}};
  return info;
}
const EnumInfo& FontStyleInfo() {
  static const EnumInfo info{"TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}};
  return info;
}
const EnumInfo& PreviewButtonsInfo() {
  // There are twelve buttons, so the default Buttons value 4095, which is 2 to the 12th minus 1,
  // sets every bit.
  static const EnumInfo info{
      "TfrxPreviewButton",
      {"pbPrint", "pbLoad", "pbSave", "pbExport", "pbZoom", "pbFind", "pbOutline", "pbPageSetup",
       "pbTools", "pbEdit", "pbNavigator", "pbExportQuick"}};
  return info;
}

const IdentMap& ColorIdents() {
  // Red sits in the low byte (clRed 0x0000FF, clBlue 0xFF0000). Character-set names share the map,
  // and DEFAULT_CHARSET is 1, the same as kDefaultCharset.
  static const IdentMap map{
      {{"clBlack", 0x000000}, {"clMaroon", 0x000080},      {"clGreen", 0x008000},
       {"clOlive", 0x008080}, {"clNavy", 0x800000},        {"clPurple", 0x800080},
       {"clTeal", 0x808000},  {"clGray", 0x808080},        {"clSilver", 0xC0C0C0},
       {"clRed", 0x0000FF},   {"clLime", 0x00FF00},        {"clYellow", 0x00FFFF},
       {"clBlue", 0xFF0000},  {"clFuchsia", 0xFF00FF},     {"clAqua", 0xFFFF00},
       {"clWhite", 0xFFFFFF}, {"clNone", clNone},          {"DEFAULT_CHARSET", 1},
       {"ANSI_CHARSET", 0},   {"EASTEUROPE_CHARSET", 238}, {"RUSSIAN_CHARSET", 204}}};
  return map;
}

int TfrxFont::Size() const {
  // The platform's MulDiv rounds half away from zero.
  return static_cast<int>(-std::lround(Height * 72.0 / 96.0));
}

void TfrxFont::SetSize(int points) {
  // 10 points gives 13.33, which rounds to 13 and is stored as -13, so the default font
  // round-trips.
  Height = static_cast<int>(-std::lround(points * 96.0 / 72.0));
}

bool TfrxFont::operator==(const TfrxFont& other) const {
  // All five fields take part. HasDefaultFont compares against a default-built font, so any
  // change, including Charset, counts as non-default.
  return Charset == other.Charset && Color == other.Color && Height == other.Height &&
         Name == other.Name && Style == other.Style;
}

double NowAsDateTime() {
  using namespace std::chrono;
  // 1899-12-30 is day 0 of the platform's date type; 1970-01-01 is day 25569.
  const double seconds = duration<double>(system_clock::now().time_since_epoch()).count();
  // Dividing seconds by 86400 gives fractional days, so noon on 1970-01-01 yields 25569.5. No
  // time-zone offset is applied, so the value is UTC.
  return 25569.0 + seconds / 86400.0;
}

}  // namespace qr2fr
