// The report script's band event procedures. Each block goes above every line
// already there, so the last band converted ends up at the top.
#pragma once

#include <string>
#include <vector>

namespace qr2fr {

// The blocks of one conversion pass, gathered in the order the bands are
// converted and put above the script once, at the end of the pass.
class BandScripts {
 public:
  // Adds the procedure that starts a new page after the band; returns the
  // name to assign to the band's OnAfterPrint.
  std::string AddAfterPrintScript(const std::string& bandName);
  // Adds the procedure run before the band prints, applying condition when
  // it is not empty; returns the name to assign to the band's OnBeforePrint.
  std::string AddBeforePrintScript(const std::string& bandName, const std::string& condition);
  // Puts every block above scriptLines, the newest first, and forgets them.
  void InsertAtTop(std::vector<std::string>& scriptLines);

 private:
  std::vector<std::string> lines_;
  std::vector<std::size_t> blockStarts_;  // index in lines_ of each block's first line
};

}  // namespace qr2fr
