// Enumerations and named integer constants of the input report model, with
// the identifiers the component streams use for them.
#pragma once

#include <cstdint>

#include "base/rtti.h"

namespace qr2fr::qr {

// The enumerators take the default values 0, 1, 2 and so on. Each enum class in this header is
// declared in the same order as the name list of its Info accessor in qr_enums.cpp, so reordering
// one side alone changes which name a stored value reads as.
enum class TQRBandType {
  rbTitle,
  rbPageHeader,
  rbDetail,
  rbPageFooter,
  rbSummary,
  rbGroupHeader,
  rbGroupFooter,
  rbSubDetail,
  rbColumnHeader,
  rbOverlay,
  rbChild
};
enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum class TPenMode {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};
enum class TBrushStyle {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TQRShapeType {
  qrsRectangle,
  qrsCircle,
  qrsVertLine,
  qrsHorLine,
  qrsTopAndBottom,
  qrsRightAndLeft
};
enum class TQRSysDataType {
  qrsTime,
  qrsDate,
  qrsDateTime,
  qrsPageNumber,
  qrsReportTitle,
  qrsDetailCount,
  qrsDetailNo
};
enum class TFontPitch { fpDefault, fpVariable, fpFixed };
enum class TBarCodeRatio { r10to20, r10to25, r10to30 };
enum class TBarCodeType {
  btCode39,
  btCode39wCheck,
  btEAN13,
  btEAN8,
  btCode128,
  btITF,
  btITFwCheck,
  btPostnet,
  btUPCA
};
enum class TQRUnit { MM, Inches, Pixels, Characters, Native };
enum class TPrinterOrientation { poPortrait, poLandscape };
enum class TQRPaperSize {
  Default,
  Letter,
  LetterSmall,
  Tabloid,
  Ledger,
  Legal,
  Statement,
  Executive,
  A3,
  A4,
  A4Small,
  A5,
  B4,
  B5,
  Folio,
  Quarto,
  qr10X14,
  qr11X17,
  Note,
  Env9,
  Env10,
  Env11,
  Env12,
  Env14,
  CSheet,
  DSheet,
  ESheet,
  Custom
};
// First is 0 and Last is 12; Last is an ordinary paper-bin value with its own stored name, not a
// count of the members.
enum class TQRBin {
  First,
  Lower,
  Middle,
  Manual,
  Envelope,
  EnvManual,
  Auto,
  Tractor,
  SmallFormat,
  LargeFormat,
  LargeCapacity,
  Cassette,
  Last
};

// Set bits (bit n = ordinal n).
inline constexpr std::int64_t kFsBold = 1, kFsItalic = 2, kFsUnderline = 4, kFsStrikeOut = 8;
// These bits combine with bitwise or: a report option value of 3 holds FirstPageHeader and
// LastPageFooter without Compression.
inline constexpr std::int64_t kFirstPageHeader = 1, kLastPageFooter = 2, kCompression = 4;

// Each returns a reference to a table built once, on its first call, so callers may keep the
// reference for the rest of the program.
const EnumInfo& BandTypeInfo();
const EnumInfo& PenStyleInfo();
const EnumInfo& PenModeInfo();
const EnumInfo& BrushStyleInfo();
const EnumInfo& AlignmentInfo();
const EnumInfo& ShapeTypeInfo();
const EnumInfo& SysDataTypeInfo();
const EnumInfo& FontPitchInfo();
const EnumInfo& FontStyleInfo();  // set members
const EnumInfo& BarCodeRatioInfo();
const EnumInfo& BarCodeTypeInfo();
const EnumInfo& UnitInfo();
const EnumInfo& OrientationInfo();
const EnumInfo& PaperSizeInfo();
const EnumInfo& ReportOptionInfo();  // set members
const EnumInfo& BinInfo();

// Colour names (clBlack ...) with their platform values; system colours are
// 0xFF0000nn.
const IdentMap& ColorIdents();
// Character-set names (ANSI_CHARSET ...).
const IdentMap& CharsetIdents();

// These copy entries of ColorIdents so they can be used in constant expressions such as member
// initialisers and property defaults. Each must equal its table entry, for example clBlack
// 0x000000.
inline constexpr std::int64_t clBlack = 0x000000;
inline constexpr std::int64_t clWhite = 0xFFFFFF;
inline constexpr std::int64_t clWindow = 0xFF000005;
inline constexpr std::int64_t clWindowText = 0xFF000008;
inline constexpr std::int64_t clNone = 0x1FFFFFFF;
// These equal DEFAULT_CHARSET and EASTEUROPE_CHARSET in CharsetIdents; kDefaultCharset is the
// Charset a TFont starts with.
inline constexpr std::int64_t kDefaultCharset = 1;
inline constexpr std::int64_t kEastEuropeCharset = 238;

}  // namespace qr2fr::qr
