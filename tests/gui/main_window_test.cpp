// The main window under the offscreen platform: its controls, its settings
// file, and the batch run driven from its toolbar.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <climits>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/backup_runs.h"
#include "app/backup_store.h"
#include "base/ini_file.h"
#include "base/version.h"
#include "engine/field_table.h"
#include "eventlog/event_log.h"
#include "gui/main_window.h"
#include "gui/program_info.h"
#include "gui/report_list_model.h"
#include "gui/window_layout.h"
#include "qrmodel/references.h"
#include "qt_printers.h"
#include "runtime/report_dataset_list.h"
#include "support/clean_state.h"
#include "support/data_home.h"
#include "support/report_tables.h"
#include "support/temp_folder.h"

namespace qr2fr {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing_support::ReadBytes;
using testing_support::ReportRow;
using testing_support::SampleReport;
using testing_support::ScopedDataHome;
using testing_support::SqliteReportTable;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// One QApplication for the whole test binary, made on the first call or taken over if one exists;
// argc and argv are static because Qt refers to them for the application's whole lifetime.
QApplication& App() {
  static int argc = 1;
  static char name[] = "test_gui";
  static char* argv[] = {name, nullptr};
  static QApplication* app = QCoreApplication::instance()
                                 ? static_cast<QApplication*>(QCoreApplication::instance())
                                 : new QApplication(argc, argv);
  return *app;
}

// Each test works in its own temporary folder, with the data home moved under it so the default
// backup folder is inside the test's folder.
class MainWindow : public testing_support::CleanStateTest {
 protected:
  MainWindow() : dir_("qr2fr-gui"), dataHome_(dir_ / "data") {
    App();
    KeepQtSettingsUnwritten();
  }

  // Builds the window without showing it; each question to convert is recorded and answered with
  // convert_, which a test may set to false first.
  std::unique_ptr<TMainQRFR> Open() {
    auto window = std::make_unique<TMainQRFR>(dir_ / "settings.ini");
    window->ShowError = [this](const QString& text) { errors_ << text; };
    window->ConfirmConvert = [this](const QString& question) {
      questions_ << question;
      return convert_;
    };
    return window;
  }

  QStringList Log(const TMainQRFR& w) const {
    // Empty lines are dropped, so each element is one logged line.
    return w.LogMemo->toPlainText().split('\n', Qt::SkipEmptyParts);
  }

  // The runs kept under the default folder of this test's data home.
  std::filesystem::path BackupRoot() const { return dir_ / "data" / "qr2fr" / "backups"; }

