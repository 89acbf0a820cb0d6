// A double click on the report list: the row's report in the designer,
// converted in memory, with nothing written back or logged.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

#include "base/ini_file.h"
#include "data/kv_datasource.h"
#include "engine/field_table.h"
#include "frmodel/fr_components.h"
#include "frmodel/fr_report.h"
#include "frmodel/report_xml.h"
#include "gui/designer_window.h"
#include "gui/main_window.h"
#include "gui/page_view.h"
#include "gui/property_panel.h"
#include "gui/report_list_model.h"
#include "gui/single_report.h"
#include "qrmodel/qr_data.h"
#include "qrmodel/references.h"
#include "runtime/kv_report.h"
#include "runtime/report_dataset_list.h"
#include "support/clean_state.h"
#include "support/report_tables.h"
#include "support/temp_folder.h"

namespace qr2fr {
namespace {

using testing_support::SampleReport;
using testing_support::SqliteReportTable;
using testing_support::TempFolder;

// A converted document whose memo has Arial at 10 points.
const std::string kConverted = [] {
  // Runs once during static initialisation, so row B of every fixture holds exactly these bytes
  // and a test can compare the table with kConverted to show the row was never rewritten.
  TkvReport report;
  auto& page = report.Report().CreateChild<TfrxReportPage>();
  page.SetName("Page1");
  auto& band = page.CreateChild<TfrxMasterData>();
  band.SetName("MasterData1");
  auto& memo = band.CreateChild<TfrxMemoView>();
  memo.SetName("Memo1");
  memo.Width = 100;
  memo.Height = 20;
  // Only the size is set on the font; the test for row 1 expects the name Arial and the size 10
  // back even with the font options switched on.
  TfrxFont font;
  font.SetSize(10);
  memo.SetFont(font);
  return report.SaveToStream();
}();

// Walks the report's components in index order and returns the first memo, or nullptr when there
// is none; every caller asserts non-null before using it.
TfrxMemoView* FirstMemo(TfrxReport& report) {
  for (std::size_t i = 0; i < report.ComponentCount(); ++i)
    if (auto* memo = dynamic_cast<TfrxMemoView*>(&report.Components(i))) return memo;
  return nullptr;
}

// Each test gets a fresh folder holding a SQLite table of three rows and a shown main window
// pointed at that table: A is a stored report naming FormA.qData, B holds kConverted and C is
// empty.
class DoubleClick : public testing_support::CleanStateTest {
 protected:
  DoubleClick() : dir_("qr2fr-dblclick"), table_(dir_ / "reports.sqlite") {
    table_.Insert({"A", "F", SampleReport("alpha", "FormA.qData")});
    table_.Insert({"B", "F", kConverted});
    table_.Insert({"C", "F", ""});
    window_ = std::make_unique<TMainQRFR>(dir_ / "settings.ini");
    // Errors are collected instead of shown, so a test can assert on them without a modal box
    // stopping the run.
    window_->ShowError = [this](const QString& text) { errors_ << text; };
    window_->EdServer->setText(QString::fromStdString(table_.Server()));
    window_->show();
  }
  // Destroys the window before errors_, which as a later member would otherwise go first, so
  // anything the window reports while closing still has somewhere to land.
  ~DoubleClick() override { window_.reset(); }

  // Uses the Open dataset button; the ASSERTs only leave this helper, so the calling test goes on
  // after a failure here.
  void OpenList() {
    window_->dxBarButton2->trigger();
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join("\n").toStdString();
    ASSERT_EQ(window_->ReportList().rowCount(), 3);
  }

  // Double-clicks a row; check runs inside the designer if it opens, which
  // is then closed without saving. Returns whether it opened.
  bool DoubleClickRow(int row, const std::function<void(DesignerWindow&)>& check) {
    // A zero-interval timer is how code gets to run while the double-click handler waits for the
    // designer: each tick looks for a visible DesignerWindow among the top-level widgets.
    bool opened = false;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* designer = qobject_cast<DesignerWindow*>(widget);
        if (!designer || !designer->isVisible()) continue;
        // Stopped before check runs, so check and the close happen once even if check spins the
        // event loop itself.
        timer.stop();
        opened = true;
        check(*designer);
        // Answering No to the save prompt closes the designer without writing anything back.
        designer->AskToSave = [] { return int(QMessageBox::No); };
        designer->close();
      }
    });
    timer.start();
    // Returns only once the designer has closed, or at once if the handler opens none.
    window_->cxGrid1DBTableView1DblClick(window_->ReportList().index(row, 0));
    // Stops the timer when no designer appeared, so it cannot fire during a later step of the
    // test.
    timer.stop();
    return opened;
  }

  QString LogText() const { return window_->LogMemo->toPlainText(); }

  TempFolder dir_;
  SqliteReportTable table_;
  std::unique_ptr<TMainQRFR> window_;
  QStringList errors_;
};

