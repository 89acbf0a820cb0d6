/*
 * Lists the backup runs it is given in a read-only table and lets the operator pick one. The
 * Restore button stays disabled until a row is selected. Accepting, by the button or a
 * double-click, closes the dialog, and Chosen then reads the selected row back as its run.
 * ChooseBackupRun runs the dialog modally and returns only the chosen run's folder.
 */
#include "gui/restore_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qr2fr {
namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// Empty when no server is recorded; otherwise the server alone, or "server / database" when a
// database is also known.
QString Where(const BackupRunInfo& run) {
  if (run.server.empty()) return QString();
  return run.database.empty() ? Q(run.server) : Q(run.server) + " / " + Q(run.database);
}

}  // namespace

RestoreDialog::RestoreDialog(std::vector<BackupRunInfo> runs, const std::filesystem::path& root,
                             QWidget* parent)
    : QDialog(parent), runs_(std::move(runs)) {
  setObjectName("RestoreDialog");
  setWindowTitle("Restore a run");
  auto* layout = new QVBoxLayout(this);
  const QString folder = Q(root.string());
  auto* text = new QLabel(
      runs_.empty()
          ? QString("No earlier run kept originals in %1.").arg(folder)
          : QString("Choose the run whose originals go back into their rows. A row is "
                    "restored only while it still holds what that run wrote. Runs are kept in "
                    "%1.")
                .arg(folder),
      this);
  text->setWordWrap(true);
  // Selectable so the folder path can be copied from the text.
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(text);

  // One row per run, in the order given. Row indexes equal indexes into runs_, which Chosen relies
  // on.
  table_ = new QTableWidget(int(runs_.size()), 4, this);
  table_->setObjectName("Runs");
  table_->setHorizontalHeaderLabels({"Started", "Reports", "Database", "Folder"});
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Whole rows are selected, and only one at a time, so selectedRows gives at most one row.
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  for (int row = 0; row < int(runs_.size()); ++row) {
    const BackupRunInfo& run = runs_[std::size_t(row)];
    auto* reports = new QTableWidgetItem(QString::number(run.reports));
    reports->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table_->setItem(row, 0, new QTableWidgetItem(Q(run.started)));
    table_->setItem(row, 1, reports);
    table_->setItem(row, 2, new QTableWidgetItem(Where(run)));
    table_->setItem(row, 3, new QTableWidgetItem(Q(run.folder.string())));
  }
  table_->resizeColumnsToContents();
  layout->addWidget(table_, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
  restore_ = buttons->addButton("Restore", QDialogButtonBox::AcceptRole);
  restore_->setObjectName("RestoreButton");
  // Disabled at first because nothing is selected yet.
  restore_->setEnabled(false);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { restore_->setEnabled(Chosen().has_value()); });
  // A double-click accepts at once; Chosen then reads whichever row is selected.
  connect(table_, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
  layout->addWidget(buttons);
  resize(720, 360);
}

std::optional<BackupRunInfo> RestoreDialog::Chosen() const {
  const QModelIndexList rows = table_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return std::nullopt;
  return runs_[std::size_t(rows.front().row())];
}

std::optional<std::filesystem::path> ChooseBackupRun(const std::vector<BackupRunInfo>& runs,
                                                     const std::filesystem::path& root,
                                                     QWidget* parent) {
  RestoreDialog dialog(runs, root, parent);
  // Gives nothing on cancel, and also when the dialog was accepted with no row selected.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const auto chosen = dialog.Chosen();
  if (!chosen) return std::nullopt;
  return chosen->folder;
}

}  // namespace qr2fr
