/*
 * Turns each printable object of a stored band into one view on the output band and records in the
 * converter's ledger what became of it. ConvertPrintable hands the object to ConvertToView, which
 * picks a converter by class: text objects become memo views here, and the other kinds go to the
 * graphic converters. A text memo gets its bounds, font, colour, stretching, alignment and frame;
 * expressions and DB text also get a mask, and DB text gets a field reference. Each field a
 * caption or DB text names is reported to the converter through AddUsedField. The helpers for
 * bounds, fonts, frames and masks are shared with the graphic converters.
 */
#include <algorithm>
#include <string>

#include "base/messages.h"
#include "base/rtti.h"
#include "base/text.h"
#include "engine/conversion_steps.h"
#include "engine/display_mask.h"
#include "engine/expression.h"
#include "engine/graphic_conversion.h"
#include "engine/qr_frp_convert.h"
#include "qrmodel/print_bounds.h"

namespace qr2fr {

namespace {

// Pixels at 96 per inch, used to turn page margins into view units: a 10 mm margin becomes about
// 37.8 pixels.
constexpr double kPixelsPerMillimetre = 96 / 25.4;

TfrxHAlign HAlignOf(qr::TAlignment alignment) {
  switch (alignment) {
    case qr::TAlignment::taLeftJustify:
      return TfrxHAlign::haLeft;
    case qr::TAlignment::taRightJustify:
      return TfrxHAlign::haRight;
    case qr::TAlignment::taCenter:
      return TfrxHAlign::haCenter;
  }
  // Only reached for a value outside the three cases, which then aligns left.
  return TfrxHAlign::haLeft;
}

void SetMemoText(TfrxMemoView& memo, const std::string& text) {
  memo.Memo = SplitLines(text);
}

void ApplyNumericMask(const std::string& mask, TfrxMemoView& memo) {
  // A blank mask leaves the memo's text and display format as they were.
  if (Trim(mask).empty()) return;
  ApplyMask(mask, memo);
  memo.DisplayFormat.Kind = TfrxFormatKind::fkNumeric;
}

// The DB-text steps that follow the common ones.
void FinishDBText(TQrFrpConvert& converter, const qr::TQRDBText& text, TfrxMemoView& memo) {
  // Only the designer's DB text carries the blank-if-zero and suppress-repeated flags.
  if (const auto* design = MetaCast<qr::TQRDesignDBText>(&text)) {
    memo.HideZeros = design->BlankIfZero;
    memo.SuppressRepeated = design->SuppressRepeatedValues;
  }
  memo.WordWrap = text.WordWrap;
  if (text.AlignToBand) memo.Align = TfrxAlign::baCenter;
  // The field reference below replaces the decorated text, so only the
  // format of a mask survives on a bound field.
  ApplyNumericMask(text.Mask, memo);
  memo.DataField = text.DataField;
  // The object's own dataset is used first, then the report's; with neither, DataField is still
  // set, but the memo keeps its caption text and no field is recorded.
  const qr::TDataSet* dataset = text.DataSet.get();
  if (!dataset) dataset = converter.QRReport().DataSet.get();
  if (!dataset) return;
  // Dataset Orders and field Total give [Orders."Total"].
  SetMemoText(memo, FieldReference(dataset->Name(), text.DataField));
  converter.AddUsedField(dataset->Name(), text.DataField);
}

void ConvertTextObject(TQrFrpConvert& converter, const qr::TQRCustomLabel& label, TfrxBand& band,
                       const PassState& pass) {
  auto& memo = band.CreateChild<TfrxMemoView>();
  SetViewBounds(memo, label, pass);

  const bool isLabel = MetaCast<qr::TQRLabel>(&label) != nullptr;
  ExpressionResult text;
  // A label's caption is printed as written; other captions are expressions, translated with each
  // field they name recorded as used.
  if (isLabel) {
    text.result = label.Caption;
  } else {
    text = ConvertExpression(label.Caption, /*noBrackets=*/false, /*conditionMode=*/false,
                             [&converter](const std::string& dataset, const std::string& field) {
                               converter.AddUsedField(dataset, field);
                             });
  }
  SetMemoText(memo, text.result);

  TfrxFont font = ConvertFont(label.Font);
  // Text views drop the stored character set and take the default one.
  font.Charset = TfrxFont::kDefaultCharset;
  memo.SetFont(font);

  // A white label on white paper prints as one with no colour.
  const bool unfilled = label.Transparent || (isLabel && label.Color == qr::clWhite);
  memo.Color = unfilled ? clNone : static_cast<TColor>(label.Color);
  if (label.AutoStretch) {
    memo.StretchMode = TfrxStretchMode::smActualHeight;
    // A data band holding a stretching memo is marked stretched so that the band can grow with it.
    if (auto* dataBand = MetaCast<TfrxDataBand>(&band)) dataBand->Stretched = true;
  }
  if (!text.error.empty()) {
    // Left in the report, in red, so that the problem shows where it is.
    memo.Color = clRed;
    memo.Description = text.error;
  }
  // Memos, expressions and the rest wrap as stored; a label's wrapping is
  // not read (a designer label grows with its text instead).
  if (!isLabel) memo.WordWrap = label.WordWrap;
  memo.AutoWidth = label.AutoSize || MetaCast<qr::TQRDesignLabel>(&label) != nullptr;
  memo.HAlign = HAlignOf(label.Alignment);

  // These checks run after the caption text is set, because FinishDBText then replaces that text
  // with the field reference.
  if (const auto* sysData = MetaCast<qr::TQRSysData>(&label)) {
    if (sysData->AlignToBand) memo.Align = TfrxAlign::baCenter;
  } else if (const auto* expr = MetaCast<qr::TQRExpr>(&label)) {
    if (expr->AlignToBand) memo.Align = TfrxAlign::baCenter;
    ApplyNumericMask(expr->Mask, memo);
  } else if (const auto* dbText = MetaCast<qr::TQRDBText>(&label)) {
    FinishDBText(converter, *dbText, memo);
  }
  ConvertFrame(label.Frame, memo.Frame);
}

// The view of the object's class, if it has one.
void ConvertToView(TQrFrpConvert& converter, TControl& object, TfrxBand& band,
                   const PassState& pass) {
  // Checked first so that every descendant of the custom label, including DB text, becomes a memo.
  if (const auto* label = MetaCast<qr::TQRCustomLabel>(&object)) {
    ConvertTextObject(converter, *label, band, pass);
  } else if (const auto* shape = MetaCast<qr::TQRShape>(&object)) {
    ConvertShape(converter, *shape, band, pass);
  } else if (const auto* image = MetaCast<qr::TQRImage>(&object)) {
    ConvertImage(*image, band, pass);
  } else if (const auto* dbImage = MetaCast<qr::TQRDesignDBImage>(&object)) {
    ConvertDBImage(converter, *dbImage, band, pass);
  } else if (const auto* rich = MetaCast<qr::TQRRichText>(&object)) {
    // Also the designer's rich text, which descends from it.
    ConvertRichText(*rich, band, pass);
  } else if (const auto* barcode = MetaCast<qr::TBarCode>(&object)) {
    ConvertBarcode(converter, *barcode, band, pass);
  } else {
    // Shown whatever ShowErrors says: the object is missing from the result.
    ShowMessage("Unknown object type: " + std::string(object.ClassName()) + " (" + object.Name() +
                ")");
  }
}

}  // namespace

std::string FieldReference(const std::string& dataset, const std::string& field) {
  return "[" + dataset + ".\"" + field + "\"]";
}

TfrxFont ConvertFont(const qr::TFont& font) {
  TfrxFont result;
  result.Name = font.Name;
  result.Height = font.Height;
  result.Color = static_cast<TColor>(font.Color);
  result.Style = static_cast<int>(font.Style);
  result.Charset = static_cast<int>(font.Charset);
  return result;
}

void SetViewBounds(TfrxView& view, const qr::TCustomPanel& object, const PassState& pass) {
  if (Trim(object.Name()).empty()) {
    // An object with a blank name gets a generated one.
    view.CreateUniqueName();
  } else {
    view.SetName(object.Name());
  }
  const qr::PrintBounds bounds = qr::PrintBoundsOf(object, pass.Zoom);
  view.Left = bounds.Left;
  view.Top = bounds.Top;
  // Top is clamped to zero before any margin shift; Left is not clamped.
  if (view.Top < 0) view.Top = 0;
  // Only objects whose parent is the report itself, and only when the pass has a page.
  if (MetaCast<qr::TDesignQuickReport>(object.Parent()) && pass.PassPage) {
    // Lying on the report, the object was placed from the paper's edge.
    view.Left -= pass.PassPage->LeftMargin * kPixelsPerMillimetre;
    view.Top -= pass.PassPage->TopMargin * kPixelsPerMillimetre;
  }
  view.Width = bounds.Width;
  view.Height = bounds.Height;
}

// Top replaces whatever Typ held and the other sides are added to it, so when the top is drawn Typ
// holds exactly the stored sides.
void CopyFrameSides(const qr::TQRFrame& from, TfrxFrame& to) {
  if (from.DrawTop) to.Typ = TfrxFrame::ftTop;
  if (from.DrawBottom) to.Typ |= TfrxFrame::ftBottom;
  if (from.DrawRight) to.Typ |= TfrxFrame::ftRight;
  if (from.DrawLeft) to.Typ |= TfrxFrame::ftLeft;
}

bool DrawsFrame(const qr::TQRFrame& frame) {
  // A frame counts only with at least one side and a pen that is not clear.
  return frame.AnySide() && frame.Style != qr::TPenStyle::psClear;
}

void ConvertFrame(const qr::TQRFrame& from, TfrxFrame& to) {
  if (!DrawsFrame(from)) return;
  CopyFrameSides(from, to);
  to.Color = static_cast<TColor>(from.Color);
  // A pen of width 0 draws a line of one pixel.
  to.Width = std::max(from.Width, 1);
  to.Style = PenStyleToFrameStyle(from.Style);
}

// Wraps the memo's current text, so that text must already be set: with a prefix "$" and the text
// [x], the memo reads $[x].
void ApplyMask(const std::string& mask, TfrxMemoView& memo) {
  const MaskParts parts = SplitMask(mask);
  memo.DisplayFormat.FormatStr = parts.formatText;
  SetMemoText(memo, parts.prefix + JoinLines(memo.Memo) + parts.suffix);
}

bool IsConvertible(const TControl& object) {
  // Lists the same classes that ConvertToView dispatches on.
  return MetaCast<qr::TQRCustomLabel>(&object) || MetaCast<qr::TQRShape>(&object) ||
         MetaCast<qr::TQRImage>(&object) || MetaCast<qr::TQRDesignDBImage>(&object) ||
         MetaCast<qr::TQRRichText>(&object) || MetaCast<qr::TBarCode>(&object);
}

void ConvertPrintable(TQrFrpConvert& converter, TControl& object, TfrxBand& band,
                      const PassState& pass) {
  const std::size_t viewsBefore = band.Objects().size();
  ConvertToView(converter, object, band, pass);
  // Success is judged by the band gaining a view, and the newest view is recorded as the object's;
  // when none is added, the object is logged as an unknown class.
  if (band.Objects().size() > viewsBefore)
    converter.Ledger().Converted(object, band.Objects().back()->Name());
  else
    converter.Ledger().LeftOut(object, LeftOutReason::UnknownClass);
}

}  // namespace qr2fr
