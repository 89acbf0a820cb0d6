/*
 * Builds the report designer window over one report, with the page view in a scroll area, the
 * script editor and the data tree as tabs, and the object tree and property panel as docks. A
 * selection made in the page view or the object tree goes through Select, which brings the view,
 * the property panel and the tree in line. Edits from the view or the panel come through
 * ObjectChanged, and script edits come through ScriptChanged. Both mark the window modified
 * through the title's "[*]" marker. Saving is handed to the designer's OnSaveReport callback.
 * Closing can ask to save, then stores the layout and emits Closed, which ends the local event
 * loop that RunDesignerWindow waits in.
 */
#include "gui/designer_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

#include <vector>

#include "base/codepage.h"
#include "base/text.h"
#include "frmodel/fr_components.h"
#include "frmodel/fr_report.h"
#include "gui/page_view.h"
#include "gui/property_panel.h"
#include "gui/save_prompt.h"
#include "gui/window_layout.h"
#include "runtime/script_functions.h"

namespace qr2fr {
namespace {

// Zoom in multiplies by 1.25 and zoom out by its inverse 0.8, so 1.0 becomes 1.25 and then 1.5625,
// and two zoom-outs bring it back to 1.0 up to floating-point rounding.
constexpr double kZoomStep = 1.25;

// Report strings are held in the report code page, so they are converted to UTF-8 before they
// become a QString. Every name, caption and script line shown here goes through this function.
QString Screen(std::string_view text) {
  return QString::fromStdString(ReportCodePage().ToUtf8(text));
}

// The class name is read with its explicit length, so the string_view does not need a terminating
// null.
QString ClassText(const TComponent& object) {
  const std::string_view name = object.ClassName();
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// Reads the object address that ItemFor stored under Qt::UserRole in column 0. A null item, or an
// item with no stored address such as the invisible root or the "(empty report)" line, yields
// nullptr.
TfrxComponent* ObjectOf(const QTreeWidgetItem* item) {
  return item ? static_cast<TfrxComponent*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

// The item only points at the object and owns nothing, so the tree must not outlive the report's
// objects.
QTreeWidgetItem* ItemFor(QTreeWidgetItem* parent, TfrxComponent& object) {
  auto* item = new QTreeWidgetItem(parent, {Screen(object.Name()), ClassText(object)});
  item->setData(0, Qt::UserRole, QVariant::fromValue<void*>(&object));
  return item;
}

// Searches depth-first and returns the first match. For a null object, the invisible root itself
// matches, because its stored address is also null.
QTreeWidgetItem* FindItem(QTreeWidgetItem* root, const TfrxComponent* object) {
  if (ObjectOf(root) == object) return root;
  for (int i = 0; i < root->childCount(); ++i)
    if (QTreeWidgetItem* found = FindItem(root->child(i), object)) return found;
  return nullptr;
}

}  // namespace

// The order of these calls matters. Menus and the toolbar need the actions, CreateWidgets appends
// the dock toggles to viewMenu_, and ReadLayout restores dock state and sets the zoom of view_, so
// it must run after both exist.
DesignerWindow::DesignerWindow(TfrxReport& report, TfrxDesigner& designer,
                               std::shared_ptr<WindowLayout> layout, QWidget* parent)
    : QMainWindow(parent), report_(report), designer_(designer), layout_(std::move(layout)) {
  // RunDesignerWindow keeps the window on its stack, so closing must not delete it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateWidgets();
  CreateStatusBar();
  ReadLayout();

  FillObjectTree();
  FillDataTree();
  {
    // Showing the report's script is no change to it.
    const QSignalBlocker blocker(script_);
    // Any CRLF pairs become single newlines, so the editor shows no stray carriage returns.
    script_->setPlainText(Screen(JoinLines(report_.ScriptText)).replace("\r\n", "\n"));
  }
  // An empty report has no page 0, and ShowPage then shows no page.
  ShowPage(0);
  // The report's own name is preferred, with its file name as the fallback. The "[*]" is where Qt
  // shows the modified marker.
  const std::string name =
      report_.ReportOptions.Name.empty() ? report_.FileName : report_.ReportOptions.Name;
  setWindowTitle(tr("Report designer") + (name.empty() ? QString() : " - " + Screen(name)) + "[*]");
  // Comes last so that filling the trees, script and page during construction leaves the window
  // unmodified.
  SetModified(false);
}

DesignerWindow::~DesignerWindow() = default;

// Save and Save As run inside Guarded, so an exception from the OnSaveReport callback ends in a
// message box and not in the event loop. Zoom(0) means reset to actual size.
void DesignerWindow::CreateActions() {
  saveAct_ = new QAction(tr("&Save"), this);
  saveAct_->setShortcuts(QKeySequence::Save);
  saveAct_->setStatusTip(tr("Save the report"));
  connect(saveAct_, &QAction::triggered, this, [this] { Guarded([this] { Save(); }); });

  saveAsAct_ = new QAction(tr("Save &As..."), this);
  saveAsAct_->setShortcuts(QKeySequence::SaveAs);
  connect(saveAsAct_, &QAction::triggered, this, [this] { Guarded([this] { SaveAs(); }); });

  closeAct_ = new QAction(tr("&Close"), this);
  closeAct_->setShortcuts(QKeySequence::Close);
  connect(closeAct_, &QAction::triggered, this, &QWidget::close);

  zoomInAct_ = new QAction(tr("Zoom &In"), this);
  zoomInAct_->setShortcuts(QKeySequence::ZoomIn);
  connect(zoomInAct_, &QAction::triggered, this, [this] { Zoom(kZoomStep); });
  zoomOutAct_ = new QAction(tr("Zoom &Out"), this);
  zoomOutAct_->setShortcuts(QKeySequence::ZoomOut);
  connect(zoomOutAct_, &QAction::triggered, this, [this] { Zoom(1 / kZoomStep); });
  zoomResetAct_ = new QAction(tr("&Actual Size"), this);
  zoomResetAct_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  connect(zoomResetAct_, &QAction::triggered, this, [this] { Zoom(0); });

  scriptAct_ = new QAction(tr("&Script"), this);
  // Indexes 1 and 2 follow the tab order set in CreateWidgets: Page, Script, Data.
  connect(scriptAct_, &QAction::triggered, this, [this] { tabs_->setCurrentIndex(1); });
  dataAct_ = new QAction(tr("&Data"), this);
  connect(dataAct_, &QAction::triggered, this, [this] { tabs_->setCurrentIndex(2); });

  aboutAct_ = new QAction(tr("&About..."), this);
  connect(aboutAct_, &QAction::triggered, this, &DesignerWindow::About);
}

void DesignerWindow::CreateMenus() {
  fileMenu_ = menuBar()->addMenu(tr("&File"));
  fileMenu_->addAction(saveAct_);
  fileMenu_->addAction(saveAsAct_);
  fileMenu_->addSeparator();
  fileMenu_->addAction(closeAct_);

  viewMenu_ = menuBar()->addMenu(tr("&View"));
  viewMenu_->addAction(zoomInAct_);
  viewMenu_->addAction(zoomOutAct_);
  viewMenu_->addAction(zoomResetAct_);

  reportMenu_ = menuBar()->addMenu(tr("&Report"));
  reportMenu_->addAction(scriptAct_);
  reportMenu_->addAction(dataAct_);

  helpMenu_ = menuBar()->addMenu(tr("&Help"));
  helpMenu_->addAction(aboutAct_);
}

// The object name lets saveState and restoreState in the layout recognise the toolbar.
void DesignerWindow::CreateToolBar() {
  QToolBar* bar = addToolBar(tr("Designer"));
  bar->setObjectName("DesignerToolBar");
  bar->addAction(saveAct_);
  bar->addSeparator();
  bar->addAction(zoomOutAct_);
  bar->addAction(zoomResetAct_);
  bar->addAction(zoomInAct_);
}

// Needs viewMenu_ from CreateMenus, because the dock toggle actions are appended to it here.
void DesignerWindow::CreateWidgets() {
  view_ = new PageView;
  scroll_ = new QScrollArea;
  scroll_->setWidget(view_);
  scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  scroll_->setBackgroundRole(QPalette::Dark);

  script_ = new QPlainTextEdit;
  script_->setLineWrapMode(QPlainTextEdit::NoWrap);
  script_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

  data_ = new QTreeWidget;
  data_->setHeaderLabels({tr("Name"), tr("Description")});

  tabs_ = new QTabWidget;
  tabs_->addTab(scroll_, tr("Page"));
  tabs_->addTab(script_, tr("Script"));
  tabs_->addTab(data_, tr("Data"));
  setCentralWidget(tabs_);

  tree_ = new QTreeWidget;
  tree_->setHeaderLabels({tr("Object"), tr("Class")});
  auto* treeDock = new QDockWidget(tr("Report tree"), this);
  // Dock object names are what saveState and restoreState use to match docks across runs.
  treeDock->setObjectName("ReportTreeDock");
  treeDock->setWidget(tree_);
  addDockWidget(Qt::LeftDockWidgetArea, treeDock);

  properties_ = new PropertyPanel;
  auto* propertyDock = new QDockWidget(tr("Properties"), this);
  propertyDock->setObjectName("PropertiesDock");
  propertyDock->setWidget(properties_);
  properties_->setMinimumWidth(320);
  addDockWidget(Qt::RightDockWidgetArea, propertyDock);
  viewMenu_->addSeparator();
  viewMenu_->addAction(treeDock->toggleViewAction());
  viewMenu_->addAction(propertyDock->toggleViewAction());

  // The page view and the property panel both report edits to ObjectChanged. ObjectChanged uses
  // sender() to tell the two apart.
  connect(view_, &PageView::SelectionChanged, this, &DesignerWindow::Select);
  connect(view_, &PageView::ObjectChanged, this, &DesignerWindow::ObjectChanged);
  connect(properties_, &PropertyPanel::ObjectChanged, this, &DesignerWindow::ObjectChanged);
  connect(properties_, &PropertyPanel::ErrorRaised, this,
          [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); });
  // For a page item, the page's index in Pages() is shown. A page not found gives the index
  // Pages().size(), which ShowPage treats as no page. For any other object, the parent chain is
  // walked up to find its page, and the view switches to that page if it is not already shown.
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    TfrxComponent* object = ObjectOf(item);
    if (auto* page = dynamic_cast<TfrxReportPage*>(object)) {
      const auto pages = report_.Pages();
      ShowPage(static_cast<int>(std::find(pages.begin(), pages.end(), page) - pages.begin()));
    } else if (object) {
      for (TfrxComponent* p = object->Parent(); p; p = p->Parent())
        if (auto* page = dynamic_cast<TfrxReportPage*>(p); page && page != view_->Page()) {
          const auto pages = report_.Pages();
          ShowPage(static_cast<int>(std::find(pages.begin(), pages.end(), page) - pages.begin()));
        }
    }
    // Select runs after any page switch, because ShowPage clears the property panel.
    Select(object);
  });
  connect(script_, &QPlainTextEdit::textChanged, this, &DesignerWindow::ScriptChanged);
}

