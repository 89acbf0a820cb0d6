#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/messages.h"
#include "base/rtti.h"
#include "base/text.h"
#include "engine/band_script.h"
#include "engine/conversion_steps.h"
#include "engine/expression.h"
#include "engine/qr_frp_convert.h"
#include "qrmodel/print_bounds.h"
#include "runtime/report_dataset_list.h"

namespace qr2fr {

namespace {

using qr::TQRBandType;

AddUsedFieldFn UsedFieldRecorder(TQrFrpConvert& converter) {
  return [&converter](const std::string& dataset, const std::string& field) {
    converter.AddUsedField(dataset, field);
  };
}

// The designer's print condition, translated for the band's script; empty
// for classes that have none.
std::string PrintCondition(TQrFrpConvert& converter, const qr::TQRCustomBand& band) {
  std::string text;
  if (const auto* group = MetaCast<qr::TQRDesignGroup>(&band)) {
    text = group->PrintExpression;
  } else if (const auto* designBand = MetaCast<qr::TQRDesignBand>(&band)) {
    text = designBand->Expression;
  } else if (const auto* child = MetaCast<qr::TQRDesignChildBand>(&band)) {
    text = child->Expression;
  }
  if (text.empty()) return text;
  return ConvertExpression(text, /*noBrackets=*/true, /*conditionMode=*/false,
                           UsedFieldRecorder(converter))
      .result;
}

TfrxBand& CreateBandOfType(TQrFrpConvert& converter, const qr::TQRCustomBand& band,
                           PassState& pass) {
  TfrxReportPage& page = *pass.PassPage;
  switch (band.BandType) {
    case TQRBandType::rbTitle:
      return page.CreateChild<TfrxReportTitle>();
    case TQRBandType::rbPageHeader: {
      auto& header = page.CreateChild<TfrxPageHeader>();
      if (const auto* designBand = MetaCast<qr::TQRDesignBand>(&band))
        header.PrintOnFirstPage = !designBand->NotOnFirstPage;
      return header;
    }
    case TQRBandType::rbDetail:
      ++pass.DataBandCount;
      return page.CreateChild<TfrxMasterData>();
    case TQRBandType::rbPageFooter:
      return page.CreateChild<TfrxPageFooter>();
    case TQRBandType::rbSummary:
      return page.CreateChild<TfrxReportSummary>();
    case TQRBandType::rbGroupHeader: {
      const auto* group = MetaCast<qr::TQRGroup>(&band);
      if (!group || group->Expression.empty()) return page.CreateChild<TfrxHeader>();
      ++pass.GroupHeaderCount;
      auto& header = page.CreateChild<TfrxGroupHeader>();
      header.Condition = ConvertExpression(group->Expression, /*noBrackets=*/true,
                                           /*conditionMode=*/true, UsedFieldRecorder(converter))
                             .result;
      header.ReprintOnNewPage = group->ReprintOnNewPage;
      return header;
    }
    case TQRBandType::rbGroupFooter:
      if (pass.GroupHeaderCount > 0) return page.CreateChild<TfrxGroupFooter>();
      return page.CreateChild<TfrxFooter>();
    case TQRBandType::rbSubDetail: {
      const int before = pass.DataBandCount++;
      if (before == 0) return page.CreateChild<TfrxMasterData>();
      if (before == 1) return page.CreateChild<TfrxDetailData>();
      return page.CreateChild<TfrxSubdetailData>();
    }
    case TQRBandType::rbColumnHeader: {
      auto& header = page.CreateChild<TfrxHeader>();
      header.ReprintOnNewPage = true;
      return header;
    }
    case TQRBandType::rbOverlay:
      // The general data band, not an overlay: the stored reports rely on it
      // printing with the report's dataset.
      return page.CreateChild<TfrxDataBand>();
    case TQRBandType::rbChild:
      return page.CreateChild<TfrxChild>();
  }
  return page.CreateChild<TfrxReportTitle>();
}

// The child band whose ParentBand is parent, if any.
const qr::TQRChildBand* ChildBandOf(const TComponent& holder, const qr::TQRCustomBand& parent) {
  for (std::size_t i = 0; i < holder.ComponentCount(); ++i) {
    const auto* child = MetaCast<qr::TQRChildBand>(&holder.Components(i));
    if (child && child->ParentBand.get() == &parent) return child;
  }
  return nullptr;
}

TfrxBand* FindConvertedBand(const TfrxReport& report, const std::string& name) {
  for (std::size_t i = 0; i < report.ComponentCount(); ++i) {
    auto* band = MetaCast<TfrxBand>(&report.Components(i));
    if (band && band->Name() == name) return band;
  }
  return nullptr;
}

// Names are unique in the holder form, so the band whose child band carries
// this band's name is this child band's own parent, when it names this band
// as its child.
void LinkToParent(TQrFrpConvert& converter, const qr::TQRCustomBand& band, TfrxChild& child) {
  const auto* qrChild = MetaCast<qr::TQRChildBand>(&band);
  const qr::TQRCustomBand* parent = qrChild ? qrChild->ParentBand.get() : nullptr;
  if (!parent || ChildBandOf(converter.HolderForm(), *parent) != qrChild) return;
  // A parent later in the band order is not converted yet.
  TfrxBand* converted = FindConvertedBand(converter.Report(), parent->Name());
  if (!converted) return;
  converted->Child = &child;
  child.Top = converted->Top + converted->Height;
}

void NameBand(TfrxBand& target, const std::string& name) {
  target.SetName(name);
  // SQLEXP is a script function; a band of that name would hide it.
  if (UpperAscii(name) == "SQLEXP") target.SetName(name + "_");
  if (name.empty()) target.CreateUniqueName();
}

void BindDataset(TQrFrpConvert& converter, const qr::TQRCustomBand& band, TfrxDataBand& target) {
  target.PrintIfDetailEmpty = true;
  qr::TDataSet* dataset = nullptr;
  if (const auto* subDetail = MetaCast<qr::TQRSubDetail>(&band)) dataset = subDetail->DataSet.get();
  if (!dataset) dataset = converter.QRReport().DataSet.get();
  if (!dataset) {
    if (converter.ShowErrors)
      ShowMessage("Conversion error. Dataset property should NOT be empty. Band:" + target.Name());
    return;
  }
  converter.AddReportDataset(dataset);
  target.DataSet = FindReportDataset(dataset);
}

// A memo filling the band draws the band's frame and background beneath its
// objects.
void AddFrameMemo(const qr::TQRCustomBand& band, TfrxBand& target) {
  const qr::TQRFrame& frame = band.Frame;
  // A frame drawn with a cleared pen draws nothing.
  const bool framed = DrawsFrame(frame);
  if (!framed && band.Color == qr::clWhite) return;
  auto& memo = target.CreateChild<TfrxMemoView>();
  memo.Align = TfrxAlign::baClient;
  if (framed) {
    int typ = 0;
    if (frame.DrawTop) typ |= TfrxFrame::ftTop;
    if (frame.DrawBottom) typ |= TfrxFrame::ftBottom;
    if (frame.DrawLeft) typ |= TfrxFrame::ftLeft;
    if (frame.DrawRight) typ |= TfrxFrame::ftRight;
    memo.Frame.Typ = typ;
    memo.Frame.Color = static_cast<TColor>(frame.Color);
    memo.Frame.Style = PenStyleToFrameStyle(frame.Style);
    memo.Frame.Width = frame.Width;
  }
  memo.Color = static_cast<TColor>(band.Color);
  memo.CreateUniqueName();
}

// Whether the band prints in a column of a page of several columns: data
// bands, their headers and groups do, and child bands with their parent;
// page headers and footers, titles and summaries span the page.
bool PrintsInColumns(const qr::TQRCustomBand& band) {
  const qr::TQRCustomBand* at = &band;
  // A chain of child bands is short; a loop in a broken report is cut.
  for (int depth = 0; at && depth < 64; ++depth) {
    switch (at->BandType) {
      case TQRBandType::rbDetail:
      case TQRBandType::rbSubDetail:
      case TQRBandType::rbColumnHeader:
      case TQRBandType::rbGroupHeader:
      case TQRBandType::rbGroupFooter:
        return true;
      case TQRBandType::rbChild: {
        const auto* child = MetaCast<qr::TQRChildBand>(at);
        at = child ? child->ParentBand.get() : nullptr;
        continue;
      }
      default:
        return false;
    }
  }
  return false;
}

// Objects placed on the report itself rather than on a band.
void ConvertReportLevelObjects(TQrFrpConvert& converter, TfrxBand& target, const PassState& pass) {
  const TForm& holder = converter.HolderForm();
  for (std::size_t i = 0; i < holder.ComponentCount(); ++i) {
    auto* control = MetaCast<TControl>(&holder.Components(i));
    if (!control) continue;
    const bool taken = MetaCast<qr::TQRCustomLabel>(control) || MetaCast<qr::TQRShape>(control) ||
                       MetaCast<qr::TQRImage>(control);
    if (!taken) continue;
    const auto* report = MetaCast<qr::TDesignQuickReport>(control->Parent());
    if (!report || !report->Name().empty()) continue;
    ConvertPrintable(converter, *control, target, pass);
  }
}

}  // namespace

TfrxDataSet* FindReportDataset(const qr::TDataSet* dataset) {
  if (!dataset) return nullptr;
  return ReportDatasetList().FirstFor(*dataset);
}

TfrxFrameStyle PenStyleToFrameStyle(qr::TPenStyle style) {
  switch (style) {
    case qr::TPenStyle::psSolid:
      return TfrxFrameStyle::fsSolid;
    case qr::TPenStyle::psDash:
      return TfrxFrameStyle::fsDash;
    case qr::TPenStyle::psDot:
      return TfrxFrameStyle::fsDot;
    case qr::TPenStyle::psDashDot:
      return TfrxFrameStyle::fsDashDot;
    case qr::TPenStyle::psDashDotDot:
      return TfrxFrameStyle::fsDashDotDot;
    case qr::TPenStyle::psClear:
      // Never drawn: a cleared frame or pen gets no sides or no colour
      // instead (see DrawsFrame).
      return TfrxFrameStyle::fsDouble;
    case qr::TPenStyle::psInsideFrame:
      return TfrxFrameStyle::fsSolid;
  }
  return TfrxFrameStyle::fsSolid;
}

void ConvertBand(TQrFrpConvert& converter, qr::TQRCustomBand& band, PassState& pass) {
  // Translated before the empty-band test so that a skipped band's fields
  // are still recorded as used.
  const std::string condition = PrintCondition(converter, band);
  if (band.ControlCount() == 0 && converter.SkipEmptyBands) {
    converter.Ledger().LeftOut(band, LeftOutReason::EmptyBandSkipped);
    return;
  }

  TfrxBand& target = CreateBandOfType(converter, band, pass);
  auto* child = MetaCast<TfrxChild>(&target);
  if (child) LinkToParent(converter, band, *child);

  NameBand(target, band.Name());
  converter.Ledger().Converted(band, target.Name());
  target.PrintChildIfInvisible = true;
  if (band.AlignToBottom) target.OnAfterPrint = pass.Scripts.AddAfterPrintScript(target.Name());

  if (auto* dataBand = MetaCast<TfrxDataBand>(&target)) BindDataset(converter, band, *dataBand);
  if (!child) target.Top = pass.NextBandTop;

  AddFrameMemo(band, target);
  target.Height = qr::PrintBoundsOf(band, pass.Zoom).Height;
  if (pass.PassPage->Columns > 1 && PrintsInColumns(band))
    target.Width = pass.PassPage->ColumnWidth * 96 / 25.4;
  pass.NextBandTop += std::round(target.Height);
  if (target.Height == 0) pass.NextBandTop += 1;
  target.StartNewPage = band.ForceNewPage;
  target.ParentFont = band.ParentFont;
  target.OnBeforePrint = pass.Scripts.AddBeforePrintScript(target.Name(), condition);

  for (std::size_t i = 0; i < band.ControlCount(); ++i)
    ConvertPrintable(converter, band.Controls(i), target, pass);
  if (pass.BandIndex == 0) ConvertReportLevelObjects(converter, target, pass);
}

}  // namespace qr2fr