  TempFolder dir_;
  // Where the originals go unless the settings say otherwise.
  ScopedDataHome dataHome_;
  QStringList errors_;
  QStringList questions_;
  bool convert_ = true;
};

// A row of the report list as shown: its state, then the table's columns.
QStringList ShownRow(const ReportListModel& list, int row) {
  QStringList values;
  for (int column = 0; column < list.columnCount(); ++column)
    values << list.data(list.index(row, column), Qt::DisplayRole).toString();
  return values;
}

// Maps the widget's origin into the window's coordinates and keeps its size, so widgets with
// different parents can be compared.
QRect InWindow(const QWidget* widget, const QWidget* window) {
  return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

TEST_F(MainWindow, LaysOutTheControlsWithTheirCaptions) {
  auto w = Open();
  EXPECT_EQ(w->windowTitle(), "Quick report -> Fast report converter");
  // The size, position and font size expected on a first start with no settings file.
  EXPECT_EQ(w->size(), QSize(870, 611));
  EXPECT_EQ(w->pos(), QPoint(303, 290));
  EXPECT_EQ(w->font().pointSize(), 8);
  EXPECT_EQ(w->dxBarButton1->text(), "  Convert reports");
  EXPECT_EQ(w->dxBarButton1->toolTip(), "  Convert reports");
  EXPECT_FALSE(w->dxBarButton1->icon().isNull());
  EXPECT_EQ(w->dxBarButton2->text(), "Open dataset");
  EXPECT_TRUE(w->dxBarButton2->icon().isNull());
  EXPECT_EQ(w->RestoreRun->text(), "Restore a run...");
  w->show();
  // Lets the layouts run so that the geometry read below is the laid-out one.
  QApplication::processEvents();
  // The login down the left in its order, the options to its right, the
  // font options below.
  const auto at = [&](const QWidget* widget) { return InWindow(widget, w.get()); };
  const QLineEdit* login[] = {w->EdUsername, w->EdPassword, w->EdServer, w->EdDatabase};
  // Starting at 1 compares each login field with the one above it: same left edge, top strictly
  // below the previous bottom.
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(at(login[i]).left(), at(login[0]).left());
    EXPECT_GT(at(login[i]).top(), at(login[i - 1]).bottom());
  }
  // The static_casts give the braced list one element type, QWidget*.
  for (const QWidget* right :
       {static_cast<QWidget*>(w->CheckUseWindows), static_cast<QWidget*>(w->EdReportCount),
        static_cast<QWidget*>(w->EdConversionTable)})
    EXPECT_GT(at(right).left(), at(w->EdServer).right()) << right->objectName().toStdString();
  EXPECT_GT(at(w->EdReportCount).left(), at(w->CheckUseWindows).right());
  EXPECT_GT(at(w->CheckSetFont).top(), at(w->EdDatabase).bottom());
  EXPECT_GT(at(w->CheckDecreaseFont).top(), at(w->CheckSetFont).bottom());
  EXPECT_GT(at(w->EdFontCombo).left(), at(w->CheckSetFont).right());
  EXPECT_GE(w->EdFontCombo->width(), 177);
  // The Server field says what it takes.
  for (const char* form : {"sqlite:PATH", "postgresql://HOST:PORT", "HOST\\INSTANCE"})
    EXPECT_TRUE(w->EdServer->placeholderText().contains(form)) << form;
  EXPECT_EQ(w->EdPassword->echoMode(), QLineEdit::Password);
  EXPECT_EQ(w->CheckUseWindows->text(), "User windows authentication");
  EXPECT_EQ(w->CheckSetFont->text(), "Set font to all fields");
  EXPECT_EQ(w->CheckDecreaseFont->text(), "Decrease font size");
  // The report count takes any int; 0 is the default and, by its label, means all reports.
  EXPECT_EQ(w->EdReportCount->minimum(), INT_MIN);
  EXPECT_EQ(w->EdReportCount->maximum(), INT_MAX);
  EXPECT_EQ(w->EdReportCount->value(), 0);
  QStringList labels;
  for (auto* label : w->findChildren<QLabel*>()) labels << label->text();
  for (const char* text : {"Username:", "Password:", "Server:", "Database:",
                           "Report count (0: all)", "Field conversion table location:"})
    EXPECT_TRUE(labels.contains(text)) << text;
  EXPECT_EQ(w->cxGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(w->cxGrid1->selectionBehavior(), QAbstractItemView::SelectRows);
  // The log pane sits under the report list, the two sharing a splitter.
  EXPECT_EQ(w->Splitter->orientation(), Qt::Vertical);
  EXPECT_EQ(w->Splitter->widget(0), w->cxGrid1);
  EXPECT_EQ(w->Splitter->widget(1), w->LogMemo);
  EXPECT_EQ(w->LogMemo->height(), 89);
  EXPECT_FALSE(w->Progress->isVisible());
}

TEST_F(MainWindow, TextFieldsAndTheListFollowTheWindowsSize) {
  auto w = Open();
  w->show();
  QApplication::processEvents();
  // The fields expected to stretch with the window; the password field is not among them.
  const QWidget* grows[] = {w->EdUsername, w->EdServer, w->EdDatabase, w->EdConversionTable};
  std::vector<int> before;
  for (const QWidget* field : grows) before.push_back(field->width());
  const int listHeight = w->cxGrid1->height();
  const int logHeight = w->LogMemo->height();
  w->resize(1280, 1024);
  QApplication::processEvents();
  for (std::size_t i = 0; i < std::size(grows); ++i)
    EXPECT_GT(grows[i]->width(), before[i] + 100) << grows[i]->objectName().toStdString();
  EXPECT_GT(w->cxGrid1->height(), listHeight + 300);
  // From the default 611 pixels to 1024 the window gains 413 in height; the list must take over
  // 300 of them while the log keeps its height.
  EXPECT_EQ(w->LogMemo->height(), logHeight) << "the list takes what the window gains";
}

TEST_F(MainWindow, EveryControlIsWholeAt640By480) {
  auto w = Open();
  // Resized before show, so the window first appears at 640 by 480.
  w->resize(640, 480);
  w->show();
  QApplication::processEvents();
  EXPECT_EQ(w->size(), QSize(640, 480));
  const QRect window = w->rect();
  std::vector<QWidget*> controls = {w->EdUsername,        w->EdPassword,        w->EdServer,
                                    w->EdDatabase,        w->CheckUseWindows,   w->EdReportCount,
                                    w->EdConversionTable, w->CheckSetFont,      w->EdFontCombo,
                                    w->CheckDecreaseFont, w->EdDecreaseFontSize};
  // The labels of Panel1 are checked along with the named controls.
  for (auto* label : w->findChild<QWidget*>("Panel1")->findChildren<QLabel*>())
    controls.push_back(label);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const QWidget* c = controls[i];
    SCOPED_TRACE(c->objectName().isEmpty() ? c->property("text").toString().toStdString()
                                           : c->objectName().toStdString());
    EXPECT_TRUE(c->isVisible());
    EXPECT_TRUE(window.contains(InWindow(c, w.get())));
    // At least the minimum size hint in both directions, so no control is squeezed below what it
    // needs.
    EXPECT_GE(c->width(), c->minimumSizeHint().width());
    EXPECT_GE(c->height(), c->minimumSizeHint().height());
    // Each control is compared only with those before it, so every pair is tested for overlap
    // once.
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_FALSE(InWindow(c, w.get()).intersects(InWindow(controls[j], w.get())))
          << "overlaps " << controls[j]->objectName().toStdString();
  }
  const auto* bar = w->findChild<QToolBar*>("dxBarManager1Bar1");
  for (QAction* action : {w->dxBarButton1, w->dxBarButton2, w->RestoreRun}) {
    const QWidget* button = bar->widgetForAction(action);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible()) << action->text().toStdString();
    EXPECT_TRUE(bar->rect().contains(button->geometry())) << action->text().toStdString();
  }
  EXPECT_GE(w->cxGrid1->height(), 80);
  // The log must show at least two lines of text in the window's font.
  EXPECT_GE(w->LogMemo->height(), 2 * w->fontMetrics().height());
}

