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
#include <QSpinBox>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include <climits>
#include <memory>
#include <string>

#include "base/ini_file.h"
#include "base/version.h"
#include "engine/field_table.h"
#include "eventlog/event_log.h"
#include "gui/main_window.h"
#include "gui/program_info.h"
#include "gui/report_list_model.h"
#include "qrmodel/references.h"
#include "runtime/report_dataset_list.h"
#include "support/clean_state.h"
#include "support/report_tables.h"
#include "support/temp_folder.h"

namespace qr2fr {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing_support::ReadBytes;
using testing_support::SampleReport;
using testing_support::SqliteReportTable;
using testing_support::TempFolder;
using testing_support::WriteBytes;

QApplication& App() {
  static int argc = 1;
  static char name[] = "test_gui";
  static char* argv[] = {name, nullptr};
  static QApplication* app = QCoreApplication::instance()
                                 ? static_cast<QApplication*>(QCoreApplication::instance())
                                 : new QApplication(argc, argv);
  return *app;
}

class MainWindow : public testing_support::CleanStateTest {
 protected:
  MainWindow() : dir_("qr2fr-gui") { App(); }

  std::unique_ptr<TMainQRFR> Open() {
    auto window = std::make_unique<TMainQRFR>(dir_ / "settings.ini");
    window->ShowError = [this](const QString& text) { errors_ << text; };
    return window;
  }

  QStringList Log(const TMainQRFR& w) const {
    return w.LogMemo->toPlainText().split('\n', Qt::SkipEmptyParts);
  }

