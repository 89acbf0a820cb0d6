// Printable objects: the controls placed on bands (or directly on the
// report), and the report designer's descendants of them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "qrmodel/qr_controls.h"
#include "qrmodel/qr_data.h"

namespace qr2fr::qr {

class TQRPrintable : public TCustomPanel {
  QR2FR_CLASS()
 public:
  TQRFrame Frame;
  TQRSize Size{true};
  bool Transparent = false;
};

// An object stored inside a placeholder, which the load does not create.
struct TQRContainedObject {
  std::string className;
  std::string name;
  std::string parent;  // name of the object that holds it; empty for the placeholder
};

// Stands in for a stored object of a class this model does not know; it keeps
// the stored class name and what it held so that the converter can name them.
class TQRUnknownPrintable final : public TQRPrintable {
 public:
  explicit TQRUnknownPrintable(std::string className);
  // Every object's own class descends from this one.
  const ClassInfo& Class() const override { return *info_; }
  static const ClassInfo& StaticClass();

  // Everything stored inside it, depth first.
  std::vector<TQRContainedObject> Contents;
  // Stored like a band: a size of (Height, Width) and no position of its own
  // within it (a third-party band class).
  bool StandsLikeBand() const { return Size.BandLayout(); }

 private:
  std::unique_ptr<ClassInfo> info_;
};

class TQRCustomLabel : public TQRPrintable {
  QR2FR_CLASS()
 public:
  TQRCustomLabel();
  std::string Caption;
  TAlignment Alignment = TAlignment::taLeftJustify;
  bool AlignToBand = false;
  bool AutoSize = true;
  bool AutoStretch = false;
  bool WordWrap = true;

  int FontSize() const { return Font.Size; }
};

class TQRLabel : public TQRCustomLabel {
  QR2FR_CLASS()
};

class TQRDBText : public TQRCustomLabel {
  QR2FR_CLASS()
 public:
  ComponentRef<TDataSet> DataSet;
  std::string DataField;
  std::string Mask;
};

class TQRExpr : public TQRCustomLabel {
  QR2FR_CLASS()
 public:
  std::string Expression;
  std::string Mask;
  ComponentRef<TComponent> Master;
  bool ResetAfterPrint = false;
};

class TQRDBCalc final : public TQRExpr {
  QR2FR_CLASS()
 public:
  ComponentRef<TDataSet> DataSet;
  std::string DataField;
};

class TQRSysData : public TQRCustomLabel {
  QR2FR_CLASS()
 public:
  TQRSysDataType Data = TQRSysDataType::qrsTime;
  std::string Text;
};

class TQRMemo : public TQRCustomLabel {
  QR2FR_CLASS()
 public:
  std::vector<std::string> Lines;
};

class TQRExprMemo final : public TQRCustomLabel {
  QR2FR_CLASS()
 public:
  std::vector<std::string> Lines;
  bool RemoveBlankLines = false;
};

class TQRShape : public TQRPrintable {
  QR2FR_CLASS()
 public:
  TQRShapeType Shape = TQRShapeType::qrsRectangle;
  TBrush Brush;
  TPen Pen;
  int VertAdjust = 0;
};

class TQRImage : public TQRPrintable {
  QR2FR_CLASS()
 public:
  bool AutoSize = false;
  bool Center = false;
  TPicture Picture;
  bool Stretch = false;
};

class TQRDBImage : public TQRPrintable {
  QR2FR_CLASS()
 public:
  ComponentRef<TDataSet> DataSet;
  std::string DataField;
  bool Center = true;
  bool Stretch = false;
};

// Shared by the rich-text classes; not itself a class of the streams.
class TQRCustomRichText : public TQRPrintable {
  QR2FR_CLASS()
 public:
  TQRCustomRichText();
  std::vector<std::string> Lines;
  TAlignment Alignment = TAlignment::taLeftJustify;
  bool AutoStretch = false;
};

class TQRRichText : public TQRCustomRichText {
  QR2FR_CLASS()
};

class TPsQRRichText final : public TQRRichText {
  QR2FR_CLASS()
};

class TQRDBRichText : public TQRCustomRichText {
  QR2FR_CLASS()
 public:
  ComponentRef<TDataSet> DataSet;
  std::string DataField;
};

class TBarCode : public TQRPrintable {
  QR2FR_CLASS()
 public:
  std::string Text;
  TBarCodeRatio Ratio = TBarCodeRatio::r10to20;
  std::int64_t fgColor = clBlack;
  TBarCodeType BarType = TBarCodeType::btCode39;
};

class TDBBarCode : public TBarCode {
  QR2FR_CLASS()
 public:
  ComponentRef<TDataSet> DataSet;
  std::string DataField;
};

// The report designer's classes: the same objects with a BlockDelete flag and
// a few settings of their own.
class TQRDesignLabel final : public TQRLabel {
  QR2FR_CLASS()
 public:
  bool BlockDelete = false;
};

class TQRDesignDBText final : public TQRDBText {
  QR2FR_CLASS()
 public:
  bool BlockDelete = false;
  bool BlankIfZero = false;
  bool SuppressRepeatedValues = false;
};

class TQRDesignExpr final : public TQRExpr {
  QR2FR_CLASS()
 public:
  bool BlockDelete = false;
};

class TQRDesignSysdata final : public TQRSysData {
  QR2FR_CLASS()
 public:
  bool BlockDelete = false;
};

class TQRDesignMemo final : public TQRMemo {
  QR2FR_CLASS()
 public:
  bool BlockDelete = false;
};

class TQRDesignShape final : public TQRShape {
  QR2FR_CLASS()
 public:
  bool BlockDelete = false;
};

class TQRDesignImage final : public TQRImage {
  QR2FR_CLASS()
 public:
  bool BlockDelete = false;
};

class TQRDesignDBImage final : public TQRDBImage {
  QR2FR_CLASS()
 public:
  bool BlockDelete = false;
};

class TQRDesignRichtext final : public TQRRichText {
  QR2FR_CLASS()
 public:
  bool BlockDelete = false;
};

class TQRDesignDBRichtext final : public TQRDBRichText {
  QR2FR_CLASS()
 public:
  bool BlockDelete = false;
};

class TQRDesignBarcode final : public TBarCode {
  QR2FR_CLASS()
 public:
  bool BlockDelete = false;
};

class TQRDesignDBBarcode final : public TDBBarCode {
  QR2FR_CLASS()
 public:
  bool BlockDelete = false;
};

}  // namespace qr2fr::qr
