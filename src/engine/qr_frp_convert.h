// The converter: loads one stored QuickReport report into a private holder
// form and builds the equivalent FastReport report in Report.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/application.h"
#include "engine/band_script.h"
#include "engine/conversion_account.h"
#include "frmodel/fr_components.h"
#include "qrmodel/designer.h"
#include "qrmodel/qr_report.h"
#include "qrmodel/report_holder.h"
#include "runtime/kv_report.h"

namespace qr2fr {

// OnFoundDataset: a form (or data module) name and a dataset name on it.
using TFormAndDataset =
    std::function<void(const std::string& Formname, const std::string& DsetName)>;

// State of one BuildReport call, shared with band conversion.
struct PassState {
  TfrxReportPage* PassPage = nullptr;
  double NextBandTop = 0;
  int DataBandCount = 0;
  int GroupHeaderCount = 0;
  int BandIndex = 0;
  int Zoom = 100;       // the report's, to place objects where they print
  BandScripts Scripts;  // the bands' event procedures, put into the script at the end
};

// Dataset names (case-insensitive, insertion order) with the sorted field
// names the report uses of each.
class TUsedDatasets {
 public:
  void Add(const std::string& dataset, const std::string& field);
  const std::vector<std::pair<std::string, std::set<std::string>>>& Items() const { return items_; }

 private:
  std::vector<std::pair<std::string, std::set<std::string>>> items_;
};

class TQrFrpConvert : public TkvReport {
 public:
  TQrFrpConvert();
  ~TQrFrpConvert() override;
  QR2FR_CLASS()

  bool SkipEmptyBands = false;
  bool ShowErrors = false;
  TFormAndDataset OnFoundDataset;
  bool SortBands = true;
  std::string UpgradeFieldList;
  // The application form the report belongs to, when known: where discovery
  // places the report's own dataset, which the report names without a module.
  std::string FormName;

  // Loads the stored report (first pass, dataset discovery, reload).
  void LoadQuickReport(qr::MemoryStream& stream);
  // The conversion pass.
  void BuildReport();
  void AddUsedField(const std::string& datasetName, const std::string& fieldName);
  // Applies the field-name conversion table for the form (see field_table.h).
  void UpgradeFields(const std::string& formName);

  TForm& HolderForm() const { return holder_.HolderForm(); }
  qr::TDesignQuickReport& QRReport() const { return holder_.QRReport(); }
  qr::TQRepDesigner& Designer() const { return holder_.Designer(); }
  const TUsedDatasets& UsedDatasets() const { return usedDatasets_; }
  // What the pass under way did with each object it reached.
  ObjectLedger& Ledger() { return ledger_; }
  // Every band and printable object of the last pass that converted, with
  // what became of it.
  const std::vector<AccountedObject>& AccountedObjects() const { return accounted_; }
  // What the last pass that converted could not carry of the report itself,
  // one sentence each ("script not converted: 3 lines kept as a comment").
  const std::vector<std::string>& ReportNotes() const { return reportNotes_; }

 private:
  void ReportFoundDatasets();
  // Records the report's own dataset for discovery, as the loader records
  // its objects' references.
  void RecordReportDataset();
  // The stored report's own script, as comment lines above the script.
  void KeepStoredScript();

  TUsedDatasets usedDatasets_;
  ObjectLedger ledger_;
  std::vector<AccountedObject> accounted_;
  std::vector<std::string> reportNotes_;
  // Last, so that the loaded objects go first when the converter is freed.
  qr::ReportHolder holder_;
};

}  // namespace qr2fr
