/*
 * Builds the converter's main window: toolbar actions, a login and options panel, and the report
 * list above a log pane in a splitter, with a progress bar in the status bar. Each command runs
 * through RunCommand, which first copies the panel into run_, disables the actions and shows a
 * busy cursor. Afterwards it restores all of these and shows any std::exception. The run reports
 * back through callbacks set in ConnectRun, which feed the list model, the progress bar, the
 * status text and the log. Every dialog is raised through replaceable std::function members set in
 * CreateActions. Settings and layout are loaded at construction and saved on close. A close during
 * a run asks to stop, and the window then closes when RunCommand finishes.
 */
#include "gui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <climits>
#include <cmath>
#include <exception>
#include <optional>

#include "app/backup_runs.h"
#include "app/report_rows.h"
#include "app/restore_run.h"
#include "base/codepage.h"
#include "data/kv_datasource.h"
#include "engine/conversion_account.h"
#include "eventlog/event_log.h"
#include "gui/designer_window.h"
#include "gui/program_info.h"
#include "gui/report_list_model.h"
#include "gui/restore_dialog.h"
#include "gui/single_report.h"
#include "gui/window_layout.h"
#include "review/review_page.h"
#include "review/run_review.h"

namespace qr2fr {
namespace {

// Used both as the server field's placeholder and in its tooltip.
constexpr const char* kServerSyntax = "sqlite:PATH, postgresql://HOST:PORT, HOST\\INSTANCE";

// QString::fromStdString and toStdString use UTF-8. Report text held in the code page is first
// passed through ReportCodePage().ToUtf8.
QString Q(const std::string& s) {
  return QString::fromStdString(s);
}
std::string S(const QString& s) {
  return s.toStdString();
}

// The 24 by 24 picture of "  Convert reports": a page with an arrow.
QIcon ConvertIcon() {
  // Half-pixel offsets put the one-pixel lines on pixel centres so antialiasing keeps them sharp.
  // The loop draws text lines at y 6, 9 and 12.
  QPixmap pixmap(24, 24);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(3.5, 2.5, 11, 15));
  p.setPen(QPen(QColor(120, 120, 120), 1));
  for (int y = 6; y <= 14; y += 3) p.drawLine(QPointF(6, y + 0.5), QPointF(12, y + 0.5));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 130, 60));
  // Seven points: a shaft from x 10 to 16 between y 15 and 20, then a head widening to y 12 and 23
  // with its tip at x 22.
  const QPointF arrow[] = {{10, 15}, {16, 15}, {16, 12}, {22, 17.5}, {16, 23}, {16, 20}, {10, 20}};
  p.drawPolygon(arrow, 7);
  return QIcon(pixmap);
}

// Returns the widget so it can be named where it is created. The focused-control source set in
// main reports these object names.
template <class Widget>
Widget* Named(Widget* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// The full int range means no stored or typed value is clipped by the spin box.
QSpinBox* UnboundedSpin(QWidget* panel) {
  auto* spin = new QSpinBox(panel);
  spin->setRange(INT_MIN, INT_MAX);
  spin->setValue(0);
  return spin;
}

// "Converting report: NAME (12/80, about 2 min left)".
QString ProgressText(const BatchProgress& progress) {
  QString text = "Converting report: " + Q(progress.current);
  QStringList details;
  // done + 1 counts the report now being converted. For example, done 11 and total 80 give
  // "12/80", and a negative total leaves the count out.
  if (progress.total >= 0) details << QString("%1/%2").arg(progress.done + 1).arg(progress.total);
  // Estimates settle after a few reports; seconds are not worth a word.
  if (const auto left = progress.SecondsLeft(); left && progress.done >= 3 && *left >= 10) {
    const long long seconds = std::llround(*left);
    // Minutes are rounded to the nearest. For example, 150 s gives (150+30)/60 = 3 min, 90 s gives
    // 2 min, and 75 s stays "about 75 s left".
    details << (seconds < 90 ? QString("about %1 s left").arg(seconds)
                             : QString("about %1 min left").arg((seconds + 30) / 60));
  }
  if (!details.isEmpty()) text += " (" + details.join(", ") + ")";
  return text;
}

// The operator's turn in the middle of a command: the busy cursor gives way
// for as long as this lives.
class OperatorsTurn {
 public:
  // Gives way only if an override cursor is set. The destructor then pushes BusyCursor back,
  // matching what RunCommand sets. Copying is deleted so one turn cannot restore the cursor twice.
  OperatorsTurn() : busy_(QApplication::overrideCursor() != nullptr) {
    if (busy_) QApplication::restoreOverrideCursor();
  }
  ~OperatorsTurn() {
    if (busy_) QApplication::setOverrideCursor(Qt::BusyCursor);
  }
  OperatorsTurn(const OperatorsTurn&) = delete;
  OperatorsTurn& operator=(const OperatorsTurn&) = delete;

 private:
  bool busy_;
};

// "3 reports" or "1 report".
QString Reports(int n) {
  return QString("%1 %2").arg(n).arg(n == 1 ? "report" : "reports");
}

}  // namespace