TEST_F(DoubleClick, DoesNothingWhileTheListIsClosed) {
  OpenList();
  // The list was open, then its dataset is made inactive; the double-click must then open no
  // designer and report no error.
  window_->Run().dsource().SetDatasetActive(false);
  EXPECT_FALSE(DoubleClickRow(0, [](DesignerWindow&) {}));
  EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(DoubleClick, ConvertsAStoredRowWithTheFontOptions) {
  OpenList();
  window_->CheckSetFont->setChecked(true);
  window_->EdFontCombo->setCurrentText("Courier New");
  window_->CheckDecreaseFont->setChecked(true);
  window_->EdDecreaseFontSize->setValue(2);
  // Taken before the double-click so the checks afterwards show the designer left the log and the
  // caption as they were.
  const QString log = LogText();
  const QString caption = window_->windowTitle();
  const bool opened = DoubleClickRow(0, [&](DesignerWindow& designer) {
    EXPECT_FALSE(window_->isEnabled()) << "the main window waits for the designer";
    TfrxMemoView* memo = FirstMemo(designer.Report());
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Memo, std::vector<std::string>{"alpha"});
    // Compared with what the combo box actually holds rather than the literal name, since setting
    // the text only asks the font combo for it.
    EXPECT_EQ(memo->Font.Name, window_->EdFontCombo->currentText().toStdString());
    EXPECT_EQ(memo->Font.Size(), 8);
    // The dataset the report refers to joined it through its own wrapper.
    ASSERT_EQ(designer.Report().DataSets.size(), 1u);
    EXPECT_EQ(designer.Report().DataSets[0].Name(), "qData");
  });
  EXPECT_TRUE(opened);
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join("\n").toStdString();
  EXPECT_TRUE(window_->isEnabled());
  EXPECT_EQ(LogText(), log) << "nothing is logged";
  EXPECT_EQ(window_->windowTitle(), caption);
  // The report is current only while the designer is open; afterwards CurrentReport() is null
  // again.
  EXPECT_EQ(CurrentReport(), nullptr);
}

TEST_F(DoubleClick, AConvertedRowOpensAsStoredWithoutTheOptions) {
  OpenList();
  window_->CheckSetFont->setChecked(true);
  window_->EdFontCombo->setCurrentText("Courier New");
  window_->CheckDecreaseFont->setChecked(true);
  window_->EdDecreaseFontSize->setValue(3);
  // The conversion table names a file that does not exist; no error then shows that an already
  // converted row opens as stored, without the options.
  window_->EdConversionTable->setText(QString::fromStdString((dir_ / "missing.txt").string()));
  EXPECT_TRUE(DoubleClickRow(1, [](DesignerWindow& designer) {
    TfrxMemoView* memo = FirstMemo(designer.Report());
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Font.Name, "Arial");
    EXPECT_EQ(memo->Font.Size(), 10);
  }));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join("\n").toStdString();
}

TEST_F(DoubleClick, AnEmptyRowOpensAnEmptyReport) {
  OpenList();
  EXPECT_TRUE(DoubleClickRow(2, [](DesignerWindow& designer) {
    // An empty row gives a report with no pages, and the designer's view then has no page to show.
    EXPECT_TRUE(designer.Report().Pages().empty());
    EXPECT_EQ(designer.View().Page(), nullptr);
  }));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join("\n").toStdString();
}

TEST_F(DoubleClick, ChangesInTheDesignerNeverReachTheRow) {
  OpenList();
  // Row A's bytes before any editing; row B is checked against kConverted at the end.
  const std::string stored = table_.Data("A");
  for (int row : {0, 1}) {
    SCOPED_TRACE(row);
    const std::filesystem::path file = dir_ / ("row" + std::to_string(row) + ".fr3");
    std::string saved;
    EXPECT_TRUE(DoubleClickRow(row, [&](DesignerWindow& designer) {
      TfrxMemoView* memo = FirstMemo(designer.Report());
      ASSERT_NE(memo, nullptr);
      designer.Properties().Show(memo);
      ASSERT_TRUE(designer.Properties().SetValue("Left", "77"));
      // Save writes the file the operator names, not the row.
      QTimer::singleShot(0, [&] {
        // Runs inside the modal file dialog that Save starts, naming the file and accepting it in
        // the operator's place.
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(QString::fromStdString(file.string()));
        static_cast<QDialog*>(dialog)->accept();
      });
      designer.SaveAction()->trigger();
      // After saving to a file the designer counts as unmodified, so the No answer to the save
      // prompt has nothing to discard.
      EXPECT_FALSE(designer.Modified());
      // The designer's report serialised after the save; the file must hold exactly these bytes.
      saved = SaveReportToXml(designer.Report());
    }));
    EXPECT_EQ(testing_support::ReadBytes(file), saved);
  }
  EXPECT_EQ(table_.Data("A"), stored);
  EXPECT_EQ(table_.Data("B"), kConverted);
}

