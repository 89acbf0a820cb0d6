/*
 * Turns QuickReport shapes, images, data-bound images, rich text and barcodes into views created
 * as children of the target band. Each places its view with SetViewBounds, except lines, which
 * work from the print box directly, and converts the frame; shapes take their frame look from the
 * pen and report what the output cannot show to the converter's ledger. Data-bound images and
 * barcodes name their dataset field on the view and report it through the converter's
 * AddUsedField.
 */
#include "engine/graphic_conversion.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/messages.h"
#include "base/rtti.h"
#include "base/text.h"
#include "engine/conversion_steps.h"
#include "engine/expression.h"
#include "engine/qr_frp_convert.h"
#include "qrmodel/print_bounds.h"

namespace qr2fr {

namespace {

using qr::TQRShapeType;

bool Cleared(const qr::TPen& pen) {
  return pen.Style == qr::TPenStyle::psClear;
}

// The pen as the view's frame draws it: colour, width and style; a cleared
// pen draws nothing.
void PenToFrame(const qr::TPen& pen, TfrxFrame& frame) {
  if (Cleared(pen)) {
    frame.Color = clNone;
    return;
  }
  frame.Color = static_cast<TColor>(pen.Color);
  // A zero pen width still draws: width 0 gives 1.
  frame.Width = std::max(pen.Width, 1);
  frame.Style = PenStyleToFrameStyle(pen.Style);
}

// What the output cannot draw of a shape: a pen mode, and a frame of its own
// beside the pen when the view's frame carries the pen.
void AccountShapeLosses(TQrFrpConvert& converter, const qr::TQRShape& shape, bool frameSidesKept) {
  ObjectLedger& ledger = converter.Ledger();
  if (shape.Pen.Mode != qr::TPenMode::pmCopy && !Cleared(shape.Pen))
    ledger.NotKept(shape, "Pen.Mode");
  const qr::TQRFrame& frame = shape.Frame;
  if (!DrawsFrame(frame)) return;
  // Only filled shapes pass frameSidesKept; lines and framed memos report every drawn side, since
  // their view frame comes from the pen alone.
  if (!frameSidesKept) {
    for (const auto& [drawn, name] : {std::pair{frame.DrawTop, "Frame.DrawTop"},
                                      std::pair{frame.DrawBottom, "Frame.DrawBottom"},
                                      std::pair{frame.DrawLeft, "Frame.DrawLeft"},
                                      std::pair{frame.DrawRight, "Frame.DrawRight"}})
      if (drawn) ledger.NotKept(shape, name);
    return;
  }
  // The sides are drawn, but with the pen's colour, width and style.
  const qr::TPen& pen = shape.Pen;
  // PenToFrame overwrites the copied sides' look, so any difference from the pen is lost; widths
  // compare after the same minimum of 1, so frame width 0 and pen width 1 count as equal, while a
  // cleared pen loses all three.
  if (Cleared(pen) || frame.Color != pen.Color) ledger.NotKept(shape, "Frame.Color");
  if (Cleared(pen) || std::max(frame.Width, 1) != std::max(pen.Width, 1))
    ledger.NotKept(shape, "Frame.Width");
  if (Cleared(pen) || PenStyleToFrameStyle(frame.Style) != PenStyleToFrameStyle(pen.Style))
    ledger.NotKept(shape, "Frame.Style");
}

void ConvertFilledShape(TQrFrpConvert& converter, const qr::TQRShape& shape, TfrxBand& band,
                        const PassState& pass) {
  auto& view = band.CreateChild<TfrxShapeView>();
  view.Shape = shape.Shape == TQRShapeType::qrsCircle ? TfrxShapeKind::skEllipse
                                                      : TfrxShapeKind::skRectangle;
  SetViewBounds(view, shape, pass);
  view.Color = static_cast<TColor>(shape.Brush.Color);
  view.BrushStyle = static_cast<TfrxBrushStyle>(shape.Brush.Style);
  // Sides come from the shape's frame first, and PenToFrame then sets their colour, width and
  // style; swapping the two calls would let the frame's look win.
  if (DrawsFrame(shape.Frame)) CopyFrameSides(shape.Frame, view.Frame);
  PenToFrame(shape.Pen, view.Frame);
  AccountShapeLosses(converter, shape, true);
}

// Lines are placed through the middle of the object's box, without the clamp
// and margin shift of the other views.
void ConvertLine(TQrFrpConvert& converter, const qr::TQRShape& shape, TfrxBand& band,
                 const PassState& pass) {
  auto& view = band.CreateChild<TfrxLineView>();
  view.SetName(shape.Name());
  const qr::PrintBounds box = qr::PrintBoundsOf(shape, pass.Zoom);
  if (shape.Shape == TQRShapeType::qrsVertLine) {
    // Vertical lines run through the horizontal middle: box Left 10 and Width 4 give Left 12, with
    // the box's full height.
    view.Left = box.Left + box.Width / 2.0;
    view.Top = box.Top;
    view.Height = box.Height;
  } else {
    view.Left = box.Left;
    view.Top = box.Top + box.Height / 2.0;
    view.Width = box.Width;
  }
  view.LineColor = static_cast<TColor>(shape.Brush.Color);
  PenToFrame(shape.Pen, view.Frame);
  AccountShapeLosses(converter, shape, false);
}

void ConvertFramedMemo(TQrFrpConvert& converter, const qr::TQRShape& shape, TfrxBand& band,
                       const PassState& pass) {
  auto& memo = band.CreateChild<TfrxMemoView>();
  if (!Cleared(shape.Pen)) {
    // Only an uncleared pen gives the memo sides: top and bottom, or left and right for the other
    // shape type.
    memo.Frame.Typ = shape.Shape == TQRShapeType::qrsTopAndBottom
                         ? TfrxFrame::ftTop | TfrxFrame::ftBottom
                         : TfrxFrame::ftLeft | TfrxFrame::ftRight;
    PenToFrame(shape.Pen, memo.Frame);
  }
  memo.SetName(shape.Name());
  SetViewBounds(memo, shape, pass);
  // A clear brush leaves the memo unfilled; otherwise colour and brush style come from the brush.
  if (shape.Brush.Style == qr::TBrushStyle::bsClear) {
    memo.Color = clNone;
  } else {
    memo.Color = static_cast<TColor>(shape.Brush.Color);
    memo.BrushStyle = static_cast<TfrxBrushStyle>(shape.Brush.Style);
  }
  AccountShapeLosses(converter, shape, false);
}

// The picture view's picture as report documents embed it: a property
// "Data" holding, as a binary value, the graphic as the stored report held it
// (class name, then the graphic's own stream form), in hexadecimal digits.
std::string PicturePropData(const std::string& graphic) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string bytes =
      "\x04"
      "Data"
      "\x0A";
  // The graphic's length follows as four bytes, least significant first: 300 gives 2C 01 00 00.
  // Every byte then becomes two upper-case hex digits, high half first, so the result is twice the
  // byte count long.
  const auto length = static_cast<std::uint32_t>(graphic.size());
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(length >> shift));
  std::string hex;
  hex.reserve((bytes.size() + graphic.size()) * 2);
  auto append = [&hex](std::string_view part) {
    for (const char c : part) {
      const auto b = static_cast<unsigned char>(c);
      hex.push_back(kDigits[b >> 4]);
      hex.push_back(kDigits[b & 15]);
    }
  };
  append(bytes);
  append(graphic);
  return hex;
}