// Actions must exist before the toolbar, and the list and log before the splitter. FormCreate
// comes last because it fills the panel's fields and restores the splitter state. The fixed size
// and position are defaults that a stored geometry replaces.
TMainQRFR::TMainQRFR(std::filesystem::path settingsFile, QWidget* parent)
    : QMainWindow(parent), settingsFile_(std::move(settingsFile)) {
  setObjectName("MainQRFR");
  setWindowTitle(kMainCaption);
  // The panel's positions were laid out for this narrow font; where it is
  // missing, a narrow one keeps every caption clear of its neighbour.
  QFont::insertSubstitutions("MS Sans Serif", {"Microsoft Sans Serif", "Liberation Sans Narrow",
                                               "DejaVu Sans Condensed", "Arial Narrow"});
  setFont(QFont("MS Sans Serif", 8));
  resize(870, 611);
  move(303, 290);

  CreateActions();
  CreateToolBar();
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(CreatePanel());
  CreateReportList();
  CreateLogPane();
  Splitter = new QSplitter(Qt::Vertical, central);
  Splitter->setObjectName("Splitter");
  Splitter->setChildrenCollapsible(false);
  Splitter->addWidget(cxGrid1);
  Splitter->addWidget(LogMemo);
  Splitter->setStretchFactor(0, 1);
  Splitter->setStretchFactor(1, 0);
  // With stretch factors 1 and 0, extra height goes to the report list while the log keeps its
  // share.
  Splitter->setSizes({1000, 89});
  layout->addWidget(Splitter, 1);
  setCentralWidget(central);
  CreateStatusBar();
  ConnectRun();
  FormCreate();
}

TMainQRFR::~TMainQRFR() = default;

