// The report designer as the runtime sees it: the designer form's menu entries
// that a report component adjusts, the process-wide designer component whose
// events the form raises, and the host that shows a designer (the window layer
// registers one; the runtime itself shows nothing).
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace qr2fr {

class TfrxReport;

// The parts of an open designer form that TkvReport touches.
class TfrxDesignerForm {
 public:
  virtual ~TfrxDesignerForm() = default;
  // Appends an item to the form's "&Report" menu; the caption "-" makes a separator.
  virtual void AppendReportMenuItem(const std::string& caption, std::function<void()> onClick) = 0;
  // The Help menu's About item.
  virtual void SetAboutVisible(bool visible) = 0;
};

// The designer component: one for the process; an open designer takes its
// events from it.
class TfrxDesigner {
 public:
  // Raised once the designer form is shown.
  std::function<void(TfrxDesignerForm& sender)> OnShow;
  // Raised for every save the designer makes (saveAs: the operator asked for
  // a new name); true means the report was saved.
  std::function<bool(TfrxReport& report, bool saveAs)> OnSaveReport;
};

TfrxDesigner& ReportDesigner();

// Opens a designer on the report and returns when the operator closes it.
using DesignerHost = std::function<void(TfrxReport& report, TfrxDesigner& designer)>;
// An empty host removes the registered one.
void SetDesignerHost(DesignerHost host);
// Throws std::runtime_error when no designer can be shown.
void ShowReportDesigner(TfrxReport& report);

// A file save dialog: the platform's settings, shown through the registered
// prompt.
class TSaveDialog {
 public:
  std::string Filter;      // "Description|mask;mask|..."
  std::string DefaultExt;  // added to a name typed without one; empty: taken as typed
  std::string InitialDir;
  bool OverwritePrompt = false;
  std::string FileName;

  // True when the operator chose a file; FileName then holds it.
  bool Execute();
};

// Asks for a file name as the dialog describes; nothing when cancelled.
using SaveDialogPrompt = std::function<std::optional<std::string>(const TSaveDialog& dialog)>;
void SetSaveDialogPrompt(SaveDialogPrompt prompt);

}  // namespace qr2fr
