/*
 * Builds, once each, the tables pairing each enumeration and set of the report model with the
 * identifiers it is written as, plus name-to-number maps for colours and character sets. Each
 * accessor keeps its table in a function-local static. The table is therefore built on the first
 * call, thread-safely, and the returned reference stays valid for the rest of the program. An
 * EnumInfo holds the type's stream name and its identifiers in declaration order, and these pair
 * by position with the enum classes and bit constants of qr_enums.h.
 */
#include "qrmodel/qr_enums.h"

namespace qr2fr::qr {

// The eleven names run in the same order as the TQRBandType enumerators, so position 0 is rbTitle
// and position 10 is rbChild. Moving a name here without moving its enumerator pairs the wrong
// value with it.
const EnumInfo& BandTypeInfo() {
  static const EnumInfo info{
      "TQRBandType",
      {"rbTitle", "rbPageHeader", "rbDetail", "rbPageFooter", "rbSummary", "rbGroupHeader",
       "rbGroupFooter", "rbSubDetail", "rbColumnHeader", "rbOverlay", "rbChild"}};
  return info;
}

const EnumInfo& PenStyleInfo() {
  static const EnumInfo info{
      "TPenStyle",
      {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"}};
  return info;
}

// Sixteen names, matched by position to TPenMode. pmCopy, the default a TPen reads and writes,
// sits at position 4.
const EnumInfo& PenModeInfo() {
  static const EnumInfo info{"TPenMode",
                             {"pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy",
                              "pmMergePenNot", "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen",
                              "pmMerge", "pmNotMerge", "pmMask", "pmNotMask", "pmXor", "pmNotXor"}};
  return info;
}

const EnumInfo& BrushStyleInfo() {
  static const EnumInfo info{"TBrushStyle",
                             {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal",
                              "bsBDiagonal", "bsCross", "bsDiagCross"}};
  return info;
}

const EnumInfo& AlignmentInfo() {
  static const EnumInfo info{"TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}};
  return info;
}

const EnumInfo& ShapeTypeInfo() {
  static const EnumInfo info{"TQRShapeType",
                             {"qrsRectangle", "qrsCircle", "qrsVertLine", "qrsHorLine",
                              "qrsTopAndBottom", "qrsRightAndLeft"}};
  return info;
}

const EnumInfo& SysDataTypeInfo() {
  static const EnumInfo info{"TQRSysDataType",
                             {"qrsTime", "qrsDate", "qrsDateTime", "qrsPageNumber",
                              "qrsReportTitle", "qrsDetailCount", "qrsDetailNo"}};
  return info;
}

const EnumInfo& FontPitchInfo() {
  static const EnumInfo info{"TFontPitch", {"fpDefault", "fpVariable", "fpFixed"}};
  return info;
}

// A set rather than an enumeration: the name at position n is bit n. So fsUnderline at position 2
// is the bit kFsUnderline = 4, and a style of 5 means fsBold plus fsUnderline.
const EnumInfo& FontStyleInfo() {
  static const EnumInfo info{"TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}};
  return info;
}

// The type-name string is spelt TBarcodeRatio although the C++ enum is TBarCodeRatio; the string,
// not the C++ name, is the identifier this table carries.
const EnumInfo& BarCodeRatioInfo() {
  static const EnumInfo info{"TBarcodeRatio", {"r10to20", "r10to25", "r10to30"}};
  return info;
}

const EnumInfo& BarCodeTypeInfo() {
  static const EnumInfo info{"TBarcodeType",
                             {"btCode39", "btCode39wCheck", "btEAN13", "btEAN8", "btCode128",
                              "btITF", "btITFwCheck", "btPostnet", "btUPCA"}};
  return info;
}

const EnumInfo& UnitInfo() {
  static const EnumInfo info{"TQRUnit", {"MM", "Inches", "Pixels", "Characters", "Native"}};
  return info;
}

const EnumInfo& OrientationInfo() {
  static const EnumInfo info{"TPrinterOrientation", {"poPortrait", "poLandscape"}};
  return info;
}

// Twenty-eight names matching TQRPaperSize one for one, from Default at 0 to Custom at 27.
const EnumInfo& PaperSizeInfo() {
  static const EnumInfo info{
      "TQRPaperSize",
      {"Default",   "Letter", "LetterSmall", "Tabloid", "Ledger", "Legal",  "Statement",
       "Executive", "A3",     "A4",          "A4Small", "A5",     "B4",     "B5",
       "Folio",     "Quarto", "qr10X14",     "qr11X17", "Note",   "Env9",   "Env10",
       "Env11",     "Env12",  "Env14",       "CSheet",  "DSheet", "ESheet", "Custom"}};
  return info;
}

// Another set: FirstPageHeader, LastPageFooter and Compression are bits 0, 1 and 2, which are
// kFirstPageHeader 1, kLastPageFooter 2 and kCompression 4.
const EnumInfo& ReportOptionInfo() {
  static const EnumInfo info{"TQuickReportOption",
                             {"FirstPageHeader", "LastPageFooter", "Compression"}};
  return info;
}

const EnumInfo& BinInfo() {
  static const EnumInfo info{
      "TQRBin",
      {"First", "Lower", "Middle", "Manual", "Envelope", "EnvManual", "Auto", "Tractor",
       "SmallFormat", "LargeFormat", "LargeCapacity", "Cassette", "Last"}};
  return info;
}

// Colour values keep red in the low byte and blue in the third, as clRed 0x0000FF and clBlue
// 0xFF0000 show. The system colours from clScrollBar on take the form 0xFF0000nn, with clWindow at
// 0xFF000005. clBlack, clWhite, clWindow, clWindowText and clNone are repeated as constexpr
// constants in qr_enums.h and must keep the values listed here.
const IdentMap& ColorIdents() {
  static const IdentMap map{{
      {"clBlack", 0x000000},
      {"clMaroon", 0x000080},
      {"clGreen", 0x008000},
      {"clOlive", 0x008080},
      {"clNavy", 0x800000},
      {"clPurple", 0x800080},
      {"clTeal", 0x808000},
      {"clGray", 0x808080},
      {"clSilver", 0xC0C0C0},
      {"clRed", 0x0000FF},
      {"clLime", 0x00FF00},
      {"clYellow", 0x00FFFF},
      {"clBlue", 0xFF0000},
      {"clFuchsia", 0xFF00FF},
      {"clAqua", 0xFFFF00},
      {"clWhite", 0xFFFFFF},
      {"clMoneyGreen", 0xC0DCC0},
      {"clSkyBlue", 0xF0CAA6},
      {"clCream", 0xF0FBFF},
      {"clMedGray", 0xA4A0A0},
      {"clNone", 0x1FFFFFFF},
      {"clDefault", 0x20000000},
      {"clScrollBar", 0xFF000000},
      {"clBackground", 0xFF000001},
      {"clActiveCaption", 0xFF000002},
      {"clInactiveCaption", 0xFF000003},
      {"clMenu", 0xFF000004},
      {"clWindow", 0xFF000005},
      {"clWindowFrame", 0xFF000006},
      {"clMenuText", 0xFF000007},
      {"clWindowText", 0xFF000008},
      {"clCaptionText", 0xFF000009},
      {"clActiveBorder", 0xFF00000A},
      {"clInactiveBorder", 0xFF00000B},
      {"clAppWorkSpace", 0xFF00000C},
      {"clHighlight", 0xFF00000D},
      {"clHighlightText", 0xFF00000E},
      {"clBtnFace", 0xFF00000F},
      {"clBtnShadow", 0xFF000010},
      {"clGrayText", 0xFF000011},
      {"clBtnText", 0xFF000012},
      {"clInactiveCaptionText", 0xFF000013},
      {"clBtnHighlight", 0xFF000014},
      {"cl3DDkShadow", 0xFF000015},
      {"cl3DLight", 0xFF000016},
      {"clInfoText", 0xFF000017},
      {"clInfoBk", 0xFF000018},
      {"clHotLight", 0xFF00001A},
      {"clGradientActiveCaption", 0xFF00001B},
      {"clGradientInactiveCaption", 0xFF00001C},
      {"clMenuHighlight", 0xFF00001D},
      {"clMenuBar", 0xFF00001E},
  }};
  return map;
}

// DEFAULT_CHARSET (1) and EASTEUROPE_CHARSET (238) also appear as kDefaultCharset and
// kEastEuropeCharset in qr_enums.h, so a change to either entry has to be made in both places.
const IdentMap& CharsetIdents() {
  static const IdentMap map{{
      {"ANSI_CHARSET", 0},      {"DEFAULT_CHARSET", 1},    {"SYMBOL_CHARSET", 2},
      {"MAC_CHARSET", 77},      {"SHIFTJIS_CHARSET", 128}, {"HANGEUL_CHARSET", 129},
      {"JOHAB_CHARSET", 130},   {"GB2312_CHARSET", 134},   {"CHINESEBIG5_CHARSET", 136},
      {"GREEK_CHARSET", 161},   {"TURKISH_CHARSET", 162},  {"VIETNAMESE_CHARSET", 163},
      {"HEBREW_CHARSET", 177},  {"ARABIC_CHARSET", 178},   {"BALTIC_CHARSET", 186},
      {"RUSSIAN_CHARSET", 204}, {"THAI_CHARSET", 222},     {"EASTEUROPE_CHARSET", 238},
      {"OEM_CHARSET", 255},
  }};
  return map;
}

}  // namespace qr2fr::qr