void TMainQRFR::CreateActions() {
  dxBarButton1 = new QAction(ConvertIcon(), "  Convert reports", this);
  dxBarButton1->setObjectName("dxBarButton1");
  dxBarButton1->setToolTip("  Convert reports");
  dxBarButton1->setStatusTip("  Convert reports");
  connect(dxBarButton1, &QAction::triggered, this, &TMainQRFR::dxBarButton1Click);

  dxBarButton2 = new QAction("Open dataset", this);
  dxBarButton2->setObjectName("dxBarButton2");
  dxBarButton2->setToolTip("Open dataset");
  dxBarButton2->setStatusTip("Open dataset");
  connect(dxBarButton2, &QAction::triggered, this, &TMainQRFR::dxBarButton2Click);

  RestoreRun = new QAction("Restore a run...", this);
  RestoreRun->setObjectName("RestoreRun");
  RestoreRun->setToolTip("Put the originals an earlier run replaced back into their rows");
  RestoreRun->setStatusTip(RestoreRun->toolTip());
  connect(RestoreRun, &QAction::triggered, this, &TMainQRFR::RestoreRunClick);

  OpenReview = new QAction("Open review", this);
  OpenReview->setObjectName("OpenReview");
  OpenReview->setToolTip("Open the last run's review page in the browser");
  OpenReview->setStatusTip(OpenReview->toolTip());
  OpenReview->setEnabled(false);  // until a run has written its page
  connect(OpenReview, &QAction::triggered, this, &TMainQRFR::OpenReviewClick);

  HelpAbout = new QAction("About...", this);
  HelpAbout->setObjectName("HelpAbout");
  connect(HelpAbout, &QAction::triggered, this, [this] { ShowAbout(AboutText(settingsFile_)); });

  // Every dialog the commands raise goes through these members, so each one can be swapped for
  // another function without touching the commands.
  ShowError = [this](const QString& text) { QMessageBox::critical(this, kMainCaption, text); };
  ShowAbout = [this](const QString& text) {
    QMessageBox::about(this, QString("About %1").arg(kMainCaption), text);
  };
  ConfirmStop = [this] {
    return QMessageBox::question(this, kMainCaption,
                                 "Reports are being converted. Stop after the current report "
                                 "and close the window?") == QMessageBox::Yes;
  };
  ChooseFile = [this] { return QFileDialog::getOpenFileName(this); };
  ConfirmConvert = [this](const QString& question) {
    return QMessageBox::question(this, kMainCaption, question) == QMessageBox::Yes;
  };
  // No folder back means nothing is restored, as RestoreRunClick checks.
  ChooseRun = [this](const std::vector<BackupRunInfo>& runs, const std::filesystem::path& root) {
    return ChooseBackupRun(runs, root, this);
  };
  OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

void TMainQRFR::CreateToolBar() {
  auto* bar = addToolBar("Main");
  bar->setObjectName("dxBarManager1Bar1");
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  bar->setIconSize(QSize(24, 24));
  // Takes the menu bar's font, because the bar doubles as the window's menu bar.
  bar->setFont(QApplication::font("QMenuBar"));
  bar->setFixedHeight(28 + 4);
  bar->addAction(dxBarButton1);
  bar->addAction(OpenReview);
  bar->addSeparator();
  bar->addAction(dxBarButton2);
  bar->addAction(RestoreRun);
  // The bar is also the window's menu bar: Help opens as a menu.
  bar->addSeparator();
  auto* help = new QToolButton(bar);
  help->setObjectName("HelpMenu");
  help->setText("Help");
  help->setPopupMode(QToolButton::InstantPopup);
  // Hides the drop-down arrow so Help reads as a menu title and not as a button.
  help->setStyleSheet("QToolButton::menu-indicator { image: none; }");
  auto* menu = new QMenu(help);
  menu->addAction(HelpAbout);
  help->setMenu(menu);
  bar->addWidget(help);
}

// Column 0 holds the login labels and column 1 their fields. Columns 2 to 4 hold the run's
// options. Row 4 carries the font options across all five columns. Stretch 3 to 2 between columns
// 1 and 2 gives the login fields most of the width.
QWidget* TMainQRFR::CreatePanel() {
  auto* panel = new QWidget(this);
  panel->setObjectName("Panel1");
  panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(8, 6, 8, 6);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(3);

  // The login on the left; its fields take most of the width.
  EdUsername = Named(new QLineEdit(panel), "EdUsername");
  EdPassword = Named(new QLineEdit(panel), "EdPassword");
  EdPassword->setEchoMode(QLineEdit::Password);
  EdServer = Named(new QLineEdit(panel), "EdServer");
  EdServer->setPlaceholderText(kServerSyntax);
  EdServer->setToolTip("The server: " + QString(kServerSyntax) +
                       ", odbc:CONNECTION-STRING, HOST or HOST,PORT");
  EdDatabase = Named(new QLineEdit(panel), "EdDatabase");
  const struct {
    const char* caption;
    QLineEdit* field;
  } login[] = {{"Username:", EdUsername},
               {"Password:", EdPassword},
               {"Server:", EdServer},
               {"Database:", EdDatabase}};
  for (int row = 0; row < 4; ++row) {
    auto* label = new QLabel(login[row].caption, panel);
    label->setBuddy(login[row].field);
    grid->addWidget(label, row, 0);
    grid->addWidget(login[row].field, row, 1);
  }

  // The run's options on the right.
  CheckUseWindows = Named(new QCheckBox("User windows authentication", panel), "CheckUseWindows");
  grid->addWidget(CheckUseWindows, 0, 2);
  auto* countLabel = new QLabel("Report count (0: all)", panel);
  grid->addWidget(countLabel, 0, 3);
  EdReportCount = Named(UnboundedSpin(panel), "EdReportCount");
  countLabel->setBuddy(EdReportCount);
  grid->addWidget(EdReportCount, 0, 4);
  EdConversionTable = Named(new QLineEdit(panel), "EdConversionTable");
  auto* tableLabel = new QLabel("Field conversion table location:", panel);
  tableLabel->setBuddy(EdConversionTable);
  grid->addWidget(tableLabel, 2, 2, 1, 3);
  grid->addWidget(EdConversionTable, 3, 2, 1, 3);
  // The browse button sits inside the line edit at its trailing end.
  auto* browse = EdConversionTable->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                              QLineEdit::TrailingPosition);
  browse->setObjectName("EdConversionTableButton");
  browse->setToolTip("Choose the field conversion table...");
  connect(browse, &QAction::triggered, this, &TMainQRFR::EdConversionTableClick);
  grid->setColumnStretch(1, 3);
  grid->setColumnStretch(2, 2);

  // The font options below, their controls in a column of their own.
  auto* fonts = new QGridLayout;
  fonts->setHorizontalSpacing(8);
  fonts->setVerticalSpacing(3);
  CheckSetFont = Named(new QCheckBox("Set font to all fields", panel), "CheckSetFont");
  EdFontCombo = Named(new QFontComboBox(panel), "EdFontCombo");
  EdFontCombo->setMinimumWidth(177);
  CheckDecreaseFont = Named(new QCheckBox("Decrease font size", panel), "CheckDecreaseFont");
  EdDecreaseFontSize = Named(UnboundedSpin(panel), "EdDecreaseFontSize");
  fonts->addWidget(CheckSetFont, 0, 0);
  fonts->addWidget(EdFontCombo, 0, 1);
  fonts->addWidget(CheckDecreaseFont, 1, 0);
  fonts->addWidget(EdDecreaseFontSize, 1, 1, Qt::AlignLeft);
  fonts->setColumnStretch(2, 1);
  grid->addLayout(fonts, 4, 0, 1, 5);
  return panel;
}

