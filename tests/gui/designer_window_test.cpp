// The designer window that TkvReport::Design opens, driven as the operator
// would: menus, saving, the page view and the property panel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "frmodel/fr_components.h"
#include "frmodel/fr_report.h"
#include "gui/designer_window.h"
#include "gui/page_view.h"
#include "gui/property_panel.h"
#include "gui/save_prompt.h"
#include "gui/widget_environment.h"
#include "runtime/kv_report.h"

namespace qr2fr {
namespace {

namespace fs = std::filesystem;

// Registers the widget environment once for the whole test binary, before any test runs.
[[maybe_unused]] testing::Environment* const kWidgets =
    testing::AddGlobalTestEnvironment(new WidgetEnvironment);  // gtest owns it

// Reads the file as raw bytes, so it can be compared byte for byte with SaveToStream. A missing
// file reads as empty.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Returns the first visible DesignerWindow among the top-level widgets, or nullptr if none is
// showing.
DesignerWindow* OpenDesigner() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<DesignerWindow*>(widget); window && window->isVisible())
      return window;
  return nullptr;
}

// Runs Design with the check running inside the open window, then closes it
// without asking.
void Design(TkvReport& report, const std::function<void(DesignerWindow&)>& check) {
  // This stays false if the check never ran or an assertion inside the callback returned early,
  // and the EXPECT after Design reports that.
  bool checked = false;
  // A zero timer fires only once an event loop runs, which here is the loop inside Design while
  // the window is showing, so the callback sees the open window.
  QTimer::singleShot(0, [&] {
    DesignerWindow* window = OpenDesigner();
    ASSERT_NE(window, nullptr);
    check(*window);
    checked = true;
    // Replacing the prompt with an automatic "No" lets close() finish even after the check has
    // changed the report.
    window->AskToSave = [] { return int(QMessageBox::No); };
    window->close();
  });
  // Blocks until the window closes.
  report.Design();
  EXPECT_TRUE(checked);
}

// A small converted-looking report: one page, a band, a memo.
void FillReport(TfrxReport& report) {
  // Builds the page, band and memo with fixed sizes that the mouse test works from: the memo
  // starts at (10, 5) and is 120 by 20.
  auto& page = report.CreateChild<TfrxReportPage>();
  page.SetName("Page1");
  auto& band = page.CreateChild<TfrxMasterData>();
  band.SetName("MasterData1");
  band.Top = 20;
  band.Height = 60;
  auto& memo = band.CreateChild<TfrxMemoView>();
  memo.SetName("Memo1");
  memo.Left = 10;
  memo.Top = 5;
  memo.Width = 120;
  memo.Height = 20;
  memo.Memo = {"[QRY.\"NAME\"]"};
}