void DesignerWindow::CreateStatusBar() {
  status_ = new QLabel;
  statusBar()->addPermanentWidget(status_);
  statusBar()->showMessage(tr("Ready"));
}

// Without a layout, or when its stored geometry cannot be restored, the window opens at 1280 by
// 860. A missing zoom reads as 1.0, and a zero or negative stored zoom is replaced by 1.0.
void DesignerWindow::ReadLayout() {
  if (!layout_ || !restoreGeometry(layout_->Bytes("DESIGNER_GEOMETRY"))) resize(1280, 860);
  if (!layout_) return;
  restoreState(layout_->Bytes("DESIGNER_STATE"));
  const double zoom = layout_->Number("DESIGNER_ZOOM", 1.0);
  view_->SetZoom(zoom > 0 ? zoom : 1.0);
}

// Writes the same three keys that ReadLayout reads. Without a layout, nothing is kept.
void DesignerWindow::WriteLayout() {
  if (!layout_) return;
  layout_->SetBytes("DESIGNER_GEOMETRY", saveGeometry());
  layout_->SetBytes("DESIGNER_STATE", saveState());
  layout_->SetNumber("DESIGNER_ZOOM", view_->Zoom());
}

// Lists three levels: pages, their objects, and those objects' own children. Anything nested
// deeper does not appear in the tree. An empty report gets a single placeholder line that carries
// no object.
void DesignerWindow::FillObjectTree() {
  tree_->clear();
  for (TfrxReportPage* page : report_.Pages()) {
    QTreeWidgetItem* pageItem = ItemFor(tree_->invisibleRootItem(), *page);
    for (TfrxComponent* child : page->Objects()) {
      QTreeWidgetItem* childItem = ItemFor(pageItem, *child);
      for (TfrxComponent* view : child->Objects()) ItemFor(childItem, *view);
    }
  }
  if (report_.Pages().empty()) new QTreeWidgetItem(tree_, {tr("(empty report)"), QString()});
  tree_->expandAll();
  tree_->resizeColumnToContents(0);
}

