// "Restore a run...": the earlier runs that kept originals, newest first, one
// of which the operator chooses to put back.
#pragma once

#include <QDialog>

#include <filesystem>
#include <optional>
#include <vector>

#include "app/backup_runs.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace qr2fr {

class RestoreDialog : public QDialog {
  Q_OBJECT

 public:
  // root: where the runs were looked for, named when there are none.
  RestoreDialog(std::vector<BackupRunInfo> runs, const std::filesystem::path& root,
                QWidget* parent = nullptr);

  // The run chosen, or nothing.
  std::optional<BackupRunInfo> Chosen() const;

  QTableWidget& Runs() const { return *table_; }
  QPushButton& RestoreButton() const { return *restore_; }

 private:
  std::vector<BackupRunInfo> runs_;
  QTableWidget* table_ = nullptr;
  QPushButton* restore_ = nullptr;
};

// Shows the dialog; the chosen run's folder, or nothing when cancelled.
std::optional<std::filesystem::path> ChooseBackupRun(const std::vector<BackupRunInfo>& runs,
                                                     const std::filesystem::path& root,
                                                     QWidget* parent);

}  // namespace qr2fr
