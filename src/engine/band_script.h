// The report script's band event procedures. Each block goes above every line
// already there, so the last band converted ends up at the top.
#pragma once

#include <string>
#include <vector>

namespace qr2fr {

// Adds the procedure that starts a new page after the band; returns the name
// to assign to the band's OnAfterPrint.
std::string AddAfterPrintScript(std::vector<std::string>& scriptLines, const std::string& bandName);

// Adds the procedure run before the band prints, applying condition when it is
// not empty; returns the name to assign to the band's OnBeforePrint.
std::string AddBeforePrintScript(std::vector<std::string>& scriptLines, const std::string& bandName,
                                 const std::string& condition);

}  // namespace qr2fr