// Functions are grouped by category in the order each category first appears. For example,
// categories A, B, A give two groups, A holding both A functions and then B.
void DesignerWindow::FillDataTree() {
  data_->clear();
  auto* datasets = new QTreeWidgetItem(data_, {tr("Datasets"), QString()});
  for (const TfrxReportDataSet& entry : report_.DataSets)
    new QTreeWidgetItem(datasets, {Screen(entry.Name()), QString()});
  auto* functions = new QTreeWidgetItem(data_, {tr("Functions"), QString()});
  std::vector<std::pair<std::string, QTreeWidgetItem*>> categories;
  for (const ScriptFunction& f : RegisterKvFunctions().Functions()) {
    auto found = std::find_if(categories.begin(), categories.end(),
                              [&](const auto& c) { return c.first == f.category; });
    if (found == categories.end()) {
      categories.emplace_back(f.category,
                              new QTreeWidgetItem(functions, {Screen(f.category), QString()}));
      // The iterator is re-taken from end() because emplace_back may reallocate the vector.
      found = categories.end() - 1;
    }
    new QTreeWidgetItem(found->second, {Screen(f.declaration), Screen(f.description)});
  }
  data_->expandAll();
  data_->resizeColumnToContents(0);
}

// An out-of-range index, negative or too large, shows no page. Asking again for the page already
// shown returns early and keeps the selection. A null page is applied each time, and any change
// clears the property panel.
void DesignerWindow::ShowPage(int index) {
  const std::vector<TfrxReportPage*> pages = report_.Pages();
  TfrxReportPage* page = index >= 0 && index < static_cast<int>(pages.size())
                             ? pages[static_cast<std::size_t>(index)]
                             : nullptr;
  if (page == view_->Page() && page) return;
  view_->SetPage(page);
  properties_->Show(nullptr);
  UpdateStatus();
}