TEST_F(MainWindow, RemembersItsSizeAndSplitterInASectionOfItsOwn) {
  QList<int> sizes;
  {
    auto w = Open();
    w->show();
    w->resize(1000, 700);
    QApplication::processEvents();
    // Set after the resize; Qt may adjust the requested sizes to the space there is, so the values
    // read back are what the next window must restore.
    w->Splitter->setSizes({300, 200});
    sizes = w->Splitter->sizes();
    // Closing writes settings.ini, which the checks below read.
    w->close();
  }
  const std::string text = ReadBytes(dir_ / "settings.ini");
  // The seven keys stay as they were, in their order; the window's own
  // section follows.
  std::vector<std::size_t> at;
  for (const char* line :
       {"[DATABASE]\n",
        "USERNAME=", "PASSWORD=", "SERVER=", "DATABASE=", "WINDOWS_AUTH=", "[COMMON]\n",
        "CONVERSION_TABLE=", "FONT_NAME=", "[WINDOW]\n", "MAIN_GEOMETRY=", "MAIN_SPLITTER="}) {
    // Each key is searched from where the previous one was found, which enforces the order; once
    // one is missing, later searches start at npos and fail too.
    at.push_back(text.find(line, at.empty() ? 0 : at.back()));
    EXPECT_NE(at.back(), std::string::npos) << line;
  }
  const IniFile ini = IniFile::Load(dir_ / "settings.ini");
  EXPECT_FALSE(ini.ReadString("WINDOW", "MAIN_GEOMETRY", "").empty());

  auto w = Open();
  w->show();
  QApplication::processEvents();
  EXPECT_EQ(w->size(), QSize(1000, 700));
  EXPECT_EQ(w->Splitter->sizes(), sizes);
}

TEST_F(MainWindow, FirstStartGivesTheDefaultsAndClosingWritesTheFile) {
  auto w = Open();
  EXPECT_EQ(w->EdUsername->text(), "");
  EXPECT_FALSE(w->CheckUseWindows->isChecked());
  EXPECT_EQ(w->EdFontCombo->currentText(), "Tahoma");
  // A password with a space and an equals sign must be written verbatim after the first '=' of its
  // line.
  w->EdPassword->setText("pa ss=word");
  w->close();
  const IniFile ini = IniFile::Load(dir_ / "settings.ini");
  // Every key is written even when its value is empty.
  for (const char* key : {"USERNAME", "PASSWORD", "SERVER", "DATABASE", "WINDOWS_AUTH"})
    EXPECT_TRUE(ini.Read("DATABASE", key)) << key;
  EXPECT_EQ(ini.ReadString("DATABASE", "WINDOWS_AUTH", ""), "0");
  EXPECT_EQ(ini.ReadString("COMMON", "FONT_NAME", ""), "Tahoma");
  EXPECT_TRUE(ini.Read("COMMON", "CONVERSION_TABLE"));
  EXPECT_THAT(ReadBytes(dir_ / "settings.ini"), HasSubstr("PASSWORD=pa ss=word\n"));
  struct stat st {};
  ASSERT_EQ(stat((dir_ / "settings.ini").c_str(), &st), 0);
  // Only the owner may read or write the settings file, which holds the password.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(MainWindow, ReadsTheStoredSettings) {
  WriteBytes(dir_ / "settings.ini",
             "[DATABASE]\nUSERNAME=sa\nSERVER=db1\nWINDOWS_AUTH=0x1\n[COMMON]\n"
             "CONVERSION_TABLE=/t.txt\nFONT_NAME=Arial\nEVENT_LOG=/x.dbf\n");
  auto w = Open();
  // An EVENT_LOG entry in COMMON switches the global event log on with that file; it is switched
  // back off right after the check.
  EXPECT_TRUE(LogEnabled);
  EXPECT_EQ(LogFileName(), "/x.dbf");
  LogEnabled = false;
  EXPECT_EQ(w->EdUsername->text(), "sa");
  EXPECT_EQ(w->EdServer->text(), "db1");
  // WINDOWS_AUTH=0x1 reads as checked, and closing writes it back as 1.
  EXPECT_TRUE(w->CheckUseWindows->isChecked());
  EXPECT_EQ(w->EdConversionTable->text(), "/t.txt");
  EXPECT_EQ(w->EdFontCombo->currentText(), "Arial");
  w->close();
  const std::string text = ReadBytes(dir_ / "settings.ini");
  EXPECT_THAT(text, HasSubstr("WINDOWS_AUTH=1\n"));
  // EVENT_LOG, which no control shows, is kept when the file is rewritten.
  EXPECT_THAT(text, HasSubstr("EVENT_LOG=/x.dbf\n"));
}

