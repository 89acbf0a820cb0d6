/*
 * Shows Qt's own save-file dialog, set up from a runtime save-dialog description. The
 * description's filter string is first turned into Qt's name-filter syntax.
 */
#include "gui/save_prompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

#include "runtime/report_designer.h"

namespace qr2fr {

// The filter comes in description|masks pairs; an unpaired last part is ignored. "Text
// (*.txt)|*.txt;*.log" gives "Text (*.txt *.log)": the description's own brackets are dropped,
// semicolons become spaces, and pairs are joined with ";;".
QString QtNameFilters(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split('|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    // The masks stand in the description already; Qt reads the last brackets.
    const qsizetype open = description.lastIndexOf('(');
    // open > 0 keeps a description that is nothing but brackets as it is.
    if (open > 0 && description.endsWith(')')) description = description.left(open).trimmed();
    filters << description + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
  }
  return filters.join(";;");
}

std::optional<std::string> PromptForSaveFile(const TSaveDialog& settings) {
  QFileDialog dialog(QApplication::activeWindow(), QObject::tr("Save As"),
                     QString::fromStdString(settings.InitialDir));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Qt's own dialog behaves the same on every desktop, and without one.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  // The overwrite question is asked only when the description asks for it.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !settings.OverwritePrompt);
  if (!settings.Filter.empty()) dialog.setNameFilter(QtNameFilters(settings.Filter));
  dialog.setDefaultSuffix(QString::fromStdString(settings.DefaultExt));
  if (!settings.FileName.empty()) dialog.selectFile(QString::fromStdString(settings.FileName));
  // Gives nothing on cancel or when no file was chosen.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst().toStdString();
}

}  // namespace qr2fr
