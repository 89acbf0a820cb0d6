#include "gui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFontComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>
#include <exception>

#include "app/report_rows.h"
#include "base/codepage.h"
#include "data/kv_datasource.h"
#include "engine/conversion_account.h"
#include "eventlog/event_log.h"
#include "gui/designer_window.h"
#include "gui/program_info.h"
#include "gui/report_list_model.h"
#include "gui/single_report.h"

namespace qr2fr {
namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}
std::string S(const QString& s) {
  return s.toStdString();
}

// The 24 by 24 picture of "  Convert reports": a page with an arrow.
QIcon ConvertIcon() {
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
  const QPointF arrow[] = {{10, 15}, {16, 15}, {16, 12}, {22, 17.5}, {16, 23}, {16, 20}, {10, 20}};
  p.drawPolygon(arrow, 7);
  return QIcon(pixmap);
}

QLabel* Label(QWidget* panel, const QString& text, int left, int top) {
  auto* label = new QLabel(text, panel);
  label->move(left, top + 3);
  label->adjustSize();
  return label;
}

template <class Widget>
Widget* Place(Widget* widget, const char* name, int left, int top, int width) {
  widget->setObjectName(QLatin1String(name));
  widget->setGeometry(left, top, width, 21);
  return widget;
}

QSpinBox* UnboundedSpin(QWidget* panel) {
  auto* spin = new QSpinBox(panel);
  spin->setRange(INT_MIN, INT_MAX);
  spin->setValue(0);
  return spin;
}

}  // namespace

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
  layout->addWidget(cxGrid1, 1);
  CreateLogPane();
  layout->addWidget(LogMemo);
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

  HelpAbout = new QAction("About...", this);
  HelpAbout->setObjectName("HelpAbout");
  connect(HelpAbout, &QAction::triggered, this, [this] { ShowAbout(AboutText(settingsFile_)); });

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
}

void TMainQRFR::CreateToolBar() {
  auto* bar = addToolBar("Main");
  bar->setObjectName("dxBarManager1Bar1");
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  bar->setIconSize(QSize(24, 24));
  bar->setFont(QApplication::font("QMenuBar"));
  bar->setFixedHeight(28 + 4);
  bar->addAction(dxBarButton1);
  bar->addSeparator();
  bar->addAction(dxBarButton2);
  // The bar is also the window's menu bar: Help opens as a menu.
  bar->addSeparator();
  auto* help = new QToolButton(bar);
  help->setObjectName("HelpMenu");
  help->setText("Help");
  help->setPopupMode(QToolButton::InstantPopup);
  help->setStyleSheet("QToolButton::menu-indicator { image: none; }");
  auto* menu = new QMenu(help);
  menu->addAction(HelpAbout);
  help->setMenu(menu);
  bar->addWidget(help);
}

QWidget* TMainQRFR::CreatePanel() {
  auto* panel = new QWidget(this);
  panel->setObjectName("Panel1");
  panel->setFixedHeight(173);

  Label(panel, "Username:", 8, 8);
  EdUsername = Place(new QLineEdit(panel), "EdUsername", 64, 8, 121);
  Label(panel, "Password:", 8, 32);
  EdPassword = Place(new QLineEdit(panel), "EdPassword", 64, 32, 121);
  EdPassword->setEchoMode(QLineEdit::Password);
  Label(panel, "Server:", 8, 56);
  EdServer = Place(new QLineEdit(panel), "EdServer", 64, 56, 121);
  Label(panel, "Database:", 8, 80);
  EdDatabase = Place(new QLineEdit(panel), "EdDatabase", 64, 80, 121);

  CheckUseWindows =
      Place(new QCheckBox("User windows authentication", panel), "CheckUseWindows", 192, 8, 153);
  CheckUseWindows->adjustSize();

  Label(panel, "Report count (0: all)", 376, 8);
  EdReportCount = Place(UnboundedSpin(panel), "EdReportCount", 480, 8, 121);

  Label(panel, "Field conversion table location:", 200, 64);
  EdConversionTable = Place(new QLineEdit(panel), "EdConversionTable", 200, 80, 401);
  auto* browse = EdConversionTable->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                              QLineEdit::TrailingPosition);
  browse->setObjectName("EdConversionTableButton");
  browse->setToolTip("Choose the field conversion table...");
  connect(browse, &QAction::triggered, this, &TMainQRFR::EdConversionTableClick);

  CheckSetFont = Place(new QCheckBox("Set font to all fields", panel), "CheckSetFont", 8, 112, 121);
  EdFontCombo = Place(new QFontComboBox(panel), "EdFontCombo", 128, 112, 177);
  CheckDecreaseFont =
      Place(new QCheckBox("Decrease font size", panel), "CheckDecreaseFont", 8, 136, 121);
  EdDecreaseFontSize = Place(UnboundedSpin(panel), "EdDecreaseFontSize", 128, 136, 89);
  return panel;
}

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
  LogMemo->setFixedHeight(89);
}

