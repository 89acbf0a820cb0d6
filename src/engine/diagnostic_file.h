// The report copy written whenever a field-name conversion table is applied:
// "c:\test.fr3" on Windows; elsewhere "test.fr3" in the user's cache folder.
#pragma once

#include <filesystem>
#include <string_view>

namespace qr2fr {

std::filesystem::path DiagnosticReportPath();
// Creates or replaces the file without following a link planted in its
// place. Throws std::runtime_error when it cannot be written.
void WriteDiagnosticReport(std::string_view xml);

}  // namespace qr2fr
