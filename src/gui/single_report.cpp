/*
 * Opens one stored report in the designer, converting it first unless it is already XML.
 * AddDatasetToReport attaches a dataset's wrapper to the current report at most once.
 * MoveToListRow puts a data source on a given list row.
 */
#include "gui/single_report.h"

#include "data/kv_datasource.h"
#include "frmodel/fr_report.h"
#include "qrmodel/memory_stream.h"
#include "runtime/kv_report.h"
#include "runtime/report_dataset_list.h"

namespace qr2fr {
namespace {

constexpr std::string_view kConvertedPrefix = "<?xml";

// CurrentReport must not outlive the converter that set it.
struct CurrentReportReset {
  ~CurrentReportReset() { CurrentReport() = nullptr; }
};

}  // namespace

void DesignSingleReport(const std::string& reportData, const std::string& formName,
                        const SingleReportOptions& options, const TFormAndDataset& onFoundDataset) {
  // Declared before the converter, so it is destroyed after it and clears CurrentReport even when
  // loading or Design throws.
  const CurrentReportReset reset;
  TQrFrpConvert converter;
  converter.UpgradeFieldList = options.conversionTable;
  converter.FormName = formName;
  converter.OnFoundDataset = onFoundDataset;
  converter.OnAddDataset = [](qr::TDataSet& dataset) { AddDatasetToReport(dataset); };
  qr::MemoryStream stream(reportData);
  // Data starting with "<?xml" is loaded as it is. Anything else is read as a binary report and
  // built, then gets the font options and the field upgrade, which XML data never gets.
  if (std::string_view(stream.data).substr(0, kConvertedPrefix.size()) == kConvertedPrefix) {
    converter.LoadFromStream(stream.data);
  } else {
    converter.LoadQuickReport(stream);
    converter.BuildReport();
    if (options.fontName) converter.SetFontName(*options.fontName);
    if (options.decreaseFontSize) converter.DecreaseFontSize(*options.decreaseFontSize);
    converter.UpgradeFields(formName);
  }
  converter.Design();
}

void AddDatasetToReport(qr::TDataSet& dataset) {
  TfrxReport* report = CurrentReport();
  if (!report) return;
  // Nothing is added when the report already has a data set of that name.
  for (const TfrxReportDataSet& entry : report->DataSets)
    if (entry.Name() == dataset.Name()) return;
  TReportDatasetList& list = ReportDatasetList();
  for (std::size_t i = 0; i < list.Count(); ++i) {
    TfrxDBDataset& wrapper = list.Items(i);
    // The wrapper is matched by the identity of its dataset, not by name. When no wrapper holds
    // it, nothing is added.
    if (wrapper.DataSet.get() == &dataset) {
      report->AddDataSet(wrapper);
      return;
    }
  }
}

bool MoveToListRow(TkvDataSource& dsource, int row) {
  if (!dsource.DatasetActive() || row < 0) return false;
  TkvDataset& dataset = *dsource.DataSet;
  if (static_cast<std::size_t>(row) >= dataset.RecordCount()) return false;
  dataset.First();
  for (int i = 0; i < row && !dataset.Eof(); ++i) dataset.Next();
  // row counts from 0 and RecNo from 1: row 2 takes two Next calls and expects RecNo 3. Reaching
  // Eof early gives false.
  return dataset.RecNo() == static_cast<std::size_t>(row) + 1;
}

}  // namespace qr2fr