// Stretching turns aspect keeping off; not stretching leaves KeepAspectRatio as the view had it.
void SetStretch(TfrxPictureView& view, bool stretch) {
  view.Stretched = stretch;
  if (stretch) view.KeepAspectRatio = false;
}

// The two ITF kinds have no counterpart and give nullopt, as does any value outside the listed
// kinds.
std::optional<TfrxBarType> BarTypeOf(qr::TBarCodeType type) {
  using qr::TBarCodeType;
  switch (type) {
    case TBarCodeType::btCode39:
      return TfrxBarType::bcCode39;
    case TBarCodeType::btCode39wCheck:
      return TfrxBarType::bcCode39Extended;
    case TBarCodeType::btEAN13:
      return TfrxBarType::bcCodeEAN13;
    case TBarCodeType::btEAN8:
      return TfrxBarType::bcCodeEAN8;
    case TBarCodeType::btCode128:
      return TfrxBarType::bcCode128A;
    case TBarCodeType::btITF:
    case TBarCodeType::btITFwCheck:
      return std::nullopt;
    case TBarCodeType::btPostnet:
      return TfrxBarType::bcCodePostNet;
    case TBarCodeType::btUPCA:
      return TfrxBarType::bcCodeUPC_A;
  }
  return std::nullopt;
}

// The narrow-to-wide quotient of the old ratio: 10/20, 10/25 and 10/30; a value outside the enum
// falls back to 0.5.
double WideBarRatioOf(qr::TBarCodeRatio ratio) {
  switch (ratio) {
    case qr::TBarCodeRatio::r10to20:
      return 0.5;
    case qr::TBarCodeRatio::r10to25:
      return 0.4;
    case qr::TBarCodeRatio::r10to30:
      return 1.0 / 3.0;
  }
  return 0.5;
}

}  // namespace