// The list is read-only with one row selected at a time. A double-click opens that row's report in
// the designer.
void TMainQRFR::CreateReportList() {
  cxGrid1 = new QTableView(this);
  cxGrid1->setObjectName("cxGrid1");
  model_ = new ReportListModel(cxGrid1);
  cxGrid1->setModel(model_);
  cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  cxGrid1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  cxGrid1->horizontalHeader()->setHighlightSections(false);
  connect(cxGrid1, &QTableView::doubleClicked, this, &TMainQRFR::cxGrid1DBTableView1DblClick);
}

void TMainQRFR::CreateLogPane() {
  LogMemo = new QPlainTextEdit(this);
  LogMemo->setObjectName("LogMemo");
  LogMemo->setReadOnly(true);
  LogMemo->setMinimumHeight(2 * fontMetrics().height());
}

void TMainQRFR::CreateStatusBar() {
  Progress = new QProgressBar(this);
  Progress->setObjectName("Progress");
  Progress->setFormat("%v/%m");
  Progress->setMaximumWidth(220);
  Progress->hide();
  statusBar()->addPermanentWidget(Progress);
  statusBar()->showMessage("Ready");
}

// A negative total sets the range 0 to 0, which QProgressBar shows as a busy bar. Totals above
// INT_MAX are capped to fit.
void TMainQRFR::StartProgress(long long total) {
  // Unknown totals show a busy bar.
  Progress->setRange(0, total < 0 ? 0 : int(std::min<long long>(total, INT_MAX)));
  Progress->setValue(0);
  Progress->show();
}

