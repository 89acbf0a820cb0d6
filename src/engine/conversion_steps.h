// The steps of the conversion pass that turn bands and printable objects into
// FastReport bands and views.
#pragma once

#include "frmodel/fr_components.h"
#include "qrmodel/qr_bands.h"
#include "qrmodel/qr_enums.h"
#include "qrmodel/qr_printables.h"
#include "qrmodel/qr_report.h"

namespace qr2fr {

class TQrFrpConvert;
struct PassState;

// Orientation, margins, paper, columns and frame of the report's page.
void SetUpPage(const qr::TQuickRep& report, TfrxReportPage& page);
// One QuickReport band into one band on pass.PassPage, with its objects.
void ConvertBand(TQrFrpConvert& converter, qr::TQRCustomBand& band, PassState& pass);
// The wrapper in ReportDatasetList whose DataSet is that very object.
TfrxDataSet* FindReportDataset(const qr::TDataSet* dataset);
TfrxFrameStyle PenStyleToFrameStyle(qr::TPenStyle style);

// Whether ConvertPrintable has a view for the object's class.
bool IsConvertible(const TControl& object);
// One printable object into at most one view owned by band.
void ConvertPrintable(TQrFrpConvert& converter, TControl& object, TfrxBand& band,
                      const PassState& pass);
// Names and places a view after its QuickReport object.
void SetViewBounds(TfrxView& view, const qr::TCustomPanel& object, const PassState& pass);
void CopyFrameSides(const qr::TQRFrame& from, TfrxFrame& to);
// The drawn sides with their colour, width and style; a frame drawn with a
// cleared pen draws nothing.
void ConvertFrame(const qr::TQRFrame& from, TfrxFrame& to);
// Whether the frame draws any side at all.
bool DrawsFrame(const qr::TQRFrame& frame);
void ApplyMask(const std::string& mask, TfrxMemoView& memo);

}  // namespace qr2fr