  TempFolder dir_;
  QStringList errors_;
};

TEST_F(MainWindow, LaysOutTheControlsWithTheirCaptions) {
  auto w = Open();
  EXPECT_EQ(w->windowTitle(), "Quick report -> Fast report converter");
  EXPECT_EQ(w->size(), QSize(870, 611));
  EXPECT_EQ(w->pos(), QPoint(303, 290));
  EXPECT_EQ(w->font().pointSize(), 8);
  EXPECT_EQ(w->dxBarButton1->text(), "  Convert reports");
  EXPECT_EQ(w->dxBarButton1->toolTip(), "  Convert reports");
  EXPECT_FALSE(w->dxBarButton1->icon().isNull());
  EXPECT_EQ(w->dxBarButton2->text(), "Open dataset");
  EXPECT_TRUE(w->dxBarButton2->icon().isNull());
  struct Placed {
    QWidget* widget;
    QRect at;
  };
  for (const auto& [widget, at] :
       {Placed{w->EdUsername, {64, 8, 121, 21}}, Placed{w->EdPassword, {64, 32, 121, 21}},
        Placed{w->EdServer, {64, 56, 121, 21}}, Placed{w->EdDatabase, {64, 80, 121, 21}},
        Placed{w->EdReportCount, {480, 8, 121, 21}},
        Placed{w->EdConversionTable, {200, 80, 401, 21}},
        Placed{w->EdFontCombo, {128, 112, 177, 21}},
        Placed{w->EdDecreaseFontSize, {128, 136, 89, 21}}})
    EXPECT_EQ(widget->geometry(), at) << widget->objectName().toStdString();
  EXPECT_EQ(w->EdPassword->echoMode(), QLineEdit::Password);
  EXPECT_EQ(w->CheckUseWindows->text(), "User windows authentication");
  EXPECT_EQ(w->CheckSetFont->text(), "Set font to all fields");
  EXPECT_EQ(w->CheckDecreaseFont->text(), "Decrease font size");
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
  EXPECT_EQ(w->LogMemo->height(), 89);
}

TEST_F(MainWindow, FirstStartGivesTheDefaultsAndClosingWritesTheFile) {
  auto w = Open();
  EXPECT_EQ(w->EdUsername->text(), "");
  EXPECT_FALSE(w->CheckUseWindows->isChecked());
  EXPECT_EQ(w->EdFontCombo->currentText(), "Tahoma");
  w->EdPassword->setText("pa ss=word");
  w->close();
  const IniFile ini = IniFile::Load(dir_ / "settings.ini");
  for (const char* key : {"USERNAME", "PASSWORD", "SERVER", "DATABASE", "WINDOWS_AUTH"})
    EXPECT_TRUE(ini.Read("DATABASE", key)) << key;
  EXPECT_EQ(ini.ReadString("DATABASE", "WINDOWS_AUTH", ""), "0");
  EXPECT_EQ(ini.ReadString("COMMON", "FONT_NAME", ""), "Tahoma");
  EXPECT_TRUE(ini.Read("COMMON", "CONVERSION_TABLE"));
  EXPECT_THAT(ReadBytes(dir_ / "settings.ini"), HasSubstr("PASSWORD=pa ss=word\n"));
  struct stat st {};
  ASSERT_EQ(stat((dir_ / "settings.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(MainWindow, ReadsTheStoredSettings) {
  WriteBytes(dir_ / "settings.ini",
             "[DATABASE]\nUSERNAME=sa\nSERVER=db1\nWINDOWS_AUTH=0x1\n[COMMON]\n"
             "CONVERSION_TABLE=/t.txt\nFONT_NAME=Arial\nEVENT_LOG=/x.dbf\n");
  auto w = Open();
  EXPECT_TRUE(LogEnabled);
  EXPECT_EQ(LogFileName(), "/x.dbf");
  LogEnabled = false;
  EXPECT_EQ(w->EdUsername->text(), "sa");
  EXPECT_EQ(w->EdServer->text(), "db1");
  EXPECT_TRUE(w->CheckUseWindows->isChecked());
  EXPECT_EQ(w->EdConversionTable->text(), "/t.txt");
  EXPECT_EQ(w->EdFontCombo->currentText(), "Arial");
  w->close();
  const std::string text = ReadBytes(dir_ / "settings.ini");
  EXPECT_THAT(text, HasSubstr("WINDOWS_AUTH=1\n"));
  EXPECT_THAT(text, HasSubstr("EVENT_LOG=/x.dbf\n"));
}

TEST_F(MainWindow, UnwritableSettingsAreReportedAndTheWindowStillCloses) {
  // Missing folders are made on saving; a file in the way cannot be passed.
  WriteBytes(dir_ / "a-file", "");
  auto w = std::make_unique<TMainQRFR>(dir_ / "a-file" / "settings.ini");
  w->ShowError = [this](const QString& text) { errors_ << text; };
  w->show();
  w->close();
  EXPECT_FALSE(w->isVisible());
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_THAT(errors_[0].toStdString(), HasSubstr("settings.ini"));
}

TEST_F(MainWindow, HelpAboutNamesTheVersionAndTheSettingsFileInUse) {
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
  w->ChooseFile = [] { return QString(); };
  w->EdConversionTableClick();
  EXPECT_EQ(w->EdConversionTable->text(), "/old.txt");
  w->ChooseFile = [] { return QString("/new/table.txt"); };
  w->EdConversionTableClick();
  EXPECT_EQ(w->EdConversionTable->text(), "/new/table.txt");
}

TEST_F(MainWindow, ConvertReportsFromTheToolbar) {
  SqliteReportTable table(dir_ / "reports.sqlite");
  table.Insert({"A", "F", SampleReport("a")});
  table.Insert({"B", "F", "<?xml done"});
  table.Insert({"C", "F", SampleReport("c")});
  auto w = Open();
  w->EdServer->setText(QString::fromStdString(table.Server()));
  bool disabledDuringRun = true;
  w->Run().OnProcessMessages = [&] {
    disabledDuringRun &= !w->dxBarButton1->isEnabled() && !w->dxBarButton2->isEnabled();
    QApplication::processEvents();
  };
  w->dxBarButton1->trigger();
  EXPECT_TRUE(disabledDuringRun);
  EXPECT_TRUE(w->dxBarButton1->isEnabled());
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join("\n").toStdString();
  // The run's summary line comes under "Finished".
  EXPECT_THAT(Log(*w), ElementsAre("Start converting", "B allready converted", "Finished",
                                   "2 converted, 1 already converted, 0 empty, 0 not converted; "
                                   "no objects left out"));
  EXPECT_EQ(w->windowTitle(), "Quick report -> Fast report converter");
  const ReportListModel& list = w->ReportList();
  ASSERT_EQ(list.columnCount(), 4);
  EXPECT_EQ(list.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "acReport");
  ASSERT_EQ(list.rowCount(), 3);
  EXPECT_EQ(list.data(list.index(1, 2), Qt::DisplayRole).toString(), "10 bytes");
  EXPECT_EQ(table.Data("A").substr(0, 5), "<?xml");

  w->dxBarButton2->trigger();
  EXPECT_EQ(Log(*w).last(), "Opening dataset");
  EXPECT_EQ(list.rowCount(), 3);
}

TEST_F(MainWindow, AnErrorIsShownAndTheWindowGoesOn) {
  auto w = Open();
  w->EdServer->setText("sqlite:" + QString::fromStdString((dir_ / "missing.sqlite").string()));
  w->dxBarButton2->trigger();
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_THAT(errors_[0].toStdString(), HasSubstr("missing.sqlite"));
  EXPECT_THAT(Log(*w), ElementsAre("Opening dataset"));
  EXPECT_TRUE(w->dxBarButton2->isEnabled());
}

TEST_F(MainWindow, ClosingDuringARunStopsAfterTheCurrentReport) {
  SqliteReportTable table(dir_ / "reports.sqlite");
  for (const char* name : {"A", "B", "C"}) table.Insert({name, "F", SampleReport(name)});
  auto w = Open();
  w->show();
  w->EdServer->setText(QString::fromStdString(table.Server()));
  int asked = 0;
  w->ConfirmStop = [&] { return ++asked > 0; };
  w->Run().OnProcessMessages = [&] { w->close(); };
  w->dxBarButton1->trigger();
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(table.Data("A").substr(0, 5), "<?xml");
  EXPECT_NE(table.Data("B").substr(0, 5), "<?xml");
  EXPECT_TRUE(std::filesystem::exists(dir_ / "settings.ini"));
}

}  // namespace
}  // namespace qr2fr
