/*
 * Gathers the band event procedures of one pass as blocks of lines, recording where each block
 * starts; the Add methods append a block and return the procedure's name, and InsertAtTop puts the
 * blocks above the script, newest first, and empties the collection for the next pass.
 */
#include "engine/band_script.h"

#include <iterator>

namespace qr2fr {

std::string BandScripts::AddAfterPrintScript(const std::string& bandName) {
  std::string procedure = bandName + "OnAfterPrint";
  blockStarts_.push_back(lines_.size());
  lines_.push_back("  procedure " + procedure + "(Sender: TfrxComponent);");
  lines_.emplace_back("  begin");
  lines_.emplace_back("    engine.NewPage;");
  lines_.emplace_back("  end;");
  return procedure;
}

std::string BandScripts::AddBeforePrintScript(const std::string& bandName,
                                              const std::string& condition) {
  std::string procedure = bandName + "OnBeforePrint";
  blockStarts_.push_back(lines_.size());
  lines_.push_back("  procedure " + procedure + "(Sender: TfrxComponent);");
  lines_.emplace_back("  begin");
  lines_.emplace_back("    CallQRBeforeBandPrint(Sender, TfrxBand(sender).visible);");
  if (!condition.empty()) lines_.push_back("    " + bandName + ".visible := " + condition + ";");
  lines_.emplace_back("  end;");
  lines_.emplace_back("");
  return procedure;
}

void BandScripts::InsertAtTop(std::vector<std::string>& scriptLines) {
  std::vector<std::string> script;
  script.reserve(lines_.size() + scriptLines.size());
  std::size_t end = lines_.size();
  for (auto start = blockStarts_.rbegin(); start != blockStarts_.rend(); ++start) {
    script.insert(script.end(), std::make_move_iterator(lines_.begin() + *start),
                  std::make_move_iterator(lines_.begin() + end));
    end = *start;
  }
  script.insert(script.end(), std::make_move_iterator(scriptLines.begin()),
                std::make_move_iterator(scriptLines.end()));
  scriptLines = std::move(script);
  lines_.clear();
  blockStarts_.clear();
}

}  // namespace qr2fr
