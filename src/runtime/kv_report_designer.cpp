// TkvReport's designer operations: opening the designer, adjusting its form,
// and its two ways of saving.
#include "base/atomic_file.h"
#include "frmodel/report_xml.h"
#include "runtime/kv_report.h"
#include "runtime/report_designer.h"

namespace qr2fr {

void TkvReport::Design() {
  // Each designer asks anew where its saves go.
  designerFile_.clear();
  TfrxDesigner& designer = ReportDesigner();
  designer.OnSaveReport = [this](TfrxReport& report, bool saveAs) {
    return DesignerSaveReport(report, saveAs);
  };
  designer.OnShow = [this](TfrxDesignerForm& sender) { DesignerShow(sender); };
  ShowReportDesigner(Report());
}

void TkvReport::DesignerShow(TfrxDesignerForm& sender) {
  sender.AppendReportMenuItem("-", {});
  sender.AppendReportMenuItem("Shrani v datoteko...", [this] { SaveToFileClick(); });
  sender.SetAboutVisible(false);
}

void TkvReport::SaveToFileClick() {
  TSaveDialog dialog;
  dialog.Filter = "Report (*.fr4)|*.FR4";
  if (dialog.Execute()) WriteFileAtomically(dialog.FileName, SaveToStream());
}

bool TkvReport::DesignerSaveReport(TfrxReport& /*report*/, bool saveAs) {
  std::filesystem::path file = designerFile_;
  if (saveAs || file.empty()) {
    TSaveDialog dialog;
    dialog.Filter = "FastReport report (*.fr3)|*.fr3";
    dialog.DefaultExt = "fr3";
    dialog.OverwritePrompt = true;
    dialog.FileName = designerFile_.string();
    if (!dialog.Execute()) return false;
    file = dialog.FileName;
  }
  WriteFileAtomically(file, SaveToStream());
  // A name that could not be written is asked for again next time.
  designerFile_ = file;
  Report().FileName = file.string();
  return true;
}

}  // namespace qr2fr