// Each test runs in its own empty temporary folder, which is the current directory while the test
// runs.
class DesignerTest : public testing::Test {
 protected:
  void SetUp() override {
    // Installs the report designer before each test, ahead of any Design call.
    InstallReportDesigner();
    // The process id in the folder name keeps test runs that overlap from sharing one folder.
    dir_ = fs::temp_directory_path() / ("qr2fr-gui-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    previous_ = fs::current_path();
    // With the folder as current directory, a save given a relative name also lands inside it.
    fs::current_path(dir_);
  }
  void TearDown() override {
    // The old directory is restored before the folder is removed, so the removal never deletes the
    // current directory. Errors during removal are ignored.
    fs::current_path(previous_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  bool DirEmpty() const { return fs::directory_iterator(dir_) == fs::directory_iterator(); }

  fs::path dir_;
  fs::path previous_;
};

// The same report is designed four times (two rounds, each listing it twice), then a new report
// once. Each time, the Report menu must end with exactly one separator followed by the save item,
// so opening again never adds a second copy.
TEST_F(DesignerTest, ReportMenuGetsItsSaveItemOnceEachTimeAndAboutIsHidden) {
  TkvReport first;
  // Listing &first twice per round makes the back-to-back reopening of one report explicit.
  for (int round = 0; round < 2; ++round)
    for (TkvReport* report : {&first, &first}) {
      Design(*report, [](DesignerWindow& window) {
        int separators = 0, saveItems = 0;
        const QList<QAction*> actions = window.ReportMenu()->actions();
        for (QAction* action : actions) {
          if (action->isSeparator()) ++separators;
          if (action->text() == "Shrani v datoteko...") ++saveItems;
        }
        EXPECT_EQ(separators, 1);
        EXPECT_EQ(saveItems, 1);
        EXPECT_EQ(actions.back()->text(), "Shrani v datoteko...");
        EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
        EXPECT_FALSE(window.AboutAction()->isVisible());
        EXPECT_EQ(window.ReportMenu()->title(), "&Report");
        EXPECT_EQ(window.FileMenu()->title(), "&File");
      });
    }
  TkvReport second;
  Design(second, [](DesignerWindow& window) {
    EXPECT_EQ(window.ReportMenu()->actions().back()->text(), "Shrani v datoteko...");
  });
}

// Answers the save dialog that the next command opens with name; an empty
// name cancels it. Returns a flag set once the dialog was answered.
std::shared_ptr<bool> AnswerSaveDialog(const QString& name,
                                       const std::function<void(QFileDialog&)>& check = {}) {
  // The flag is shared, not a plain bool, because the timer callback runs after this function has
  // returned and must still be able to write it.
  auto answered = std::make_shared<bool>(false);
  // The timer is armed before the command that opens the dialog, so it fires inside that dialog's
  // modal loop and activeModalWidget is the dialog.
  QTimer::singleShot(0, [=] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    if (check) check(*dialog);
    if (name.isEmpty()) {
      dialog->reject();
    } else {
      dialog->selectFile(name);
      // The cast reaches the public QDialog::accept. Since accept is virtual, the file dialog's
      // own accept still runs and takes the selected file.
      static_cast<QDialog*>(dialog)->accept();
    }
    *answered = true;
  });
  // The caller checks the flag after the triggering call returns, to confirm the dialog actually
  // appeared.
  return answered;
}

// The first Save asks for a name and writes there. Later saves reuse that path without opening a
// dialog.
TEST_F(DesignerTest, SaveAsksForAnFr3FileOnceAndWritesTheReportThere) {
  TkvReport report;
  FillReport(report.Report());
  const std::string before = report.SaveToStream();
  const fs::path target = dir_ / "edited.fr3";
  Design(report, [&](DesignerWindow& window) {
    EXPECT_FALSE(window.Modified());
    auto* memo = dynamic_cast<TfrxComponent*>(report.Report().FindComponent("Memo1"));
    ASSERT_NE(memo, nullptr);
    window.Properties().Show(memo);
    ASSERT_TRUE(window.Properties().SetValue("Left", "42"));
    EXPECT_TRUE(window.Modified());
    // The name has no extension, and the default suffix "fr3" turns it into edited.fr3, the target
    // checked below.
    const auto answered = AnswerSaveDialog(dir_.c_str() + QString("/edited"), [](QFileDialog& d) {
      EXPECT_EQ(d.nameFilters(), QStringList{"FastReport report (*.fr3)"});
      EXPECT_EQ(d.defaultSuffix(), "fr3");
    });
    // Triggering the action opens the dialog synchronously, so answered is already set when
    // trigger returns.
    window.SaveAction()->trigger();
    EXPECT_TRUE(*answered);
    EXPECT_FALSE(window.Modified());
    EXPECT_EQ(Slurp(target), report.SaveToStream());
    EXPECT_NE(Slurp(target), before);

    // Ctrl+S saves there again, without asking.
    ASSERT_TRUE(window.Properties().SetValue("Left", "50"));
    // No dialog is armed here, and the active modal widget being the designer itself shows that
    // none opened.
    EXPECT_TRUE(window.Save());
    // Save writes to the known path directly.
    EXPECT_EQ(QApplication::activeModalWidget(), &window);
    EXPECT_FALSE(window.Modified());
    EXPECT_EQ(Slurp(target), report.SaveToStream());
  });
  // Exactly one file exists in the folder, so both saves went to the same file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// Cancelling Save As keeps the report marked modified. Save As asks for a new name even after Save
// has already chosen a file.
TEST_F(DesignerTest, SaveAsAsksAnewAndACancelledDialogLeavesTheReportChanged) {
  TkvReport report;
  FillReport(report.Report());
  Design(report, [&](DesignerWindow& window) {
    window.SetModified(true);
    // An empty name makes the helper reject the dialog.
    auto answered = AnswerSaveDialog(QString());
    window.SaveAsAction()->trigger();
    EXPECT_TRUE(*answered);
    EXPECT_TRUE(window.Modified());
    answered = AnswerSaveDialog(dir_.c_str() + QString("/first.fr3"));
    window.SaveAction()->trigger();
    EXPECT_TRUE(*answered);
    window.SetModified(true);
    // Both files are expected to match the final stream, because nothing is edited between the two
    // saves.
    answered = AnswerSaveDialog(dir_.c_str() + QString("/second.fr3"));
    window.SaveAsAction()->trigger();
    EXPECT_TRUE(*answered);
    EXPECT_FALSE(window.Modified());
  });
  EXPECT_EQ(Slurp(dir_ / "first.fr3"), report.SaveToStream());
  EXPECT_EQ(Slurp(dir_ / "second.fr3"), report.SaveToStream());
}

// Saving into a folder that does not exist shows a message box containing the path and the
// system's error text, and the report stays modified.
TEST_F(DesignerTest, AFailedSaveNamesTheFileAndTheReason) {
  TkvReport report;
  FillReport(report.Report());
  const fs::path target = dir_ / "no-such-folder" / "r.fr3";
  QString shown;
  Design(report, [&](DesignerWindow& window) {
    window.SetModified(true);
    // The error box over the designer says what went wrong.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->selectFile(QString::fromStdString(target.string()));
      // This inner timer is queued before accept, so it fires inside the message box's modal loop
      // that the failed save opens.
      QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        box->accept();
      });
      // The write is attempted only after the dialog is accepted.
      static_cast<QDialog*>(dialog)->accept();
    });
    window.SaveAction()->trigger();
    // The failed write does not clear the modified flag.
    EXPECT_TRUE(window.Modified());
  });
  EXPECT_TRUE(shown.contains(QString::fromStdString(target.string()))) << shown.toStdString();
  // This is the message that errno ENOENT produces on the platform this runs on.
  EXPECT_TRUE(shown.contains("No such file or directory")) << shown.toStdString();
}

