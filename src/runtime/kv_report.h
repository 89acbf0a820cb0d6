// The report component: owns one FastReport report and offers loading and
// saving it as XML, the two font operations, and making datasets known to it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/component.h"
#include "frmodel/fr_report.h"
#include "qrmodel/qr_data.h"
#include "runtime/report_designer.h"

namespace qr2fr {

class TkvReport : public TComponent {
 public:
  // Creates Report (owned by the application object), makes it CurrentReport
  // and, when ReportDatasetList is empty, fills it from the data modules.
  TkvReport();
  ~TkvReport() override;
  QR2FR_CLASS()

  TfrxReport& Report() const { return *report_; }

  // Raised by AddReportDataset instead of adding the dataset itself.
  std::function<void(qr::TDataSet& dataset)> OnAddDataset;

  // Replaces the report's content with the XML document; returns warnings
  // about objects left out. Throws EXmlReportError.
  std::vector<std::string> LoadFromStream(std::string_view xml);
  // The report as XML, with children and without default values.
  std::string SaveToStream() const;

  void SetFontName(const std::string& name);
  void DecreaseFontSize(int points);

  // Opens the report designer on Report (see report_designer.h); returns
  // when it is closed.
  void Design();
  // The designer's OnShow: "Shrani v datoteko..." in the Report menu, no
  // About item.
  void DesignerShow(TfrxDesignerForm& sender);
  // Writes Report, as SaveToStream does, to a file the operator chooses,
  // exactly as named.
  void SaveToFileClick();
  // The designer's OnSaveReport: writes Report, as SaveToStream does, to a
  // .fr3 file. The first save of a Design asks for the file, and so does
  // every Save As; later saves go to the same file. False when the operator
  // cancels; throws FileWriteError when the file cannot be written. The table
  // the report came from is never written.
  bool DesignerSaveReport(TfrxReport& report, bool saveAs);
  // Where the designer's saves go, empty until its first save.
  const std::filesystem::path& DesignerFile() const { return designerFile_; }

  void AddReportDataset(qr::TDataSet* dataset);
  // First dataset of that name (ignoring case) in the application's data
  // modules, in registration and ownership order.
  static qr::TDataSet* FindModuleDataset(std::string_view name);

 private:
  ComponentRef<TfrxReport> report_;
  std::filesystem::path designerFile_;
};

// The Report of the most recently created TkvReport (not cleared when it goes).
TfrxReport*& CurrentReport();

}  // namespace qr2fr
