// The report designer window: the report's pages drawn by the renderer, a
// tree of its objects, their properties, its script and its data. It stands
// in for the report library's designer; TkvReport::Design opens it through
// the designer host that InstallReportDesigner registers.
#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>
#include <string>

#include "runtime/report_designer.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace qr2fr {

class PageView;
class PropertyPanel;
class TfrxComponent;
class TfrxReport;
class WindowLayout;

class DesignerWindow : public QMainWindow, public TfrxDesignerForm {
  Q_OBJECT

 public:
  // The window's size and docks come from layout and go back into it when
  // it closes; without one, it opens at its default size.
  DesignerWindow(TfrxReport& report, TfrxDesigner& designer,
                 std::shared_ptr<WindowLayout> layout = nullptr, QWidget* parent = nullptr);
  ~DesignerWindow() override;

  // TfrxDesignerForm
  void AppendReportMenuItem(const std::string& caption, std::function<void()> onClick) override;
  void SetAboutVisible(bool visible) override;

  // Save and Save As go through the designer's OnSaveReport; true when the
  // report was saved.
  bool Save();
  bool SaveAs();
  bool Modified() const { return isWindowModified(); }
  void SetModified(bool modified);

  TfrxReport& Report() const { return report_; }
  PageView& View() const { return *view_; }
  PropertyPanel& Properties() const { return *properties_; }
  QTreeWidget& ObjectTree() const { return *tree_; }
  QTreeWidget& DataTree() const { return *data_; }
  QPlainTextEdit& ScriptEditor() const { return *script_; }
  QTabWidget& Tabs() const { return *tabs_; }
  QMenu* FileMenu() const { return fileMenu_; }
  QMenu* ReportMenu() const { return reportMenu_; }
  QAction* SaveAction() const { return saveAct_; }
  QAction* SaveAsAction() const { return saveAsAct_; }
  QAction* CloseAction() const { return closeAct_; }
  QAction* AboutAction() const { return aboutAct_; }

  // Asked when a changed report is closed: Yes saves, No drops the changes,
  // Cancel keeps the window open (a question box by default).
  std::function<int()> AskToSave;

 signals:
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateWidgets();
  void CreateStatusBar();
  void ReadLayout();
  void WriteLayout();
  bool SaveReport(bool saveAs);

  void FillObjectTree();
  void FillDataTree();
  void ShowPage(int index);
  void Select(TfrxComponent* object);
  void ObjectChanged(TfrxComponent* object);
  void ScriptChanged();
  void Zoom(double factor);
  void About();
  // Runs a menu command; an error is shown and the window stays open.
  void Guarded(const std::function<void()>& command);
  void UpdateStatus();

  TfrxReport& report_;
  TfrxDesigner& designer_;
  std::shared_ptr<WindowLayout> layout_;
  bool selecting_ = false;

  QTabWidget* tabs_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  PageView* view_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  PropertyPanel* properties_ = nullptr;
  QPlainTextEdit* script_ = nullptr;
  QTreeWidget* data_ = nullptr;
  QLabel* status_ = nullptr;

  QMenu* fileMenu_ = nullptr;
  QMenu* reportMenu_ = nullptr;
  QMenu* viewMenu_ = nullptr;
  QMenu* helpMenu_ = nullptr;
  QAction* saveAct_ = nullptr;
  QAction* saveAsAct_ = nullptr;
  QAction* closeAct_ = nullptr;
  QAction* aboutAct_ = nullptr;
  QAction* zoomInAct_ = nullptr;
  QAction* zoomOutAct_ = nullptr;
  QAction* zoomResetAct_ = nullptr;
  QAction* scriptAct_ = nullptr;
  QAction* dataAct_ = nullptr;
};

// Shows a designer window on the report, modal, with every other window of
// the program disabled, and returns when it closes. Each call builds a new
// window.
void RunDesignerWindow(TfrxReport& report, TfrxDesigner& designer,
                       std::shared_ptr<WindowLayout> layout = nullptr);
// Registers RunDesignerWindow, with the layout given, as the designer host
// and Qt's file dialog as the save dialog.
void InstallReportDesigner(std::shared_ptr<WindowLayout> layout = nullptr);

}  // namespace qr2fr