// Does nothing while the bar is busy, with maximum 0. Otherwise a count past the maximum is held
// at it.
void TMainQRFR::ShowProgress(int done) {
  if (Progress->maximum() > 0) Progress->setValue(std::min(done, Progress->maximum()));
}

void TMainQRFR::EndProgress() {
  Progress->hide();
}

// OnProcessMessages lets events run in the middle of a command, including clicks and closes. This
// is why RunCommand, closeEvent and the double-click handler each check Running.
void TMainQRFR::ConnectRun() {
  run_.OnLog = [this](const std::string& text) { Log(Q(text)); };
  run_.OnCaption = [this](const std::string& text) { setWindowTitle(Q(text)); };
  run_.OnProcessMessages = [] { QApplication::processEvents(); };
  run_.OnColumns = [this](const std::vector<ListColumn>& columns) {
    model_->SetColumns(columns);
    rowsShown_ = 0;
    // Restarts the row count and the bar whenever a new column set arrives, with the list's count
    // as the total.
    StartProgress(run_.ListCount());
  };
  run_.OnRow = [this](const ListRow& row) {
    model_->AppendRow(row);
    // Fit while the first rows come in so they read well, then once at the end.
    if (++rowsShown_ <= 20) FitColumns();
    // While converting, OnProgress drives the bar and the status text instead.
    if (!converting_) {
      ShowProgress(rowsShown_);
      statusBar()->showMessage(QString("%1 reports listed").arg(rowsShown_));
    }
  };
  run_.OnProgress = [this](const BatchProgress& progress) {
    ShowProgress(progress.done);
    if (!progress.current.empty()) statusBar()->showMessage(ProgressText(progress));
  };
  run_.OnReportDone = [this](const ReportAccount& account) {
    const QString report = Q(ReportCodePage().ToUtf8(account.report));
    // Already converted and not converted rows are logged by the run itself.
    if (account.outcome == ReportOutcome::Converted) Log(report + " converted");
    if (account.outcome == ReportOutcome::Empty) Log(report + " empty: nothing stored");
  };
}

// RestoreLayout creates layout_, which SaveSettings and the designer both need, so the constructor
// must reach this call.
void TMainQRFR::FormCreate() {
  // The placeholder modules and reference recording live with the run.
  LoadSettings();
  RestoreLayout();
}

// A failed save is shown, but closeEvent still accepts the close.
void TMainQRFR::FormClose() {
  try {
    SaveSettings();
  } catch (const std::exception& e) {
    ShowError(QString("The settings could not be saved: %1").arg(QString::fromUtf8(e.what())));
  }
}

// During a run the close is refused. Once stopping is confirmed, closeAfterRun_ is set and a stop
// is requested, and RunCommand calls close() again after the run returns, when it passes. Further
// closes in the meantime ask nothing.
void TMainQRFR::closeEvent(QCloseEvent* event) {
  if (run_.Running()) {
    event->ignore();
    if (!closeAfterRun_ && ConfirmStop()) {
      closeAfterRun_ = true;
      run_.RequestStop();
    }
    return;
  }
  FormClose();
  event->accept();
}

// A file that cannot be read is logged, and the panel gets default-constructed settings.
// keepOriginals and backupRoot have no control on the panel and are kept in members for
// CopyPanelToRun.
void TMainQRFR::LoadSettings() {
  ConverterSettings s;
  try {
    s = qr2fr::LoadSettings(settingsFile_);
  } catch (const std::exception& e) {
    Log(QString::fromUtf8(e.what()));
  }
  EdUsername->setText(Q(s.username));
  EdPassword->setText(Q(s.password));
  EdServer->setText(Q(s.server));
  EdDatabase->setText(Q(s.database));
  CheckUseWindows->setChecked(s.windowsAuth);
  EdConversionTable->setText(Q(s.conversionTable));
  EdFontCombo->setCurrentFont(QFont(Q(s.fontName)));
  // The combo shows the nearest installed font; keep the stored name itself.
  EdFontCombo->setEditText(Q(s.fontName));
  keepOriginals_ = s.keepOriginals;
  backupRoot_ = s.backupRoot;
  if (!s.eventLog.empty()) EnableEventLog(s.eventLog);
}