TEST_F(MainWindow, UnwritableSettingsAreReportedAndTheWindowStillCloses) {
  // Missing folders are made on saving; a file in the way cannot be passed.
  WriteBytes(dir_ / "a-file", "");
  // The settings path runs through a regular file, so its folder cannot be made and saving fails.
  auto w = std::make_unique<TMainQRFR>(dir_ / "a-file" / "settings.ini");
  w->ShowError = [this](const QString& text) { errors_ << text; };
  w->show();
  w->close();
  EXPECT_FALSE(w->isVisible());
  // Exactly one error naming the file, and close still hides the window.
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_THAT(errors_[0].toStdString(), HasSubstr("settings.ini"));
}

TEST_F(MainWindow, HelpAboutNamesTheVersionAndTheSettingsFileInUse) {
  // The folder name holds an ampersand; the about text is HTML, so it must show it as &amp; and
  // the arrow of the caption as -&gt;.
  const auto file = dir_ / "R&D" / "settings.ini";
  auto w = std::make_unique<TMainQRFR>(file);
  QString shown;
  w->ShowAbout = [&shown](const QString& text) { shown = text; };
  const auto* help = w->findChild<QToolButton*>("HelpMenu");
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->text(), "Help");
  ASSERT_NE(help->menu(), nullptr);
  EXPECT_TRUE(help->menu()->actions().contains(w->HelpAbout));
  w->HelpAbout->trigger();
  EXPECT_THAT(shown.toStdString(), HasSubstr(std::string("version ") + kVersion));
  EXPECT_THAT(shown.toStdString(), HasSubstr((dir_ / "R&amp;D" / "settings.ini").string()));
  EXPECT_THAT(shown.toStdString(), HasSubstr("Quick report -&gt; Fast report converter"));
}

// Needs no fixture and no window: the version line and the command-line help come without a
// QApplication.
TEST(ProgramInfo, CommandLineAnswersWithoutADisplay) {
  EXPECT_EQ(VersionLine(), std::string("qr2frconverter ") + kVersion);
  const std::string help = CommandLineHelp();
  EXPECT_THAT(help, HasSubstr("Usage: qr2frconverter [OPTIONS]"));
  EXPECT_THAT(help, HasSubstr("--version"));
  EXPECT_THAT(help, HasSubstr("~/.config/qr2fr/settings.ini"));
}

TEST_F(MainWindow, ConversionTableChooser) {
  auto w = Open();
  w->EdConversionTable->setText("/old.txt");
  // An empty answer from ChooseFile, as on cancel, leaves the field as it was.
  w->ChooseFile = [] { return QString(); };
  w->EdConversionTableClick();
  EXPECT_EQ(w->EdConversionTable->text(), "/old.txt");
  w->ChooseFile = [] { return QString("/new/table.txt"); };
  w->EdConversionTableClick();
  EXPECT_EQ(w->EdConversionTable->text(), "/new/table.txt");
}

