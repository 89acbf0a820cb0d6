// TkvReport's designer operations: opening the designer, adjusting its form,
// and its two ways of saving.
#include "base/atomic_file.h"
#include "frmodel/report_xml.h"
#include "runtime/kv_report.h"
#include "runtime/report_designer.h"

namespace qr2fr {

void TkvReport::Design() {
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
  sender.SetSaveAsClick([] {});
}

void TkvReport::SaveToFileClick() {
  TSaveDialog dialog;
  dialog.Filter = "Report (*.fr4)|*.FR4";
  if (dialog.Execute()) WriteFileAtomically(dialog.FileName, SaveToStream());
}

bool TkvReport::DesignerSaveReport(TfrxReport& /*report*/, bool /*saveAs*/) {
  return true;
}

}  // namespace qr2fr