// The last Report menu item writes to exactly the typed path, without adding an extension, and
// overwrites an existing file without asking.
TEST_F(DesignerTest, SaveToFileWritesExactlyTheTypedNameReplacingAnOldFile) {
  TkvReport report;
  FillReport(report.Report());
  const fs::path target = dir_ / "converted";  // typed without an extension
  std::ofstream(target) << "an older report";
  Design(report, [&](DesignerWindow& window) {
    QAction* item = window.ReportMenu()->actions().back();
    bool answered = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      // This is the Qt form of the filter "Report (*.fr4)|*.FR4", as shown by the SavePrompt test
      // at the end.
      EXPECT_EQ(dialog->nameFilters(), QStringList{"Report (*.FR4)"});
      EXPECT_TRUE(dialog->defaultSuffix().isEmpty());
      // Because overwrite confirmation is turned off, no extra box needs answering before the old
      // file is replaced.
      EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
      dialog->selectFile(QString::fromStdString(target.string()));
      static_cast<QDialog*>(dialog)->accept();
      answered = true;
    });
    item->trigger();
    EXPECT_TRUE(answered);
  });
  // The old contents are gone, and the folder still holds only that one file.
  EXPECT_EQ(Slurp(target), report.SaveToStream());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// The designer runs modal, so another top-level window is disabled while it is open and enabled
// again afterward.
TEST_F(DesignerTest, OtherWindowsAreDisabledWhileTheDesignerIsOpen) {
  QWidget mainWindow;
  mainWindow.show();
  TkvReport report;
  Design(report, [&](DesignerWindow& window) {
    EXPECT_FALSE(mainWindow.isEnabled());
    EXPECT_TRUE(window.isEnabled());
    EXPECT_TRUE(window.isModal());
  });
  EXPECT_TRUE(mainWindow.isEnabled());
}