// Writes the panel fields, then stores the layout into the same settings file.
void TMainQRFR::SaveSettings() {
  ConverterSettings s;
  s.username = S(EdUsername->text());
  s.password = S(EdPassword->text());
  s.server = S(EdServer->text());
  s.database = S(EdDatabase->text());
  s.windowsAuth = CheckUseWindows->isChecked();
  s.conversionTable = S(EdConversionTable->text());
  s.fontName = S(EdFontCombo->currentText());
  qr2fr::SaveSettings(settingsFile_, s);
  StoreLayout();
  layout_->Save(settingsFile_);
}

// Held in a shared_ptr because each designer window opened from the list is handed the same
// layout.
void TMainQRFR::RestoreLayout() {
  layout_ = std::make_shared<WindowLayout>(WindowLayout::Load(settingsFile_));
  restoreGeometry(layout_->Bytes("MAIN_GEOMETRY"));
  Splitter->restoreState(layout_->Bytes("MAIN_SPLITTER"));
}

void TMainQRFR::StoreLayout() {
  layout_->SetBytes("MAIN_GEOMETRY", saveGeometry());
  layout_->SetBytes("MAIN_SPLITTER", Splitter->saveState());
}

void TMainQRFR::Log(const QString& text) {
  LogMemo->appendPlainText(text);
}

void TMainQRFR::EdConversionTableClick() {
  const QString file = ChooseFile();
  if (!file.isEmpty()) EdConversionTable->setText(file);
}

void TMainQRFR::CopyPanelToRun() {
  run_.login.username = S(EdUsername->text());
  run_.login.password = S(EdPassword->text());
  run_.login.server = S(EdServer->text());
  run_.login.database = S(EdDatabase->text());
  run_.login.windowsAuth = CheckUseWindows->isChecked();
  run_.options.reportCount = EdReportCount->value();
  run_.options.conversion = PanelChoices();
  run_.options.keepOriginals = keepOriginals_;
  run_.options.backupRoot = backupRoot_;
}

// The table location is passed as it stands, even when empty. The font name and size decrease are
// set only when their checkboxes are ticked, and stay unset otherwise.
ConversionChoices TMainQRFR::PanelChoices() const {
  ConversionChoices choices;
  choices.conversionTable = S(EdConversionTable->text());
  if (CheckSetFont->isChecked()) choices.fontName = S(EdFontCombo->currentText());
  if (CheckDecreaseFont->isChecked()) choices.decreaseFontSize = EdDecreaseFontSize->value();
  return choices;
}

void TMainQRFR::FitColumns() {
  cxGrid1->resizeColumnsToContents();
}