TEST_F(MainWindow, ConvertReportsFromTheToolbar) {
  // Four rows for four outcomes: A and C are stored reports to convert, B already starts with an
  // XML header, D is empty.
  SqliteReportTable table(dir_ / "reports.sqlite");
  const std::string storedA = SampleReport("a");
  table.Insert({"A", "F", storedA});
  table.Insert({"B", "F", "<?xml done"});
  table.Insert({"C", "F", SampleReport("c")});
  table.Insert({"D", "F", ""});
  auto w = Open();
  w->EdServer->setText(QString::fromStdString(table.Server()));
  bool disabledDuringRun = true;
  QStringList shownProgress;
  // Called once per report during the run; it checks that all four actions are disabled and
  // records the bar and the status message as they are then, the message cut at the first ')' and
  // then the first ',', so a message like "Converting report: A (1/4, 3 s left)" leaves
  // "Converting report: A (1/4".
  w->Run().OnProcessMessages = [&] {
    disabledDuringRun &= !w->dxBarButton1->isEnabled() && !w->dxBarButton2->isEnabled() &&
                         !w->RestoreRun->isEnabled() && !w->OpenReview->isEnabled();
    // Up to the count: a slow machine may add the time left.
    shownProgress << QString("%1 of %2 %3: %4")
                         .arg(w->Progress->value())
                         .arg(w->Progress->maximum())
                         .arg(w->Progress->isVisibleTo(w.get()))
                         .arg(w->statusBar()->currentMessage().section(')', 0, 0).section(',', 0,
                                                                                          0));
    QApplication::processEvents();
  };
  w->dxBarButton1->trigger();
  EXPECT_TRUE(disabledDuringRun);
  EXPECT_TRUE(w->dxBarButton1->isEnabled());
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join("\n").toStdString();
  // Asked once, naming how many reports are rewritten and where their
  // originals go.
  const std::vector<BackupRunInfo> runs = ListBackupRuns(BackupRoot());
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].reports, 2);
  const QString folder = QString::fromStdString(runs[0].folder.string());
  EXPECT_THAT(questions_,
              ElementsAre("Convert 2 reports in place? The originals are kept in " + folder + "."));
  // The run's summary line comes under "Finished", then where the
  // originals and the review are.
  EXPECT_THAT(Log(*w),
              ElementsAre("Start converting", "A converted", "B allready converted", "C converted",
                          "D empty: nothing stored", "Finished",
                          "2 converted, 1 already converted, 1 empty, 0 not converted; "
                          "no objects left out",
                          "The originals are kept in " + folder,
                          "The review of this run is in " + folder + "/review/index.html"));
  // The bar counts the reports done, the status bar names the current one.
  EXPECT_THAT(
      shownProgress,
      ElementsAre("0 of 4 1: Converting report: A (1/4", "1 of 4 1: Converting report: B (2/4",
                  "2 of 4 1: Converting report: C (3/4", "3 of 4 1: Converting report: D (4/4"));
  // After the run the bar is hidden and the status bar reads Ready.
  EXPECT_FALSE(w->Progress->isVisibleTo(w.get()));
  EXPECT_EQ(w->statusBar()->currentMessage(), "Ready");
  EXPECT_EQ(w->windowTitle(), "Quick report -> Fast report converter");
  const ReportListModel& list = w->ReportList();
  ASSERT_EQ(list.columnCount(), 5);
  EXPECT_EQ(list.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "State");
  EXPECT_EQ(list.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "acReport");
  ASSERT_EQ(list.rowCount(), 4);
  // Row B shows as converted with 10 bytes, the length of "<?xml done".
  EXPECT_EQ(ShownRow(list, 1).mid(0, 4), QStringList({"converted", "B", "F", "10 bytes"}));
  EXPECT_EQ(ShownRow(list, 0)[0], "converted");
  EXPECT_EQ(ShownRow(list, 3)[0], "empty");
  EXPECT_EQ(table.Data("A").substr(0, 5), "<?xml");
  // A's kept original is identified by the SHA-256 of the bytes stored before the run.
  EXPECT_EQ(BackupStore(runs[0].folder, BackupFolder::MustExist).Entries().at("A").oldSha256,
            Sha256Hex(storedA));

  // Reopening the dataset logs one line and shows the same four rows.
  w->dxBarButton2->trigger();
  EXPECT_EQ(Log(*w).last(), "Opening dataset");
  EXPECT_EQ(list.rowCount(), 4);
}

// The names on a review page, in its order.
std::vector<std::string> PageRows(const std::filesystem::path& page) {
  // Collects the text of each name div in document order; a name holding '<' would not match.
  const std::string html = ReadBytes(page);
  std::vector<std::string> names;
  const std::regex name("<div class=\"name\">([^<]*)</div>");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), name); it != std::sregex_iterator();
       ++it)
    names.push_back((*it)[1]);
  return names;
}

