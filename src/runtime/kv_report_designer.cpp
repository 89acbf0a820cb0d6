// TkvReport's designer operations: opening the designer, adjusting its form,
// and its two ways of saving.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "frmodel/report_xml.h"
#include "runtime/kv_report.h"
#include "runtime/report_designer.h"

namespace qr2fr {
namespace {

// Written beside the target and renamed over it, so that a failed write
// never leaves a broken report where a good one was.
void WriteReportFile(const std::string& path, const std::string& document) {
  const std::string temp = path + ".qr2fr.tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("Cannot create file " + path + ": " + std::strerror(errno));
    out.write(document.data(), static_cast<std::streamsize>(document.size()));
    out.flush();
    if (!out) {
      const int error = errno;
      out.close();
      std::remove(temp.c_str());
      throw std::runtime_error("Cannot write file " + path + ": " + std::strerror(error));
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    std::remove(temp.c_str());
    throw std::runtime_error("Cannot create file " + path + ": " + std::strerror(error));
  }
}

}  // namespace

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
  if (dialog.Execute()) WriteReportFile(dialog.FileName, SaveToStream());
}

bool TkvReport::DesignerSaveReport(TfrxReport& /*report*/, bool /*saveAs*/) {
  return true;
}

}  // namespace qr2fr