// Refuses to start while a run is going, since processEvents may deliver a second click. The
// actions, cursor and progress are restored whether or not the command throws.
void TMainQRFR::RunCommand(const std::function<void()>& command) {
  if (run_.Running()) return;
  CopyPanelToRun();
  dxBarButton1->setEnabled(false);
  dxBarButton2->setEnabled(false);
  RestoreRun->setEnabled(false);
  OpenReview->setEnabled(false);
  QApplication::setOverrideCursor(Qt::BusyCursor);
  QString error;
  try {
    command();
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  QApplication::restoreOverrideCursor();
  // Reset here because the convert command sets it and may throw before finishing.
  converting_ = false;
  EndProgress();
  FitColumns();
  dxBarButton1->setEnabled(true);
  dxBarButton2->setEnabled(true);
  RestoreRun->setEnabled(true);
  // Open review becomes available only when the last run left a review page.
  OpenReview->setEnabled(!reviewPage_.empty());
  statusBar()->showMessage(error.isEmpty() ? "Ready" : "Ended on an error");
  if (!error.isEmpty()) {
    // The log keeps what the dialog said.
    Log(error);
    ShowError(error);
  }
  if (closeAfterRun_) close();
}

// Flow: confirm, then convert, drawing each converted report into the review. The error is held
// back, and the summary and review are written first, then the error is rethrown for RunCommand to
// show.
void TMainQRFR::dxBarButton1Click() {
  RunCommand([this] {
    if (!ConfirmInPlace()) return;
    converting_ = true;
    reviewPage_.clear();
    const std::unique_ptr<review::RunReview> review = StartReview();
    // The callback holds review by reference. It is cleared after ConvertReports and before review
    // goes out of scope.
    if (review)
      run_.OnConverted = [this, &review](ReportAccount& account, const std::string& stored,
                                         const std::string& document) {
        // The index passed is the number of accounts at that moment.
        review->Draw(run_.Accounts().size(), account, stored, document);
      };
    // What the run converted and left out, where its originals and its
    // review are, also when it ends on an error.
    BatchSummary summary;
    std::exception_ptr error;
    try {
      summary = run_.ConvertReports();
    } catch (...) {
      error = std::current_exception();
    }
    run_.OnConverted = nullptr;
    // The summary line is logged only when the run finished or was stopped.
    if (summary.finished || summary.stopped)
      Log(QString::fromUtf8(ReportCodePage().ToUtf8(SummaryLine(run_.Accounts()))));
    // The folder outlives a run that kept nothing when the review is in it.
    if (run_.KeptOriginals() > 0)
      Log("The originals are kept in " + Q(run_.BackupFolder().string()));
    if (review) FinishReview(*review);
    if (error) std::rethrow_exception(error);
  });
}

// When originals are kept, the review goes into "review" inside that run's backup folder,
// otherwise into a new folder under the default root. If this fails, the run goes on without a
// review.
std::unique_ptr<review::RunReview> TMainQRFR::StartReview() {
  try {
    const std::filesystem::path folder =
        runBackup_.empty() ? MakeRunReviewFolder(DefaultReviewRoot()) : runBackup_ / "review";
    return std::make_unique<review::RunReview>(folder);
  } catch (const std::exception& e) {
    Log("This run has no review: " + QString::fromUtf8(e.what()));
    return nullptr;
  }
}

// On failure the page path is cleared, so Open review stays disabled.
void TMainQRFR::FinishReview(review::RunReview& review) {
  try {
    reviewPage_ = review.Finish(ReviewHeader(), run_.Accounts());
    Log("The review of this run is in " + Q(reviewPage_.string()));
  } catch (const std::exception& e) {
    reviewPage_.clear();
    Log("The review could not be written: " + QString::fromUtf8(e.what()));
  }
}

// Only options that change a run are listed. For example, a report count of 5 and a ticked font
// Arial give two entries, and a count of 0 adds nothing.
review::RunDescription TMainQRFR::ReviewHeader() const {
  review::RunDescription header;
  header.program = "qr2frconverter";
  header.summary = ReportCodePage().ToUtf8(SummaryLine(run_.Accounts()));
  header.server = run_.login.ServerShown();
  header.database = run_.login.database;
  // The panel's options that change what a run does, as the panel names them.
  const BatchOptions& options = run_.options;
  if (options.reportCount > 0)
    header.options.emplace_back("Report count", std::to_string(options.reportCount));
  const ConversionChoices& choices = options.conversion;
  if (!choices.conversionTable.empty())
    header.options.emplace_back("Field conversion table", choices.conversionTable);
  if (choices.fontName) header.options.emplace_back("Set font to all fields", *choices.fontName);
  if (choices.decreaseFontSize)
    header.options.emplace_back("Decrease font size", std::to_string(*choices.decreaseFontSize));
  return header;
}

// Problems are logged and not shown. The page is checked first, in case it was removed after the
// run.
void TMainQRFR::OpenReviewClick() {
  if (reviewPage_.empty()) return;
  const QString page = Q(reviewPage_.string());
  std::error_code ec;
  if (!std::filesystem::is_regular_file(reviewPage_, ec)) {
    Log("The review page is no longer there: " + page);
    return;
  }
  if (!OpenUrl(QUrl::fromLocalFile(page)))
    Log("The review page could not be opened in a browser: " + page);
}

// Returns true without asking when the list did not open or nothing will be stored. Otherwise the
// backup folder is prepared before asking, so the question can name it. An empty folder means
// keeping originals is switched off. A no discards the folder and returns false.
bool TMainQRFR::ConfirmInPlace() {
  runBackup_.clear();
  run_.OpenReportList();
  // A list that did not open is the run's to report.
  if (!ReportListActive(run_.dsource())) return true;
  const int toConvert = run_.CountListStates().stored;
  if (toConvert == 0) return true;  // nothing will be written
  const std::filesystem::path folder = run_.PrepareBackupFolder();
  runBackup_ = folder;
  const QString kept =
      folder.empty() ? QString("The originals are NOT kept: keeping them is switched off in %1.")
                           .arg(Q(settingsFile_.string()))
                     : QString("The originals are kept in %1.").arg(Q(folder.string()));
  // For example, with one report stored this asks "Convert 1 report in place? The originals are
  // kept in ..." followed by the folder.
  if (ConfirmConvert(QString("Convert %1 in place? %2").arg(Reports(toConvert), kept))) return true;
  run_.DiscardBackupFolder();
  runBackup_.clear();
  Log("Converting cancelled; nothing was written");
  return false;
}

void TMainQRFR::RestoreRunClick() {
  RunCommand([this] {
    const std::filesystem::path root = BackupRoot();
    std::optional<std::filesystem::path> folder;
    {
      // The busy cursor set by RunCommand gives way while the run is chosen, and returns when the
      // scope ends.
      const OperatorsTurn turn;
      folder = ChooseRun(ListBackupRuns(root), root);
    }
    if (!folder) return;
    Log("Restoring the originals kept in " + Q(folder->string()));
    const RestoreSummary s = RestoreReports(run_, *folder, false);
    Log(QString("%1 restored, %2 already held their stored report, %3 left alone")
            .arg(s.restored)
            .arg(s.unchanged)
            .arg(s.leftAlone));
    // The list shows the rows as they now are.
    if (run_.ShowReportList()) run_.ReadListRows();
  });
}

// An empty setting falls back to the default backup root.
std::filesystem::path TMainQRFR::BackupRoot() const {
  return backupRoot_.empty() ? DefaultBackupRoot() : std::filesystem::path(backupRoot_);
}

void TMainQRFR::dxBarButton2Click() {
  RunCommand([this] {
    if (run_.ShowReportList()) run_.ReadListRows();
  });
}

// Ignored during a run, for an invalid index, or when the list's dataset is closed. The designer
// host is registered again with the current layout_, so the designer's geometry lands in the
// layout that SaveSettings writes. Errors are shown and the window stays usable.
void TMainQRFR::cxGrid1DBTableView1DblClick(const QModelIndex& index) {
  if (run_.Running() || !index.isValid()) return;
  TkvDataSource& dsource = run_.dsource();
  if (!dsource.DatasetActive()) return;
  try {
    if (!MoveToListRow(dsource, index.row())) return;
    const std::string data = RowReportData(dsource);
    InstallReportDesigner(layout_);
    // The callback lets the designed report create its form and dataset through run_.
    DesignSingleReport(data, ConversionOptionsFor(PanelChoices(), RowFormName(dsource)),
                       [this](const std::string& formName, const std::string& dataset) {
                         run_.CreateFormAndDataset(formName, dataset);
                       });
  } catch (const std::exception& e) {
    ShowError(QString::fromUtf8(e.what()));
  }
}

}  // namespace qr2fr