TEST_F(MainWindow, OpenReviewOpensThePageOfTheRunKeptBesideItsOriginals) {
  SqliteReportTable table(dir_ / "reports.sqlite");
  table.Insert({"A", "F", SampleReport("a")});
  table.Insert({"B", "F", "<?xml done"});
  table.Insert({"C", "F", ""});
  auto w = Open();
  std::vector<QUrl> opened;
  w->OpenUrl = [&](const QUrl& url) {
    opened.push_back(url);
    return true;
  };
  w->EdServer->setText(QString::fromStdString(table.Server()));
  w->EdPassword->setText("pw-never-shown");
  w->CheckSetFont->setChecked(true);
  w->EdFontCombo->setEditText("Tahoma");
  // OpenReview stays disabled until a run has made a review page.
  EXPECT_FALSE(w->OpenReview->isEnabled());
  w->dxBarButton1->trigger();
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join("\n").toStdString();

  const std::vector<BackupRunInfo> runs = ListBackupRuns(BackupRoot());
  ASSERT_EQ(runs.size(), 1u);
  const std::filesystem::path page = runs[0].folder / "review" / "index.html";
  EXPECT_EQ(w->ReviewPage(), page);
  ASSERT_TRUE(std::filesystem::is_regular_file(page));
  EXPECT_EQ(Log(*w).last(),
            "The review of this run is in " + QString::fromStdString(page.string()));
  // A row per report, the converted one drawn; the header has the window's
  // options and never the password.
  EXPECT_THAT(PageRows(page), testing::UnorderedElementsAre("A", "B", "C"));
  // The thumbnail is named by position and report, here the first report, A.
  EXPECT_TRUE(std::filesystem::exists(runs[0].folder / "review" / "0001-A-thumb.png"));
  const std::string html = ReadBytes(page);
  EXPECT_THAT(html, HasSubstr("<dd>qr2frconverter</dd>"));
  EXPECT_THAT(html, HasSubstr("<code>Set font to all fields Tahoma</code>"));
  EXPECT_THAT(html, HasSubstr("1 converted, 1 already converted, 1 empty"));
  // The password typed into the window must not appear on the page.
  EXPECT_THAT(html, testing::Not(HasSubstr("pw-never-shown")));

  ASSERT_TRUE(w->OpenReview->isEnabled());
  w->OpenReview->trigger();
  // The page goes to OpenUrl once, as a local-file URL.
  EXPECT_THAT(opened, ElementsAre(QUrl::fromLocalFile(QString::fromStdString(page.string()))));
  EXPECT_TRUE(opened[0].isLocalFile());
}

TEST_F(MainWindow, ARunThatKeepsNoOriginalsHasItsReviewInAFolderOfItsOwn) {
  // Two ways a run keeps no originals; each case gets its own folder and data home, so neither
  // sees the other's runs.
  const struct {
    const char* settings;
    ReportRow row;
  } cases[] = {
      {"", {"B", "F", "<?xml done"}},                                   // nothing to convert
      {"[BACKUP]\nKEEP_ORIGINALS=0\n", {"A", "F", SampleReport("a")}},  // keeping is off
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    TempFolder dir("qr2fr-gui-own-review");
    const ScopedDataHome dataHome(dir / "data");
    SqliteReportTable table(dir / "reports.sqlite");
    table.Insert(c.row);
    WriteBytes(dir / "settings.ini", c.settings);
    TMainQRFR w(dir / "settings.ini");
    w.ConfirmConvert = [](const QString&) { return true; };
    w.EdServer->setText(QString::fromStdString(table.Server()));
    w.dxBarButton1->trigger();
    const std::filesystem::path page = w.ReviewPage();
    const std::filesystem::path reviews = dir / "data" / "qr2fr" / "reviews";
    // With no backup run the page goes into a folder under reviews named with the run's date and
    // time.
    EXPECT_EQ(page.parent_path().parent_path(), reviews);
    EXPECT_THAT(page.parent_path().filename().string(),
                testing::MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}"));
    EXPECT_EQ(page.filename(), "index.html");
    EXPECT_THAT(PageRows(page), ElementsAre(c.row.report));
    EXPECT_TRUE(ListBackupRuns(dir / "data" / "qr2fr" / "backups").empty());
    EXPECT_TRUE(w.OpenReview->isEnabled());
  }
}

// The run stops at the first report with one error, yet its page exists, lists only A and marks it
// failed.
TEST_F(MainWindow, ARunThatEndsOnAnErrorStillHasItsReview) {
  SqliteReportTable table(dir_ / "reports.sqlite");
  table.Insert({"A", "F", SampleReport("a", "db.qData")});
  table.Insert({"B", "F", SampleReport("b")});
  auto w = Open();
  w->EdServer->setText(QString::fromStdString(table.Server()));
  w->dxBarButton1->trigger();
  ASSERT_EQ(errors_.size(), 1);
  const std::filesystem::path page = w->ReviewPage();
  ASSERT_TRUE(std::filesystem::is_regular_file(page));
  EXPECT_THAT(PageRows(page), ElementsAre("A"));
  EXPECT_THAT(ReadBytes(page), HasSubstr("<div class=\"outcome\">failed</div>"));
  // Nothing was kept: the log says where the review is, not that originals are.
  const QStringList log = Log(*w);
  EXPECT_TRUE(
      log.contains("The review of this run is in " + QString::fromStdString(page.string())));
  // Nothing was kept, so no line says where originals are; the error is the last logged line.
  EXPECT_FALSE(log.filter("The originals are kept").size());
  EXPECT_EQ(log.last(), errors_[0]);
  EXPECT_TRUE(w->OpenReview->isEnabled());
}