void TMainQRFR::CreateStatusBar() {
  statusBar()->showMessage("Ready");
}

void TMainQRFR::ConnectRun() {
  run_.OnLog = [this](const std::string& text) { Log(Q(text)); };
  run_.OnCaption = [this](const std::string& text) { setWindowTitle(Q(text)); };
  run_.OnProcessMessages = [] { QApplication::processEvents(); };
  run_.OnColumns = [this](const std::vector<ListColumn>& columns) {
    model_->SetColumns(columns);
    rowsShown_ = 0;
  };
  run_.OnRow = [this](const ListRow& row) {
    model_->AppendRow(row);
    // Fit early so the first rows read well, then once at the end.
    if (++rowsShown_ == 1 || rowsShown_ == 20) FitColumns();
    statusBar()->showMessage(QString("%1 reports listed").arg(rowsShown_));
  };
  run_.OnReportDone = [this](const ReportAccount& account) {
    statusBar()->showMessage(QString("%1: %2").arg(Q(ReportCodePage().ToUtf8(account.report)),
                                                   QString::fromUtf8(OutcomeKey(account.outcome))));
  };
}

void TMainQRFR::FormCreate() {
  // The placeholder modules and reference recording live with the run.
  LoadSettings();
}

void TMainQRFR::FormClose() {
  try {
    SaveSettings();
  } catch (const std::exception& e) {
    ShowError(QString("The settings could not be saved: %1").arg(QString::fromUtf8(e.what())));
  }
}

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
  if (!s.eventLog.empty()) EnableEventLog(s.eventLog);
}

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
}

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

void TMainQRFR::RunCommand(const std::function<void()>& command) {
  if (run_.Running()) return;
  CopyPanelToRun();
  dxBarButton1->setEnabled(false);
  dxBarButton2->setEnabled(false);
  QApplication::setOverrideCursor(Qt::BusyCursor);
  QString error;
  try {
    command();
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  QApplication::restoreOverrideCursor();
  FitColumns();
  dxBarButton1->setEnabled(true);
  dxBarButton2->setEnabled(true);
  statusBar()->showMessage(error.isEmpty() ? "Ready" : "Ended on an error");
  if (!error.isEmpty()) ShowError(error);
  if (closeAfterRun_) close();
}

void TMainQRFR::dxBarButton1Click() {
  RunCommand([this] {
    const BatchSummary summary = run_.ConvertReports();
    // What the run converted and left out, under "Finished".
    if (summary.finished || summary.stopped)
      Log(QString::fromUtf8(ReportCodePage().ToUtf8(SummaryLine(run_.Accounts()))));
  });
}

void TMainQRFR::dxBarButton2Click() {
  RunCommand([this] {
    if (run_.ShowReportList()) run_.ReadListRows();
  });
}

void TMainQRFR::cxGrid1DBTableView1DblClick(const QModelIndex& index) {
  if (run_.Running() || !index.isValid()) return;
  TkvDataSource& dsource = run_.dsource();
  if (!dsource.DatasetActive()) return;
  try {
    if (!MoveToListRow(dsource, index.row())) return;
    const std::string data = RowReportData(dsource);
    InstallReportDesigner();
    DesignSingleReport(data, ConversionOptionsFor(PanelChoices(), RowFormName(dsource)),
                       [this](const std::string& formName, const std::string& dataset) {
                         run_.CreateFormAndDataset(formName, dataset);
                       });
  } catch (const std::exception& e) {
    ShowError(QString::fromUtf8(e.what()));
  }
}

}  // namespace qr2fr