// The Design helper is not used here because this test has to control closing itself. The last
// successful close ends report.Design.
TEST_F(DesignerTest, ClosingAChangedReportOffersToSaveAndCancelKeepsItOpen) {
  TkvReport report;
  FillReport(report.Report());
  int asked = 0;
  bool stayedOpen = false;
  QTimer::singleShot(0, [&] {
    DesignerWindow* window = OpenDesigner();
    ASSERT_NE(window, nullptr);
    window->SetModified(true);
    // The first answer is Cancel. Every later answer is Yes, which leads on to the save dialog.
    window->AskToSave = [&] {
      ++asked;
      return int(asked == 1 ? QMessageBox::Cancel : QMessageBox::Yes);
    };
    // Cancel vetoes the close, so the window stays visible.
    window->close();
    EXPECT_TRUE(window->isVisible());
    // Yes, and the save dialog cancelled: not saved, so the window stays.
    auto answered = AnswerSaveDialog(QString());
    window->close();
    EXPECT_TRUE(*answered);
    stayedOpen = window->isVisible();
    // Yes, and a file chosen: saved there, then closed.
    answered = AnswerSaveDialog(QString::fromStdString((dir_ / "closing.fr3").string()));
    // Yes with a file chosen saves there and then lets the close go through.
    window->close();
    EXPECT_TRUE(*answered);
  });
  report.Design();
  // The prompt is shown once for each of the three close attempts.
  EXPECT_EQ(asked, 3);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(Slurp(dir_ / "closing.fr3"), report.SaveToStream());
}

// Opening the designer fills the object tree from the report hierarchy, loads the script into the
// editor, and lists the functions in the data tree. None of this marks the report modified.
TEST_F(DesignerTest, ShowsTheTreeScriptAndTheFunctionsOfTheLibrary) {
  TkvReport report;
  FillReport(report.Report());
  report.Report().ScriptText = {"procedure A;", "begin", "end;", "begin", "", "end."};
  Design(report, [&](DesignerWindow& window) {
    QTreeWidget& tree = window.ObjectTree();
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    // Top-level items are pages, with bands and views nested below in report order.
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "Page1");
    EXPECT_EQ(tree.topLevelItem(0)->child(0)->text(0), "MasterData1");
    EXPECT_EQ(tree.topLevelItem(0)->child(0)->child(0)->text(0), "Memo1");
    // Script lines are joined with a single '\n'. The empty line stays as an empty line between
    // the two inner lines.
    EXPECT_EQ(window.ScriptEditor().toPlainText(), "procedure A;\nbegin\nend;\nbegin\n\nend.");
    EXPECT_FALSE(window.Modified());

    // The search is exact and recursive and must find one group holding five entries. Column 0 is
    // the declaration and column 1 its description.
    const QList<QTreeWidgetItem*> korvena =
        window.DataTree().findItems("Korvena", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(korvena.size(), 1);
    ASSERT_EQ(korvena[0]->childCount(), 5);
    EXPECT_EQ(korvena[0]->child(0)->text(0), "function SQLexp(sql: string): string;");
    EXPECT_EQ(korvena[0]->child(0)->text(1), "Evaluate SQL expression.");
    EXPECT_EQ(korvena[0]->child(4)->text(1), "Call old OnBeforeBandPrint event");
  });
}

// Edits made through the property panel and the script editor are written into the report objects
// themselves, and they are still there after the window closes.
TEST_F(DesignerTest, EditsReachTheReport) {
  TkvReport report;
  FillReport(report.Report());
  auto& memo = dynamic_cast<TfrxMemoView&>(*report.Report().FindComponent("Memo1"));
  Design(report, [&](DesignerWindow& window) {
    PropertyPanel& panel = window.Properties();
    panel.Show(&memo);
    // A comma is accepted as the decimal separator, giving 200.5.
    EXPECT_TRUE(panel.SetValue("Width", "200,5"));
    EXPECT_TRUE(panel.SetValue("Font.Name", "Tahoma"));
    // Setting a font property gives the memo its own font, which is why ParentFont is expected to
    // be false below.
    EXPECT_TRUE(panel.SetValue("Font.Size", "14"));
    EXPECT_TRUE(panel.SetValue("HAlign", "haCenter"));
    QString error;
    EXPECT_FALSE(panel.SetValue("Top", "abc", &error));
    EXPECT_FALSE(error.isEmpty());
    // A rejected name leaves the old name in place.
    EXPECT_FALSE(panel.SetValue("Name", "not a name", &error));
    EXPECT_EQ(panel.Value("Name"), "Memo1");
    window.ScriptEditor().setPlainText("begin\nend.");
    EXPECT_TRUE(window.Modified());
  });
  EXPECT_EQ(memo.Width, 200.5);
  EXPECT_EQ(memo.Font.Name, "Tahoma");
  EXPECT_EQ(memo.Font.Size(), 14);
  EXPECT_FALSE(memo.ParentFont);
  EXPECT_EQ(memo.HAlign, TfrxHAlign::haCenter);
  // The editor text is split at line breaks back into ScriptText.
  EXPECT_EQ(report.Report().ScriptText, (std::vector<std::string>{"begin", "end."}));
}