TEST_F(MainWindow, APageThatCannotBeOpenedIsNamedInTheLog) {
  SqliteReportTable table(dir_ / "reports.sqlite");
  table.Insert({"A", "F", SampleReport("a")});
  auto w = Open();
  // OpenUrl reporting failure makes the log name the page.
  w->OpenUrl = [](const QUrl&) { return false; };
  w->EdServer->setText(QString::fromStdString(table.Server()));
  w->dxBarButton1->trigger();
  const QString page = QString::fromStdString(w->ReviewPage().string());
  ASSERT_FALSE(page.isEmpty());
  w->OpenReview->trigger();
  EXPECT_EQ(Log(*w).last(), "The review page could not be opened in a browser: " + page);
  std::filesystem::remove(w->ReviewPage());
  // Once the page is deleted, an OpenUrl that throws shows it is not called; the log says the page
  // is gone.
  w->OpenUrl = [](const QUrl&) -> bool { throw std::logic_error("no browser for a missing page"); };
  w->OpenReview->trigger();
  EXPECT_EQ(Log(*w).last(), "The review page is no longer there: " + page);
}

TEST_F(MainWindow, TheListShowsEachReportsState) {
  SqliteReportTable table(dir_ / "reports.sqlite");
  table.Insert({"A", "F", SampleReport("a")});
  table.Insert({"B", "F", "<?xml done"});
  table.Insert({"C", "F", ""});
  auto w = Open();
  w->EdServer->setText(QString::fromStdString(table.Server()));
  w->dxBarButton2->trigger();
  const ReportListModel& list = w->ReportList();
  ASSERT_EQ(list.rowCount(), 3);
  // Opening the dataset alone sorts each row into stored, converted or empty.
  EXPECT_EQ(ShownRow(list, 0).mid(0, 2), QStringList({"stored", "A"}));
  EXPECT_EQ(ShownRow(list, 1).mid(0, 2), QStringList({"converted", "B"}));
  EXPECT_EQ(ShownRow(list, 2).mid(0, 2), QStringList({"empty", "C"}));
  EXPECT_EQ(w->statusBar()->currentMessage(), "Ready");
  EXPECT_FALSE(w->Progress->isVisibleTo(w.get()));
}

TEST_F(MainWindow, DecliningTheQuestionWritesNothing) {
  SqliteReportTable table(dir_ / "reports.sqlite");
  const std::string stored = SampleReport("a");
  table.Insert({"A", "F", stored});
  auto w = Open();
  w->EdServer->setText(QString::fromStdString(table.Server()));
  // Declining must leave the table, the log and the backup folder untouched apart from the cancel
  // line.
  convert_ = false;
  w->dxBarButton1->trigger();
  EXPECT_EQ(questions_.size(), 1);
  EXPECT_EQ(table.Data("A"), stored);
  EXPECT_THAT(Log(*w), ElementsAre("Converting cancelled; nothing was written"));
  EXPECT_TRUE(ListBackupRuns(BackupRoot()).empty());
  std::error_code ec;
  // is_empty sets ec when the folder does not exist, so either no folder or an empty one passes.
  EXPECT_TRUE(std::filesystem::is_empty(BackupRoot(), ec) || ec) << "no folder left behind";
  EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(MainWindow, WithNothingToConvertNothingIsAsked) {
  SqliteReportTable table(dir_ / "reports.sqlite");
  table.Insert({"B", "F", "<?xml done"});
  table.Insert({"C", "F", ""});
  auto w = Open();
  w->EdServer->setText(QString::fromStdString(table.Server()));
  // With only converted and empty rows nothing is asked and no run folder is made.
  w->dxBarButton1->trigger();
  EXPECT_TRUE(questions_.isEmpty());
  EXPECT_THAT(Log(*w), testing::Contains("Finished"));
  EXPECT_TRUE(ListBackupRuns(BackupRoot()).empty());
}

TEST_F(MainWindow, TheSettingsDecideWhetherAndWhereOriginalsAreKept) {
  SqliteReportTable table(dir_ / "reports.sqlite");
  table.Insert({"A", "F", SampleReport("a")});
  const auto elsewhere = dir_ / "kept";
  // FOLDER in BACKUP moves the runs away from the default root.
  WriteBytes(dir_ / "settings.ini", "[BACKUP]\nFOLDER=" + elsewhere.string() + "\n");
  {
    auto w = Open();
    w->EdServer->setText(QString::fromStdString(table.Server()));
    w->dxBarButton1->trigger();
    ASSERT_EQ(ListBackupRuns(elsewhere).size(), 1u);
    EXPECT_EQ(w->BackupRoot(), elsewhere);
    w->close();
  }
  table.Insert({"B", "F", SampleReport("b")});
  // Written after the first window has closed and saved, so FOLDER is gone and only
  // KEEP_ORIGINALS=0 is in force.
  WriteBytes(dir_ / "settings.ini", "[BACKUP]\nKEEP_ORIGINALS=0\n");
  questions_.clear();
  auto w = Open();
  w->EdServer->setText(QString::fromStdString(table.Server()));
  w->dxBarButton1->trigger();
  ASSERT_EQ(questions_.size(), 1);
  // A is already converted by now, so the question counts only B, in the singular.
  EXPECT_EQ(questions_[0],
            "Convert 1 report in place? The originals are NOT kept: keeping them "
            "is switched off in " +
                QString::fromStdString((dir_ / "settings.ini").string()) + ".");
  EXPECT_EQ(table.Data("B").substr(0, 5), "<?xml");
  EXPECT_EQ(ListBackupRuns(elsewhere).size(), 1u);
  // With keeping off no run is made anywhere and the default root is never created.
  EXPECT_FALSE(std::filesystem::exists(BackupRoot()));
  EXPECT_FALSE(Log(*w).last().startsWith("The originals are kept"));
}

TEST_F(MainWindow, RestoreARunPutsItsOriginalsBack) {
  SqliteReportTable table(dir_ / "reports.sqlite");
  const std::string storedA = SampleReport("a");
  const std::string storedB = SampleReport("b");
  table.Insert({"A", "F", storedA});
  table.Insert({"B", "F", storedB});
  auto w = Open();
  w->EdServer->setText(QString::fromStdString(table.Server()));
  w->dxBarButton1->trigger();
  ASSERT_EQ(table.Data("A").substr(0, 5), "<?xml");
  // Changed since the run: the restore leaves it alone.
  table.Exec(
      "update tQV_Reports set acReportData = cast('<?xml edited since' as blob) "
      "where acReport = 'B'");

  std::vector<BackupRunInfo> offered;
  std::filesystem::path root;
  // ChooseRun gets the runs found and the root searched, and picks the first; returning nullopt
  // stands for cancel.
  w->ChooseRun = [&](const std::vector<BackupRunInfo>& runs, const std::filesystem::path& r) {
    offered = runs;
    root = r;
    return runs.empty() ? std::nullopt : std::optional(runs.front().folder);
  };
  // Clearing the log makes its first line the restore's own.
  w->LogMemo->clear();
  w->RestoreRun->trigger();
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join("\n").toStdString();
  EXPECT_EQ(root, BackupRoot());
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0].reports, 2);
  EXPECT_EQ(table.Data("A"), storedA);
  EXPECT_EQ(table.Data("B"), "<?xml edited since");
  const QStringList log = Log(*w);
  EXPECT_EQ(log.first(), "Restoring the originals kept in " +
                             QString::fromStdString(offered[0].folder.string()));
  EXPECT_TRUE(log.contains("A: restored"));
  EXPECT_TRUE(log.contains("B: changed since the conversion; left alone"));
  // A is restored and B, edited after the run, is left alone, giving one restored and one left
  // alone.
  EXPECT_TRUE(log.contains("1 restored, 0 already held their stored report, 1 left alone"));
  // The list shows the rows as they now are.
  EXPECT_EQ(ShownRow(w->ReportList(), 0).mid(0, 2), QStringList({"stored", "A"}));

  // Cancelled: nothing happens.
  w->ChooseRun = [](const std::vector<BackupRunInfo>&, const std::filesystem::path&) {
    return std::optional<std::filesystem::path>();
  };
  w->LogMemo->clear();
  w->RestoreRun->trigger();
  EXPECT_TRUE(Log(*w).isEmpty());
}