// selecting_ stops re-entry: setCurrentItem fires currentItemChanged, whose handler calls Select
// again, and the guard turns that second call into a no-op.
void DesignerWindow::Select(TfrxComponent* object) {
  if (selecting_) return;
  selecting_ = true;
  view_->Select(object);
  properties_->Show(object);
  QTreeWidgetItem* item = FindItem(tree_->invisibleRootItem(), object);
  // FindItem matches the invisible root for a null object, so the tree's current item is left
  // untouched on deselection.
  if (object && item) tree_->setCurrentItem(item);
  selecting_ = false;
  UpdateStatus();
}

// The property panel is refreshed only when the change came from somewhere else, such as the page
// view. The tree text is updated so that a renamed object shows its new name.
void DesignerWindow::ObjectChanged(TfrxComponent* object) {
  view_->Refresh();
  if (sender() != properties_) properties_->Refresh();
  if (QTreeWidgetItem* item = FindItem(tree_->invisibleRootItem(), object))
    item->setText(0, Screen(object->Name()));
  SetModified(true);
  UpdateStatus();
}

// The editor text is converted back to the code page and split into lines. If the result equals
// ScriptText, nothing is stored or marked, as when an edit is undone.
void DesignerWindow::ScriptChanged() {
  const std::string text = ReportCodePage().FromUtf8(script_->toPlainText().toStdString());
  std::vector<std::string> lines = SplitLines(text);
  if (lines == report_.ScriptText) return;
  report_.ScriptText = std::move(lines);
  SetModified(true);
}

void DesignerWindow::SetModified(bool modified) {
  setWindowModified(modified);
}

// A factor of 0 resets the zoom to 1.0. Any other factor scales the current zoom.
void DesignerWindow::Zoom(double factor) {
  view_->SetZoom(factor == 0 ? 1.0 : view_->Zoom() * factor);
  UpdateStatus();
}

// With an object selected, the text reads like "Memo1: 10, 20; 100 × 18    Zoom 125%". Without a
// selection, only "Zoom 125%" is shown.
void DesignerWindow::UpdateStatus() {
  QString text = tr("Zoom %1%").arg(qRound(view_->Zoom() * 100));
  if (TfrxComponent* object = view_->Selected())
    text = tr("%1: %2, %3; %4 × %5")
               .arg(Screen(object->Name()))
               .arg(object->Left)
               .arg(object->Top)
               .arg(object->Width)
               .arg(object->Height) +
           "    " + text;
  status_->setText(text);
}

