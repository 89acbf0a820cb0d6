// Value types of the output report model: enumerations, fonts, frames,
// display formats and the report's option groups. Each is a persistent with
// its own class metadata so that its members are written with a dotted prefix.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/component.h"
#include "base/rtti.h"

namespace qr2fr {

// Colour values are the platform's 32-bit colour type.
using TColor = std::int32_t;
inline constexpr TColor clBlack = 0;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clNone = 0x1FFFFFFF;  // the report library's "no colour"

enum class TfrxOrientation { poPortrait, poLandscape };
enum class TfrxHAlign { haLeft, haRight, haCenter, haBlock };
enum class TfrxVAlign { vaTop, vaBottom, vaCenter };
enum class TfrxAlign { baNone, baLeft, baRight, baCenter, baWidth, baBottom, baClient };
enum class TfrxStretchMode { smDontStretch, smActualHeight, smMaxHeight };
enum class TfrxShiftMode { smDontShift, smAlways, smWhenOverlapped };
enum class TfrxFrameStyle { fsSolid, fsDash, fsDot, fsDashDot, fsDashDotDot, fsDouble };
enum class TfrxFormatKind { fkText, fkNumeric, fkDateTime, fkBoolean };
enum class TfrxShapeKind { skRectangle, skRoundRectangle, skEllipse, skTriangle, skDiamond };
enum class TfrxBrushStyle {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};
enum class TfrxBarType {
  bcCode_2_5_interleaved,
  bcCode_2_5_industrial,
  bcCode_2_5_matrix,
  bcCode39,
  bcCode39Extended,
  bcCode128A,
  bcCode128B,
  bcCode128C,
  bcCode93,
  bcCode93Extended,
  bcCodeMSI,
  bcCodePostNet,
  bcCodeCodabar,
  bcCodeEAN8,
  bcCodeEAN13,
  bcCodeUPC_A,
  bcCodeUPC_E0,
  bcCodeUPC_E1,
  bcCodeUPC_Supp2,
  bcCodeUPC_Supp5,
  bcCodeEAN128A,
  bcCodeEAN128B,
  bcCodeEAN128C
};
enum class TfrxZoomMode { zmDefault, zmWholePage, zmPageWidth, zmManyPages };

// Identifier lists of the enumerations and sets above, in ordinal order.
const EnumInfo& OrientationInfo();
const EnumInfo& HAlignInfo();
const EnumInfo& VAlignInfo();
const EnumInfo& AlignInfo();
const EnumInfo& StretchModeInfo();
const EnumInfo& ShiftModeInfo();
const EnumInfo& FrameStyleInfo();
const EnumInfo& FormatKindInfo();
const EnumInfo& ShapeKindInfo();
const EnumInfo& BrushStyleInfo();
const EnumInfo& BarTypeInfo();
const EnumInfo& ZoomModeInfo();
const EnumInfo& FrameTypeInfo();       // set: ftLeft, ftRight, ftTop, ftBottom
const EnumInfo& FontStyleInfo();       // set: fsBold, fsItalic, fsUnderline, fsStrikeOut
const EnumInfo& PreviewButtonsInfo();  // set of the preview window's buttons
// Colour and character-set names accepted when reading.
const IdentMap& ColorIdents();

class TfrxFont final : public TPersistent {
 public:
  static constexpr int fsBold = 1;
  static constexpr int fsItalic = 2;
  static constexpr int fsUnderline = 4;
  static constexpr int fsStrikeOut = 8;
  static constexpr int kDefaultCharset = 1;

  QR2FR_CLASS()

  // Points, derived from Height at 96 pixels per inch.
  int Size() const;
  void SetSize(int points);
  bool operator==(const TfrxFont& other) const;

  int Charset = kDefaultCharset;
  TColor Color = clBlack;
  int Height = -13;
  std::string Name = "Arial";
  int Style = 0;  // fsBold | fsItalic | ...
};

class TfrxFrame final : public TPersistent {
 public:
  static constexpr int ftLeft = 1;
  static constexpr int ftRight = 2;
  static constexpr int ftTop = 4;
  static constexpr int ftBottom = 8;

  QR2FR_CLASS()

  TColor Color = clBlack;
  bool DropShadow = false;
  TColor ShadowColor = clBlack;
  double ShadowWidth = 4;
  TfrxFrameStyle Style = TfrxFrameStyle::fsSolid;
  int Typ = 0;  // ftLeft | ftRight | ...
  double Width = 1;
};

class TfrxDisplayFormat final : public TPersistent {
  QR2FR_CLASS()
 public:
  std::string DecimalSeparator;
  std::string FormatStr;
  TfrxFormatKind Kind = TfrxFormatKind::fkText;
};

class TfrxEngineOptions final : public TPersistent {
  QR2FR_CLASS()
 public:
  bool ConvertNulls = true;
  bool DoublePass = false;
  bool PrintIfEmpty = true;
  bool UseFileCache = false;
};

class TfrxPreviewOptions final : public TPersistent {
  QR2FR_CLASS()
 public:
  bool AllowEdit = true;
  int Buttons = 4095;
  bool DoubleBuffered = true;
  bool Maximized = true;
  bool MDIChild = false;
  bool Modal = true;
  bool OutlineExpand = true;
  bool OutlineVisible = false;
  bool ShowCaptions = false;
  double Zoom = 1;
  TfrxZoomMode ZoomMode = TfrxZoomMode::zmDefault;
};

class TfrxPrintOptions final : public TPersistent {
  QR2FR_CLASS()
 public:
  std::string Printer = "Default";
  bool Reverse = false;
  bool ShowDialog = true;
};

class TfrxReportOptions final : public TPersistent {
  QR2FR_CLASS()
 public:
  std::string Author;
  double CreateDate = 0;  // days since 1899-12-30, as the platform's date type
  std::vector<std::string> Description;
  std::string Name;
  double LastChange = 0;
};

// The platform's current date and time as its floating-point date type.
double NowAsDateTime();

}  // namespace qr2fr