TEST_F(MainWindow, AnErrorIsShownAndLoggedAndTheWindowGoesOn) {
  auto w = Open();
  // A SQLite path to a file that does not exist makes opening the dataset fail.
  w->EdServer->setText("sqlite:" + QString::fromStdString((dir_ / "missing.sqlite").string()));
  w->dxBarButton2->trigger();
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_THAT(errors_[0].toStdString(), HasSubstr("missing.sqlite"));
  // The error is shown once and logged after the opening line; afterwards the button works again
  // and the bar is hidden.
  EXPECT_THAT(Log(*w), ElementsAre("Opening dataset", errors_[0]));
  EXPECT_TRUE(w->dxBarButton2->isEnabled());
  EXPECT_FALSE(w->Progress->isVisibleTo(w.get()));
}

TEST_F(MainWindow, ClosingDuringARunStopsAfterTheCurrentReport) {
  SqliteReportTable table(dir_ / "reports.sqlite");
  for (const char* name : {"A", "B", "C"}) table.Insert({name, "F", SampleReport(name)});
  auto w = Open();
  w->show();
  w->EdServer->setText(QString::fromStdString(table.Server()));
  int asked = 0;
  // Counts how often the stop is asked and always agrees.
  w->ConfirmStop = [&] { return ++asked > 0; };
  // Closes the window at the first progress callback, while report A is being converted.
  w->Run().OnProcessMessages = [&] { w->close(); };
  w->dxBarButton1->trigger();
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(w->isVisible());
  // A is finished, B is never started, and the settings are still written on close.
  EXPECT_EQ(table.Data("A").substr(0, 5), "<?xml");
  EXPECT_NE(table.Data("B").substr(0, 5), "<?xml");
  EXPECT_TRUE(std::filesystem::exists(dir_ / "settings.ini"));
}

}  // namespace
}  // namespace qr2fr
