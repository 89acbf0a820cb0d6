/*
 * Tests BandScripts, which collects before-print and after-print procedures for bands and returns
 * each handler's name. The name is the band name followed by OnBeforePrint or OnAfterPrint.
 * InsertAtTop then puts all the procedures ahead of the existing script lines.
 */
#include "engine/band_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qr2fr {
namespace {

using Lines = std::vector<std::string>;

const Lines kDefaultProgram{"begin", "", "end."};

// Bands come out in reverse of the order they were first added. Within one band the before-print
// procedure precedes the after-print one, though the after-print was added first. Only
// before-print procedures end with a blank line.
TEST(BandScript, WholeReportReadsLastBandFirst) {
  Lines script = kDefaultProgram;
  BandScripts scripts;
  EXPECT_EQ(scripts.AddBeforePrintScript("PageHeader1", ""), "PageHeader1OnBeforePrint");
  EXPECT_EQ(scripts.AddAfterPrintScript("MasterData1"), "MasterData1OnAfterPrint");
  EXPECT_EQ(scripts.AddBeforePrintScript("MasterData1", "VarToStr(<QRY.\"A\">) = 'x'"),
            "MasterData1OnBeforePrint");
  scripts.InsertAtTop(script);
  const Lines expected{
      "  procedure MasterData1OnBeforePrint(Sender: TfrxComponent);",
      "  begin",
      "    CallQRBeforeBandPrint(Sender, TfrxBand(sender).visible);",
      "    MasterData1.visible := VarToStr(<QRY.\"A\">) = 'x';",
      "  end;",
      "",
      "  procedure MasterData1OnAfterPrint(Sender: TfrxComponent);",
      "  begin",
      "    engine.NewPage;",
      "  end;",
      "  procedure PageHeader1OnBeforePrint(Sender: TfrxComponent);",
      "  begin",
      "    CallQRBeforeBandPrint(Sender, TfrxBand(sender).visible);",
      "  end;",
      "",
      "begin",
      "",
      "end.",
  };
  EXPECT_EQ(script, expected);
}

// The five lines are the header, begin, the CallQRBeforeBandPrint line, end and a blank line.
TEST(BandScript, BandWithoutConditionAddsFiveLinesTheLastEmpty) {
  Lines script = kDefaultProgram;
  BandScripts scripts;
  scripts.AddBeforePrintScript("Footer1", "");
  scripts.InsertAtTop(script);
  const Lines expected{"  procedure Footer1OnBeforePrint(Sender: TfrxComponent);",
                       "  begin",
                       "    CallQRBeforeBandPrint(Sender, TfrxBand(sender).visible);",
                       "  end;",
                       "",
                       "begin",
                       "",
                       "end."};
  EXPECT_EQ(script, expected);
}

TEST(BandScript, AppendedUnderscoreIsKeptEverywhere) {
  Lines script;
  BandScripts scripts;
  EXPECT_EQ(scripts.AddAfterPrintScript("SqlExp_"), "SqlExp_OnAfterPrint");
  EXPECT_EQ(scripts.AddBeforePrintScript("SqlExp_", "1 = 1"), "SqlExp_OnBeforePrint");
  scripts.InsertAtTop(script);
  EXPECT_EQ(script[0], "  procedure SqlExp_OnBeforePrint(Sender: TfrxComponent);");
  EXPECT_EQ(script[3], "    SqlExp_.visible := 1 = 1;");
  EXPECT_EQ(script[6], "  procedure SqlExp_OnAfterPrint(Sender: TfrxComponent);");
}

}  // namespace
}  // namespace qr2fr