// Each shape kind goes to one converter; a value outside the listed kinds creates no view.
void ConvertShape(TQrFrpConvert& converter, const qr::TQRShape& shape, TfrxBand& band,
                  const PassState& pass) {
  switch (shape.Shape) {
    case TQRShapeType::qrsRectangle:
    case TQRShapeType::qrsCircle:
      ConvertFilledShape(converter, shape, band, pass);
      return;
    case TQRShapeType::qrsVertLine:
    case TQRShapeType::qrsHorLine:
      ConvertLine(converter, shape, band, pass);
      return;
    case TQRShapeType::qrsTopAndBottom:
    case TQRShapeType::qrsRightAndLeft:
      ConvertFramedMemo(converter, shape, band, pass);
      return;
  }
}

void ConvertImage(const qr::TQRImage& image, TfrxBand& band, const PassState& pass) {
  auto& view = band.CreateChild<TfrxPictureView>();
  view.SetAutoSize(image.AutoSize);
  view.Center = image.Center;
  SetStretch(view, image.Stretch);
  SetViewBounds(view, image, pass);
  ConvertFrame(image.Frame, view.Frame);
  // An empty picture leaves PictureData unset.
  if (!image.Picture.Empty()) view.PictureData = PicturePropData(image.Picture.Data);
}

void ConvertDBImage(TQrFrpConvert& converter, const qr::TQRDesignDBImage& image, TfrxBand& band,
                    const PassState& pass) {
  auto& view = band.CreateChild<TfrxPictureView>();
  view.Center = image.Center;
  SetStretch(view, image.Stretch);
  SetViewBounds(view, image, pass);
  ConvertFrame(image.Frame, view.Frame);
  const qr::TDataSet* dataset = image.DataSet.get();
  // The image's own dataset comes first, then the report's; with neither, the view stays unbound
  // and no used field is reported.
  if (!dataset) dataset = converter.QRReport().DataSet.get();
  if (!dataset) return;
  // A picture view takes its field through the dataset name and field, which
  // is what [DS."FIELD"] names in a text.
  view.DataSetName = dataset->Name();
  view.DataField = image.DataField;
  converter.AddUsedField(dataset->Name(), image.DataField);
}

void ConvertRichText(const qr::TQRRichText& rich, TfrxBand& band, const PassState& pass) {
  auto& view = band.CreateChild<TfrxRichView>();
  SetViewBounds(view, rich, pass);
  ConvertFrame(rich.Frame, view.Frame);
  // Auto-stretching rich text grows to its text's height, and a data band holding it is marked
  // stretched too; other band kinds are left as they are.
  if (rich.AutoStretch) {
    view.StretchMode = TfrxStretchMode::smActualHeight;
    if (auto* dataBand = MetaCast<TfrxDataBand>(&band)) dataBand->Stretched = true;
  }
  view.RichText = ConvertRichTextFields(JoinLines(rich.Lines));
}

void ConvertBarcode(TQrFrpConvert& converter, const qr::TBarCode& barcode, TfrxBand& band,
                    const PassState& pass) {
  auto& view = band.CreateChild<TfrxBarCodeView>();
  SetViewBounds(view, barcode, pass);
  view.Text = barcode.Text;
  view.Color = static_cast<TColor>(barcode.Color);
  ConvertFrame(barcode.Frame, view.Frame);
  view.SetFont(ConvertFont(barcode.Font));
  view.WideBarRatio = WideBarRatioOf(barcode.Ratio);
  view.BarColor = static_cast<TColor>(barcode.fgColor);
  view.ShowText = false;
  if (const std::optional<TfrxBarType> type = BarTypeOf(barcode.BarType)) {
    view.BarType = *type;
  } else {
    // Shown whatever ShowErrors says; the view keeps its default type.
    ShowMessage("Usupported bar type: " +
                std::string(barcode.BarType == qr::TBarCodeType::btITF ? "btITF" : "btITFwCheck"));
  }
  // A data-aware barcode with a dataset replaces the Text set above with a reference to its field
  // and reports that field as used.
  const auto* dbBarcode = MetaCast<qr::TQRDesignDBBarcode>(&barcode);
  if (dbBarcode && dbBarcode->DataSet) {
    const std::string& dataset = dbBarcode->DataSet->Name();
    view.Text = FieldReference(dataset, dbBarcode->DataField);
    converter.AddUsedField(dataset, dbBarcode->DataField);
  }
}

}  // namespace qr2fr
