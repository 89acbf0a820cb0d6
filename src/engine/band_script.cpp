#include "engine/band_script.h"

namespace qr2fr {

namespace {

void InsertAtTop(std::vector<std::string>& scriptLines, std::vector<std::string> block) {
  scriptLines.insert(scriptLines.begin(), std::make_move_iterator(block.begin()),
                     std::make_move_iterator(block.end()));
}

}  // namespace

std::string AddAfterPrintScript(std::vector<std::string>& scriptLines,
                                const std::string& bandName) {
  std::string procedure = bandName + "OnAfterPrint";
  InsertAtTop(scriptLines, {"  procedure " + procedure + "(Sender: TfrxComponent);", "  begin",
                            "    engine.NewPage;", "  end;"});
  return procedure;
}

std::string AddBeforePrintScript(std::vector<std::string>& scriptLines, const std::string& bandName,
                                 const std::string& condition) {
  std::string procedure = bandName + "OnBeforePrint";
  std::vector<std::string> block{"  procedure " + procedure + "(Sender: TfrxComponent);", "  begin",
                                 "    CallQRBeforeBandPrint(Sender, TfrxBand(sender).visible);"};
  if (!condition.empty()) block.push_back("    " + bandName + ".visible := " + condition + ";");
  block.push_back("  end;");
  block.push_back("");
  InsertAtTop(scriptLines, std::move(block));
  return procedure;
}

}  // namespace qr2fr
