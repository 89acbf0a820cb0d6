/*
 * Process-wide slots for the designer host, the save prompt and the designer component, each made
 * on first use. The window layer fills the host and the prompt; without them ShowReportDesigner
 * throws and every save dialog reports a cancel.
 */
#include "runtime/report_designer.h"

#include <filesystem>
#include <stdexcept>
#include <utility>

namespace qr2fr {
namespace {

DesignerHost& Host() {
  static DesignerHost host;
  return host;
}

SaveDialogPrompt& Prompt() {
  static SaveDialogPrompt prompt;
  return prompt;
}

}  // namespace

TfrxDesigner& ReportDesigner() {
  static TfrxDesigner designer;
  return designer;
}

void SetDesignerHost(DesignerHost host) {
  Host() = std::move(host);
}

void ShowReportDesigner(TfrxReport& report) {
  if (!Host()) throw std::runtime_error("No report designer is available in this program");
  // A copy, so that a host that replaces itself while open stays alive.
  const DesignerHost host = Host();
  host(report, ReportDesigner());
}

void SetSaveDialogPrompt(SaveDialogPrompt prompt) {
  Prompt() = std::move(prompt);
}

bool TSaveDialog::Execute() {
  if (!Prompt()) return false;
  const std::optional<std::string> chosen = Prompt()(*this);
  if (!chosen) return false;
  FileName = *chosen;
  const std::filesystem::path name(FileName);
  // For example, "report" with DefaultExt "fr3" becomes "report.fr3"; "out/" has no file name and
  // stays as typed.
  if (!DefaultExt.empty() && !name.has_extension() && name.has_filename())
    FileName += "." + DefaultExt;
  return true;
}

}  // namespace qr2fr
