#include "gui/single_report.h"

#include "app/report_table.h"
#include "frmodel/fr_report.h"
#include "runtime/kv_report.h"
#include "runtime/report_dataset_list.h"

namespace qr2fr {
namespace {

// CurrentReport must not outlive the converter that set it.
struct CurrentReportReset {
  ~CurrentReportReset() { CurrentReport() = nullptr; }
};

}  // namespace

void DesignSingleReport(const std::string& reportData, ConversionOptions options,
                        const TFormAndDataset& onFoundDataset) {
  const CurrentReportReset reset;
  TQrFrpConvert converter;
  converter.OnFoundDataset = onFoundDataset;
  converter.OnAddDataset = [](qr::TDataSet& dataset) { AddDatasetToReport(dataset); };
  if (report_table::IsConverted(reportData)) {
    converter.LoadFromStream(reportData);
  } else {
    options.fontOrder = FontOrder::BeforeFieldTable;
    options.emptyReport = EmptyReport::Convert;  // the designer shows what there is
    ConvertInto(converter, reportData, options);
  }
  converter.Design();
}

void AddDatasetToReport(qr::TDataSet& dataset) {
  TfrxReport* report = CurrentReport();
  if (!report) return;
  for (const TfrxReportDataSet& entry : report->DataSets)
    if (entry.Name() == dataset.Name()) return;
  TReportDatasetList& list = ReportDatasetList();
  for (std::size_t i = 0; i < list.Count(); ++i) {
    TfrxDBDataset& wrapper = list.Items(i);
    if (wrapper.DataSet.get() == &dataset) {
      report->AddDataSet(wrapper);
      return;
    }
  }
}

}  // namespace qr2fr
