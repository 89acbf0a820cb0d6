// The file dialog behind the runtime's save dialog.
#pragma once

#include <QString>

#include <optional>
#include <string>

namespace qr2fr {

class TSaveDialog;

// "Report (*.fr4)|*.FR4" as Qt writes name filters: "Report (*.FR4)".
QString QtNameFilters(const std::string& filter);
// Shows Qt's file dialog as the save dialog describes; the file's name as
// typed (with the dialog's default extension, when it has one).
std::optional<std::string> PromptForSaveFile(const TSaveDialog& dialog);

}  // namespace qr2fr
