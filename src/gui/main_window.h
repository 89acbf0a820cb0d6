// The converter's main window: database login, conversion options, the
// report list and the log pane, with the batch run behind its toolbar.
#pragma once

#include <QMainWindow>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/backup_runs.h"
#include "app/batch_run.h"
#include "app/settings.h"

class QAction;
class QCheckBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPlainTextEdit;
class QProgressBar;
class QSpinBox;
class QSplitter;
class QTableView;
class QUrl;
class QWidget;

namespace qr2fr {
namespace review {
class RunReview;
struct RunDescription;
}  // namespace review

class ReportListModel;
class WindowLayout;

class TMainQRFR : public QMainWindow {
  Q_OBJECT

 public:
  explicit TMainQRFR(std::filesystem::path settingsFile, QWidget* parent = nullptr);
  ~TMainQRFR() override;

  // Shows an error that reached the application (a message box by default).
  std::function<void(const QString& text)> ShowError;
  // Asked when the window closes during a run: true stops after the current
  // report and closes (a question box by default).
  std::function<bool()> ConfirmStop;
  // Asked by the conversion-table field: a file's full path, or empty when
  // the operator cancels (the system's file-open dialog by default).
  std::function<QString()> ChooseFile;
  // Shows the Help > About text (a message box by default).
  std::function<void(const QString& text)> ShowAbout;
  // Asked once before reports are converted in place: true converts (a
  // question box by default).
  std::function<bool(const QString& question)> ConfirmConvert;
  // "Restore a run...": the folder of the run chosen among those kept under
  // root, or nothing (a dialog listing them by default).
  std::function<std::optional<std::filesystem::path>(const std::vector<BackupRunInfo>& runs,
                                                     const std::filesystem::path& root)>
      ChooseRun;
  // Opens a page in the system's browser; false when it could not
  // (QDesktopServices::openUrl by default).
  std::function<bool(const QUrl& url)> OpenUrl;

  // The login and options, and the window's size and layout (in a section
  // of their own).
  void LoadSettings();
  void SaveSettings();
  const std::filesystem::path& SettingsFile() const { return settingsFile_; }

  void Log(const QString& text);
  TBatchRun& Run() { return run_; }
  ReportListModel& ReportList() const { return *model_; }
  bool Running() const { return run_.Running(); }

  // Toolbar and field handlers.
  void dxBarButton1Click();
  void dxBarButton2Click();
  void EdConversionTableClick();
  // Puts the originals of an earlier run back, as qr2fr restore does.
  void RestoreRunClick();
  // "Open review": the last run's review page in the system's browser.
  void OpenReviewClick();
  // The review page the last run wrote; empty before the first or when it
  // could not be written.
  const std::filesystem::path& ReviewPage() const { return reviewPage_; }
  // Where the runs keep their originals: the settings' folder, or the
  // default under the user's data folder.
  std::filesystem::path BackupRoot() const;
  // Double click on the report list: the row's report, converted in memory,
  // in the report designer; nothing is written back.
  void cxGrid1DBTableView1DblClick(const QModelIndex& index);

  QAction* dxBarButton1 = nullptr;
  QAction* dxBarButton2 = nullptr;
  QAction* RestoreRun = nullptr;
  QAction* OpenReview = nullptr;
  QAction* HelpAbout = nullptr;
  QLineEdit* EdUsername = nullptr;
  QLineEdit* EdPassword = nullptr;
  QLineEdit* EdServer = nullptr;
  QLineEdit* EdDatabase = nullptr;
  QCheckBox* CheckUseWindows = nullptr;
  QSpinBox* EdReportCount = nullptr;
  QLineEdit* EdConversionTable = nullptr;
  QCheckBox* CheckSetFont = nullptr;
  QFontComboBox* EdFontCombo = nullptr;
  QCheckBox* CheckDecreaseFont = nullptr;
  QSpinBox* EdDecreaseFontSize = nullptr;
  QTableView* cxGrid1 = nullptr;
  QPlainTextEdit* LogMemo = nullptr;
  // The report list above, the log pane below.
  QSplitter* Splitter = nullptr;
  // Reports done of the total while a command runs; hidden otherwise.
  QProgressBar* Progress = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void FormClose();
  void CreateActions();
  void CreateToolBar();
  QWidget* CreatePanel();
  void CreateReportList();
  void CreateLogPane();
  void CreateStatusBar();
  void ConnectRun();
  void RestoreLayout();
  void StoreLayout();

  // The progress bar over the open list's rows: total, or -1 when unknown.
  void StartProgress(long long total);
  void ShowProgress(int done);
  void EndProgress();
  // Asks before converting in place, naming how many reports and where their
  // originals go; false when the operator declines.
  bool ConfirmInPlace();
  // The run's review beside its originals, or in a folder of its own under
  // the user's data folder; nothing, after saying why in the log, when no
  // folder can be made for it.
  std::unique_ptr<review::RunReview> StartReview();
  // Writes the page of the run just ended and names it in the log.
  void FinishReview(review::RunReview& review);
  // The page's header: the run's summary, server and database (never the
  // password), and the panel's options.
  review::RunDescription ReviewHeader() const;

  // Copies the panel into the run, runs command, and shows an error that
  // escapes it; the toolbar is disabled meanwhile.
  void RunCommand(const std::function<void()>& command);
  void CopyPanelToRun();
  // The conversion options as the panel shows them.
  ConversionChoices PanelChoices() const;
  void FitColumns();

  std::filesystem::path settingsFile_;
  std::shared_ptr<WindowLayout> layout_;
  TBatchRun run_;
  ReportListModel* model_ = nullptr;
  bool closeAfterRun_ = false;
  bool converting_ = false;
  int rowsShown_ = 0;
  // Where the run about to start keeps its originals, as the operator was
  // told; empty when it keeps none.
  std::filesystem::path runBackup_;
  std::filesystem::path reviewPage_;
  // The settings' section "BACKUP".
  bool keepOriginals_ = true;
  std::string backupRoot_;
};

}  // namespace qr2fr
