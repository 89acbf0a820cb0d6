/*
 * Drives the main window and the designer through timed steps on the event loop to save pictures
 * of them. Each step waits kSettleMs so the windows can lay out and paint before grab. The
 * designer is found among the visible top-level widgets. Confirmation and save questions are
 * answered by code, so no step waits for the operator.
 */
#include "gui/screenshots.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "frmodel/fr_components.h"
#include "frmodel/fr_report.h"
#include "gui/designer_window.h"
#include "gui/main_window.h"
#include "gui/page_view.h"
#include "gui/report_list_model.h"

namespace qr2fr {
namespace {

constexpr int kSettleMs = 700;

DesignerWindow* OpenDesigner() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* designer = qobject_cast<DesignerWindow*>(widget); designer && designer->isVisible())
      return designer;
  return nullptr;
}

// Selects the first memo, so the picture shows the property panel at work.
void SelectFirstMemo(DesignerWindow& designer) {
  TfrxReport& report = designer.Report();
  for (std::size_t i = 0; i < report.ComponentCount(); ++i)
    if (auto* memo = dynamic_cast<TfrxMemoView*>(&report.Components(i))) {
      designer.View().Select(memo);
      return;
    }
}

}  // namespace

void ScheduleDesignerScreenshot(TMainQRFR& window, const QString& path, int row) {
  // The timers take window, or the designer, as their context, so a pending step is dropped if
  // that widget is destroyed first.
  QTimer::singleShot(kSettleMs, &window, [&window, path, row] {
    window.dxBarButton2Click();
    // This timer is started before the double-click. It therefore fires kSettleMs later even if
    // the double-click does not return until the designer closes. window.close() runs only after
    // the double-click returns.
    QTimer::singleShot(kSettleMs, &window, [&window, path] {
      DesignerWindow* designer = OpenDesigner();
      if (designer) {
        SelectFirstMemo(*designer);
        QTimer::singleShot(kSettleMs, designer, [designer, path] {
          designer->grab().save(path);
          // Closing then takes No for the save question, without showing it.
          designer->AskToSave = [] { return int(QMessageBox::No); };
          designer->close();
        });
      }
    });
    window.cxGrid1DBTableView1DblClick(window.ReportList().index(row, 0));
    window.close();
  });
}

void ScheduleRunScreenshots(TMainQRFR& window, const QString& path, QSize size,
                            const QString& runningPath, int at) {
  if (size.isValid()) window.resize(size);
  window.ConfirmConvert = [](const QString&) { return true; };
  if (!runningPath.isEmpty()) {
    // The existing progress handler is kept and called first, so the window is updated before its
    // picture is taken.
    auto shown = window.Run().OnProgress;
    window.Run().OnProgress = [&window, shown, runningPath, at](const BatchProgress& progress) {
      if (shown) shown(progress);
      // Saves a picture only at the progress report where done equals at and a report is current.
      // processEvents lets the window paint that progress before grab.
      if (progress.done != at || progress.current.empty()) return;
      QApplication::processEvents();
      window.grab().save(runningPath);
    };
  }
  QTimer::singleShot(kSettleMs, &window, [&window, path] {
    window.dxBarButton1Click();
    QTimer::singleShot(kSettleMs, &window, [&window, path] {
      window.grab().save(path);
      window.close();
    });
  });
}

}  // namespace qr2fr
