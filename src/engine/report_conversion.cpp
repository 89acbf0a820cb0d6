#include "engine/report_conversion.h"

#include "qrmodel/memory_stream.h"

namespace qr2fr {

std::string ConvertStoredReport(std::string storedReport, const ConversionOptions& options,
                                const TFormAndDataset& onFoundDataset) {
  if (storedReport.empty()) throw ENoReport("the stored report is empty");
  TQrFrpConvert converter;
  converter.UpgradeFieldList = options.tablePath;
  converter.OnFoundDataset = onFoundDataset;
  qr::MemoryStream stream(std::move(storedReport));
  converter.LoadQuickReport(stream);
  converter.BuildReport();
  // An empty document must never replace a report.
  if (converter.Report().Pages().empty())
    throw ENoReport("the stored report holds no report that can be converted");
  converter.UpgradeFields(options.formName);
  if (options.fontName) converter.SetFontName(*options.fontName);
  if (options.decreaseFontSize) converter.DecreaseFontSize(*options.decreaseFontSize);
  return converter.SaveToStream();
}

}  // namespace qr2fr
