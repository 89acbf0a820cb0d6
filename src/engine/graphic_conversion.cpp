#include "engine/graphic_conversion.h"

#include <optional>
#include <string>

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

void ConvertFilledShape(const qr::TQRShape& shape, TfrxBand& band, const PassState& pass) {
  auto& view = band.CreateChild<TfrxShapeView>();
  view.Shape = shape.Shape == TQRShapeType::qrsCircle ? TfrxShapeKind::skEllipse
                                                      : TfrxShapeKind::skRectangle;
  SetViewBounds(view, shape, pass);
  view.Color = static_cast<TColor>(shape.Brush.Color);
  view.BrushStyle = static_cast<TfrxBrushStyle>(shape.Brush.Style);
  CopyFrameSides(shape.Frame, view.Frame);
  if (shape.Pen.Style == qr::TPenStyle::psClear) view.Frame.Style = TfrxFrameStyle::fsDouble;
}

// Lines are placed through the middle of the object's box, without the clamp
// and margin shift of the other views.
void ConvertLine(const qr::TQRShape& shape, TfrxBand& band, const PassState& pass) {
  auto& view = band.CreateChild<TfrxLineView>();
  view.SetName(shape.Name());
  const qr::PrintBounds box = qr::PrintBoundsOf(shape, pass.Zoom);
  if (shape.Shape == TQRShapeType::qrsVertLine) {
    view.Left = box.Left + box.Width / 2.0;
    view.Top = box.Top;
    view.Height = box.Height;
  } else {
    view.Left = box.Left;
    view.Top = box.Top + box.Height / 2.0;
    view.Width = box.Width;
  }
  view.LineColor = static_cast<TColor>(shape.Brush.Color);
}

void ConvertFramedMemo(const qr::TQRShape& shape, TfrxBand& band, const PassState& pass) {
  auto& memo = band.CreateChild<TfrxMemoView>();
  memo.Frame.Typ = shape.Shape == TQRShapeType::qrsTopAndBottom
                       ? TfrxFrame::ftTop | TfrxFrame::ftBottom
                       : TfrxFrame::ftLeft | TfrxFrame::ftRight;
  memo.SetName(shape.Name());
  SetViewBounds(memo, shape, pass);
  memo.Color = static_cast<TColor>(shape.Brush.Color);
}

void SetStretch(TfrxPictureView& view, bool stretch) {
  view.Stretched = stretch;
  if (stretch) view.KeepAspectRatio = false;
}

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

void ConvertShape(const qr::TQRShape& shape, TfrxBand& band, const PassState& pass) {
  switch (shape.Shape) {
    case TQRShapeType::qrsRectangle:
    case TQRShapeType::qrsCircle:
      ConvertFilledShape(shape, band, pass);
      return;
    case TQRShapeType::qrsVertLine:
    case TQRShapeType::qrsHorLine:
      ConvertLine(shape, band, pass);
      return;
    case TQRShapeType::qrsTopAndBottom:
    case TQRShapeType::qrsRightAndLeft:
      ConvertFramedMemo(shape, band, pass);
      return;
  }
}

void ConvertImage(const qr::TQRImage& image, TfrxBand& band, const PassState& pass) {
  auto& view = band.CreateChild<TfrxPictureView>();
  view.SetAutoSize(image.AutoSize);
  view.Center = image.Center;
  SetStretch(view, image.Stretch);
  SetViewBounds(view, image, pass);
  CopyFrameSides(image.Frame, view.Frame);
}

void ConvertDBImage(TQrFrpConvert& converter, const qr::TQRDesignDBImage& image, TfrxBand& band,
                    const PassState& pass) {
  auto& view = band.CreateChild<TfrxPictureView>();
  view.Center = image.Center;
  SetStretch(view, image.Stretch);
  SetViewBounds(view, image, pass);
  CopyFrameSides(image.Frame, view.Frame);
  const qr::TDataSet* dataset = image.DataSet.get();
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
  CopyFrameSides(barcode.Frame, view.Frame);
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
  const auto* dbBarcode = MetaCast<qr::TQRDesignDBBarcode>(&barcode);
  if (dbBarcode && dbBarcode->DataSet) {
    const std::string& dataset = dbBarcode->DataSet->Name();
    view.Text = FieldReference(dataset, dbBarcode->DataField);
    converter.AddUsedField(dataset, dbBarcode->DataField);
  }
}

}  // namespace qr2fr