// Delivers a synthetic mouse event straight to the widget. The changed button is always Left, and
// buttons is the set of buttons held after the event.
void Mouse(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
  // The global position comes from the widget's own mapping, so it matches the local point.
  QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(&widget, &event);
}

TEST_F(DesignerTest, MouseMovesAndResizesTheSelectedView) {
  TkvReport report;
  FillReport(report.Report());
  auto& memo = dynamic_cast<TfrxMemoView&>(*report.Report().FindComponent("Memo1"));
  Design(report, [&](DesignerWindow& window) {
    PageView& view = window.View();
    // At zoom 2, each report unit is two widget pixels, so widget deltas below are halved.
    view.SetZoom(2.0);
    QRectF r = view.WidgetRect(memo);
    ASSERT_FALSE(r.isEmpty());
    const QPointF grab = r.center();
    Mouse(view, QEvent::MouseButtonPress, grab, Qt::LeftButton);
    EXPECT_EQ(view.Selected(), &memo);
    EXPECT_EQ(window.Properties().Object(), &memo);
    Mouse(view, QEvent::MouseMove, grab + QPointF(20, 10), Qt::LeftButton);
    Mouse(view, QEvent::MouseButtonRelease, grab + QPointF(20, 10), Qt::NoButton);
    // The drag of 20 by 10 pixels moves the memo 10 by 5 units, from (10, 5) to (20, 10).
    EXPECT_EQ(memo.Left, 20);  // 10 + 20 widget pixels at zoom 2
    EXPECT_EQ(memo.Top, 10);
    EXPECT_TRUE(window.Modified());

    r = view.WidgetRect(memo);
    // Pressing on the bottom-right corner starts a resize instead of a move.
    Mouse(view, QEvent::MouseButtonPress, r.bottomRight(), Qt::LeftButton);
    Mouse(view, QEvent::MouseMove, r.bottomRight() + QPointF(40, 20), Qt::LeftButton);
    Mouse(view, QEvent::MouseButtonRelease, r.bottomRight() + QPointF(40, 20), Qt::NoButton);
    // A drag of 40 by 20 pixels adds 20 by 10 units, so 120 by 20 becomes 140 by 30. The panel
    // shows the new width.
    EXPECT_EQ(memo.Width, 140);
    EXPECT_EQ(memo.Height, 30);
    EXPECT_EQ(window.Properties().Value("Width"), "140");
  });
}

// A report with no pages opens on a blank view that still has a usable size and contains no
// objects, and designing it does not add a page.
TEST_F(DesignerTest, AReportWithoutPagesOpensOnAnEmptyPage) {
  TkvReport report;
  Design(report, [&](DesignerWindow& window) {
    EXPECT_EQ(window.View().Page(), nullptr);
    EXPECT_GT(window.View().sizeHint().width(), 500);
    EXPECT_EQ(window.View().ObjectAt(QPointF(100, 100)), nullptr);
  });
  EXPECT_TRUE(report.Report().Pages().empty());
}

// A filter string alternates description and pattern, separated by '|'. Each pair becomes
// "description (patterns)", with the patterns' ';' turned into spaces, and pairs are joined by
// ";;". The parentheses take the pattern part, so "*.FR4" appears rather than the description's
// "*.fr4".
TEST(SavePrompt, FiltersBecomeQtNameFilters) {
  EXPECT_EQ(QtNameFilters("Report (*.fr4)|*.FR4"), "Report (*.FR4)");
  EXPECT_EQ(QtNameFilters("Reports|*.fr3;*.fr4|All|*.*"), "Reports (*.fr3 *.fr4);;All (*.*)");
  EXPECT_EQ(QtNameFilters(""), "");
}

}  // namespace
}  // namespace qr2fr
