// The list of earlier runs that "Restore a run..." offers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "gui/restore_dialog.h"
#include "gui/widget_environment.h"
#include "qt_printers.h"

namespace qr2fr {
namespace {

// Registered during static initialisation, so the one QApplication exists before any test builds a
// widget; the unused constant is there only so that the call runs.
[[maybe_unused]] testing::Environment* const kWidgets =
    testing::AddGlobalTestEnvironment(new WidgetEnvironment);  // gtest owns it

std::vector<BackupRunInfo> TwoRuns() {
  return {{"/b/2026-12-13_14-05-09", "2026-12-13 14:05:09", 12, "sqlite:/r.sqlite", ""},
          {"/b/2026-12-12_09-00-00", "2026-12-12 09:00:00", 1, "db1\\QV", "QV55"}};
}

// Reads the text of every column in one row; each cell must hold an item, because a missing one is
// dereferenced.
QStringList Row(const QTableWidget& table, int row) {
  QStringList cells;
  for (int column = 0; column < table.columnCount(); ++column)
    cells << table.item(row, column)->text();
  return cells;
}

TEST(RestoreDialog, ListsTheRunsWithDateReportsDatabaseAndFolder) {
  RestoreDialog dialog(TwoRuns(), "/b");
  QTableWidget& table = dialog.Runs();
  ASSERT_EQ(table.rowCount(), 2);
  EXPECT_EQ(Row(table, 0), QStringList({"2026-12-13 14:05:09", "12", "sqlite:/r.sqlite",
                                        "/b/2026-12-13_14-05-09"}));
  // The second run's fifth field, "QV55", is joined to its database after " / ", while the first
  // run's empty fifth field leaves "sqlite:/r.sqlite" as it is.
  EXPECT_EQ(Row(table, 1),
            QStringList({"2026-12-12 09:00:00", "1", "db1\\QV / QV55", "/b/2026-12-12_09-00-00"}));
  EXPECT_FALSE(dialog.RestoreButton().isEnabled()) << "nothing chosen yet";
  EXPECT_FALSE(dialog.Chosen());
  // Selecting a row is what enables Restore and makes Chosen non-empty.
  table.selectRow(1);
  EXPECT_TRUE(dialog.RestoreButton().isEnabled());
  ASSERT_TRUE(dialog.Chosen());
  EXPECT_EQ(dialog.Chosen()->folder, "/b/2026-12-12_09-00-00");
}

TEST(RestoreDialog, WithoutRunsItSaysWhereItLooked) {
  RestoreDialog dialog({}, "/home/u/.local/share/qr2fr/backups");
  EXPECT_EQ(dialog.Runs().rowCount(), 0);
  EXPECT_FALSE(dialog.RestoreButton().isEnabled());
  bool named = false;
  // Checks every label because the dialog gives no direct access to its message label.
  for (const QLabel* label : dialog.findChildren<QLabel*>())
    named |=
        label->text() == "No earlier run kept originals in /home/u/.local/share/qr2fr/backups.";
  EXPECT_TRUE(named);
}

TEST(RestoreDialog, ChoosingGivesTheFolderAndCancellingNothing) {
  for (const bool accept : {true, false}) {
    // ChooseBackupRun blocks in the modal dialog, so this zero-delay timer runs only once that
    // dialog's event loop has started. A failed ASSERT_NE returns from the lambda alone.
    QTimer::singleShot(0, [accept] {
      auto* dialog = qobject_cast<RestoreDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->Runs().selectRow(0);
      if (accept)
        dialog->RestoreButton().click();
      else
        dialog->reject();
    });
    const auto chosen = ChooseBackupRun(TwoRuns(), "/b", nullptr);
    if (accept) {
      ASSERT_TRUE(chosen);
      // Row 0 is the first entry of TwoRuns.
      EXPECT_EQ(*chosen, "/b/2026-12-13_14-05-09");
    } else {
      EXPECT_FALSE(chosen);
    }
  }
}

}  // namespace
}  // namespace qr2fr