// A caption of "-" adds a separator. An empty onClick gives an item that does nothing when chosen.
void DesignerWindow::AppendReportMenuItem(const std::string& caption,
                                          std::function<void()> onClick) {
  if (caption == "-") {
    reportMenu_->addSeparator();
    return;
  }
  QAction* action = reportMenu_->addAction(Screen(caption));
  connect(action, &QAction::triggered, this, [this, onClick = std::move(onClick)] {
    if (onClick) Guarded(onClick);
  });
}

void DesignerWindow::SetAboutVisible(bool visible) {
  aboutAct_->setVisible(visible);
}

bool DesignerWindow::Save() {
  return SaveReport(false);
}

bool DesignerWindow::SaveAs() {
  return SaveReport(true);
}

// Without an OnSaveReport callback, a five-second status note is shown and false is returned. When
// the callback returns false, the window stays modified.
bool DesignerWindow::SaveReport(bool saveAs) {
  if (!designer_.OnSaveReport) {
    statusBar()->showMessage(tr("This report cannot be saved from here"), 5000);
    return false;
  }
  if (!designer_.OnSaveReport(report_, saveAs)) return false;
  SetModified(false);
  statusBar()->showMessage(report_.FileName.empty()
                               ? tr("Saved")
                               : tr("Saved to %1").arg(QString::fromStdString(report_.FileName)),
                           5000);
  return true;
}

void DesignerWindow::About() {
  QMessageBox::about(this, tr("About the report designer"),
                     tr("Report designer of the Quick report -> Fast report converter."));
}

// Only std::exception and its subclasses are caught. The message text is taken as UTF-8.
void DesignerWindow::Guarded(const std::function<void()>& command) {
  try {
    command();
  } catch (const std::exception& e) {
    QMessageBox::critical(this, windowTitle(), QString::fromUtf8(e.what()));
  }
}

// With changes pending, Cancel, or a Yes whose save fails or throws, keeps the window open. The
// layout is written and Closed is emitted only when the close goes ahead.
void DesignerWindow::closeEvent(QCloseEvent* event) {
  if (isWindowModified()) {
    const int answer =
        AskToSave ? AskToSave()
                  : QMessageBox::question(this, windowTitle(), tr("Save changes to the report?"),
                                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) {
      event->ignore();
      return;
    }
    if (answer == QMessageBox::Yes) {
      bool saved = false;
      // Guarded turns a throwing save into a message box, so saved stays false and the close is
      // refused.
      Guarded([&] { saved = Save(); });
      if (!saved) {
        event->ignore();
        return;
      }
    }
  }
  WriteLayout();
  event->accept();
  emit Closed();
}

// Every visible and enabled top-level window is disabled and remembered through a QPointer, so a
// window deleted meanwhile is skipped when they are re-enabled. The call then waits in a local
// event loop until Closed.
void RunDesignerWindow(TfrxReport& report, TfrxDesigner& designer,
                       std::shared_ptr<WindowLayout> layout) {
  DesignerWindow window(report, designer, std::move(layout));
  // The rest of the program waits while the designer is open.
  std::vector<QPointer<QWidget>> disabled;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget != &window && widget->isVisible() && widget->isEnabled()) {
      widget->setEnabled(false);
      disabled.emplace_back(widget);
    }
  window.setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  // Connected before show, so that a close triggered from OnShow still ends the loop.
  QObject::connect(&window, &DesignerWindow::Closed, &loop, &QEventLoop::quit);
  window.show();
  if (designer.OnShow) designer.OnShow(window);
  loop.exec();
  // Re-enables only the windows this call disabled, and only those still alive.
  for (const QPointer<QWidget>& widget : disabled)
    if (widget) widget->setEnabled(true);
}

// The layout is captured once and shared, so each designer opened later reads and writes the same
// geometry, dock state and zoom.
void InstallReportDesigner(std::shared_ptr<WindowLayout> layout) {
  SetDesignerHost([layout = std::move(layout)](TfrxReport& report, TfrxDesigner& designer) {
    RunDesignerWindow(report, designer, layout);
  });
  SetSaveDialogPrompt(&PromptForSaveFile);
}

}  // namespace qr2fr