TEST_F(DoubleClick, AReportThatCannotBeReadIsOneErrorAndTheDesignerStaysShut) {
  // Inserted before the list is opened, so this test opens it itself and expects four rows instead
  // of calling OpenList.
  table_.Insert({"D", "F", "<?xml version=\"1.0\"?><TfrxReport><broken"});
  window_->dxBarButton2->trigger();
  ASSERT_EQ(window_->ReportList().rowCount(), 4);
  EXPECT_FALSE(DoubleClickRow(3, [](DesignerWindow&) {}));
  EXPECT_EQ(errors_.size(), 1);
  EXPECT_EQ(CurrentReport(), nullptr);
  EXPECT_TRUE(window_->isEnabled());
}

TEST_F(DoubleClick, TheDesignersLayoutIsKeptInSettingsIniAndNowhereElse) {
  OpenList();
  // The resize made inside the designer is what must reach the WINDOW section once the main window
  // closes.
  EXPECT_TRUE(DoubleClickRow(0, [](DesignerWindow& designer) { designer.resize(900, 700); }));
  window_->close();
  const IniFile ini = IniFile::Load(dir_ / "settings.ini");
  EXPECT_FALSE(ini.ReadString("WINDOW", "DESIGNER_GEOMETRY", "").empty());
  EXPECT_EQ(ini.ReadString("WINDOW", "DESIGNER_ZOOM", ""), "1");
  // Neither the designer nor Qt's dialogs keep a settings file of their own.
  for (const QSettings& other :
       {QSettings(), QSettings(QSettings::UserScope, "QtProject"),
        QSettings(QSettings::UserScope, QCoreApplication::organizationName(),
                  QCoreApplication::applicationName())})
    EXPECT_FALSE(QFileInfo::exists(other.fileName())) << other.fileName().toStdString();

  // The next designer opens at the size the last one had.
  window_.reset();
  // A second window on the same settings file, its ShowError hooked as in the fixture so its
  // errors are collected too.
  window_ = std::make_unique<TMainQRFR>(dir_ / "settings.ini");
  window_->ShowError = [this](const QString& text) { errors_ << text; };
  window_->show();
  OpenList();
  EXPECT_TRUE(DoubleClickRow(
      0, [](DesignerWindow& designer) { EXPECT_EQ(designer.size(), QSize(900, 700)); }));
}

using AddDataset = testing_support::CleanStateTest;

// twin is wrapped first, then data is wrapped twice; only data's first wrapper may join the
// report, not twin's and not the second.
TEST_F(AddDataset, OnlyTheFirstWrapperOfThatVeryDatasetJoins) {
  TComponent module;
  auto& data = module.Create<qr::TDataSet>();
  data.SetName("qData");
  auto& twin = module.Create<qr::TDataSet>();
  twin.SetName("qTwin");
  ReportDatasetList().AddFor(twin, false);
  TfrxDBDataset& first = ReportDatasetList().AddFor(data, false);
  ReportDatasetList().AddFor(data, true);

  // AddDatasetToReport takes no report; the test expects the dataset to show up in this one, and
  // clearing CurrentReport() below stops any more from being added.
  TkvReport report;
  AddDatasetToReport(data);
  ASSERT_EQ(report.Report().DataSets.size(), 1u);
  EXPECT_EQ(report.Report().DataSets[0].DataSet.get(), &first);
  AddDatasetToReport(data);  // a dataset of that exact name is there already
  EXPECT_EQ(report.Report().DataSets.size(), 1u);

  auto& unwrapped = module.Create<qr::TDataSet>();
  unwrapped.SetName("qOther");
  // A dataset with no wrapper in ReportDatasetList adds nothing.
  AddDatasetToReport(unwrapped);
  EXPECT_EQ(report.Report().DataSets.size(), 1u);

  // With no current report even twin, which has a wrapper and whose name is not in the report yet,
  // is not added.
  CurrentReport() = nullptr;
  AddDatasetToReport(twin);
  EXPECT_EQ(report.Report().DataSets.size(), 1u);
}

// Two datasets with different owners and names differing only in case both join, so names are
// matched with case; lower is never named or wrapped.
TEST_F(AddDataset, NamesAreComparedWithCase) {
  TComponent module;
  auto& upper = module.Create<qr::TDataSet>();
  upper.SetName("QDATA");
  auto& lower = module.Create<qr::TDataSet>();
  TComponent other;
  auto& same = other.Create<qr::TDataSet>();
  same.SetName("qdata");
  (void)lower;
  ReportDatasetList().AddFor(upper, false);
  ReportDatasetList().AddFor(same, false);
  TkvReport report;
  AddDatasetToReport(upper);
  AddDatasetToReport(same);
  EXPECT_EQ(report.Report().DataSets.size(), 2u);
}

}  // namespace
}  // namespace qr2fr
