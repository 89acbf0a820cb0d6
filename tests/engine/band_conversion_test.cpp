/*
 * Tests how the converter turns qr bands into Tfrx bands. It covers the band class chosen, the
 * stacked position, dataset binding, frames, child links, skipped bands and the generated script.
 * Most tests set up bands through the ConverterTest fixture, run BuildReport and look up the
 * result by name. Others call ConvertBand directly with a PassState from StartPass, setting
 * BandIndex for each call. They then read the running NextBandTop and DataBandCount that a pass
 * carries from band to band.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/converter_fixture.h"

namespace qr2fr::testing {
namespace {

using qr::TQRBandType;

class BandConversionTest : public ConverterTest {};

TEST_F(BandConversionTest, ReservedNameGetsUnderscoreEverywhere) {
  auto& band = AddBand<qr::TQRDesignBand>("SqlExp", 0, 30, TQRBandType::rbTitle);
  band.Expression = "QRY.A = 'x'";
  band.AlignToBottom = true;
  converter.BuildReport();

  auto* converted = Find<TfrxReportTitle>("SqlExp_");
  ASSERT_NE(converted, nullptr);
  EXPECT_EQ(converted->OnBeforePrint, "SqlExp_OnBeforePrint");
  EXPECT_EQ(converted->OnAfterPrint, "SqlExp_OnAfterPrint");
  const std::vector<std::string>& script = converter.Report().ScriptText;
  EXPECT_EQ(script.at(0), "  procedure SqlExp_OnBeforePrint(Sender: TfrxComponent);");
  EXPECT_EQ(script.at(3), "    SqlExp_.visible := VarToStr(<QRY.\"A\">) = 'x';");
  EXPECT_EQ(script.at(6), "  procedure SqlExp_OnAfterPrint(Sender: TfrxComponent);");
}

// The input tops 0, 100 and 200 are ignored, and bands are stacked in order instead. The
// zero-height band keeps Height 0 but still takes one pixel of the stack, so the tops are 0, 40
// and 41. NextBandTop ends at 40 + 1 + 25 = 66.
TEST_F(BandConversionTest, BandsStackAndEmptyBandTakesOnePixel) {
  PassState pass = StartPass();
  const int heights[] = {40, 0, 25};
  std::vector<qr::TQRBand*> bands;
  for (int i = 0; i < 3; ++i)
    bands.push_back(
        &AddBand("Band" + std::to_string(i), i * 100, heights[i], TQRBandType::rbTitle));
  for (int i = 0; i < 3; ++i) {
    pass.BandIndex = i;
    ConvertBand(converter, *bands[i], pass);
  }
  const std::vector<TfrxBand*> converted = Bands();
  ASSERT_EQ(converted.size(), 3u);
  EXPECT_EQ(converted[0]->Top, 0);
  EXPECT_EQ(converted[1]->Top, 40);
  EXPECT_EQ(converted[2]->Top, 41);
  EXPECT_EQ(converted[1]->Height, 0);
  EXPECT_EQ(converted[2]->Height, 25);
  EXPECT_EQ(pass.NextBandTop, 66);
}

// One band of the input: its class, type and (for groups) expression.
struct BandSpec {
  // kind chooses the qr class created. type applies only to kPlain and kChild specs built as plain
  // bands, and groupExpression only to kGroup.
  enum Kind { kPlain, kGroup, kChild } kind = kPlain;
  TQRBandType type = TQRBandType::rbDetail;
  std::string groupExpression;
};

struct ClassSequenceCase {
  std::string description;
  std::vector<BandSpec> bands;
  std::vector<std::string> classes;
};

class BandClassSequenceTest : public ConverterTest,
                              public ::testing::WithParamInterface<ClassSequenceCase> {};

// Each band is 20 high and placed 20 below the previous one, so list order is also vertical order.
// Bands are named B0, B1 and so on.
TEST_P(BandClassSequenceTest, ClassesFollowTypeAndCounters) {
  const ClassSequenceCase& c = GetParam();
  int top = 0;
  for (std::size_t i = 0; i < c.bands.size(); ++i) {
    const BandSpec& spec = c.bands[i];
    const std::string name = "B" + std::to_string(i);
    if (spec.kind == BandSpec::kGroup) {
      AddBand<qr::TQRGroup>(name, top, 20).Expression = spec.groupExpression;
    } else if (spec.kind == BandSpec::kChild) {
      AddBand<qr::TQRChildBand>(name, top, 20);
    } else {
      AddBand(name, top, 20, spec.type);
    }
    top += 20;
  }
  converter.BuildReport();
  std::vector<std::string> classes;
  for (TfrxBand* band : Bands()) classes.emplace_back(band->ClassName());
  EXPECT_EQ(classes, c.classes) << c.description;
}

const BandSpec kDetail{BandSpec::kPlain, TQRBandType::rbDetail, ""};
const BandSpec kSubDetail{BandSpec::kPlain, TQRBandType::rbSubDetail, ""};
const BandSpec kGroupFooter{BandSpec::kPlain, TQRBandType::rbGroupFooter, ""};
const BandSpec kGroup{BandSpec::kGroup, TQRBandType::rbGroupHeader, "QRY.KIND"};
const BandSpec kEmptyGroup{BandSpec::kGroup, TQRBandType::rbGroupHeader, ""};

// The first data band becomes master, a second sub-detail becomes detail and a third becomes
// subdetail. A detail after a sub-detail starts again as master. A group becomes a group header
// only with a non-empty expression, otherwise a plain header with a plain footer. A footer after
// an earlier group with an expression stays a group footer even behind an empty group. A stored
// group-header type on a plain band is treated as a plain header.
INSTANTIATE_TEST_SUITE_P(
    Sequences, BandClassSequenceTest,
    ::testing::Values(
        ClassSequenceCase{"detail then two sub-details",
                          {kDetail, kSubDetail, kSubDetail},
                          {"TfrxMasterData", "TfrxDetailData", "TfrxSubdetailData"}},
        ClassSequenceCase{
            "sub-details alone", {kSubDetail, kSubDetail}, {"TfrxMasterData", "TfrxDetailData"}},
        ClassSequenceCase{
            "detail after sub-detail", {kSubDetail, kDetail}, {"TfrxMasterData", "TfrxMasterData"}},
        ClassSequenceCase{
            "group without expression", {kEmptyGroup, kGroupFooter}, {"TfrxHeader", "TfrxFooter"}},
        ClassSequenceCase{"group", {kGroup, kGroupFooter}, {"TfrxGroupHeader", "TfrxGroupFooter"}},
        ClassSequenceCase{"footer after an earlier, closed group",
                          {kGroup, kGroupFooter, kEmptyGroup, kGroupFooter},
                          {"TfrxGroupHeader", "TfrxGroupFooter", "TfrxHeader", "TfrxGroupFooter"}},
        ClassSequenceCase{"stored group-header type on a plain band",
                          {{BandSpec::kPlain, TQRBandType::rbGroupHeader, ""}, kGroupFooter},
                          {"TfrxHeader", "TfrxFooter"}},
        ClassSequenceCase{"simple types",
                          {{BandSpec::kPlain, TQRBandType::rbTitle, ""},
                           {BandSpec::kPlain, TQRBandType::rbPageHeader, ""},
                           {BandSpec::kPlain, TQRBandType::rbColumnHeader, ""},
                           {BandSpec::kPlain, TQRBandType::rbOverlay, ""},
                           {BandSpec::kChild, TQRBandType::rbChild, ""},
                           {BandSpec::kPlain, TQRBandType::rbSummary, ""},
                           {BandSpec::kPlain, TQRBandType::rbPageFooter, ""}},
                          {"TfrxReportTitle", "TfrxPageHeader", "TfrxHeader", "TfrxDataBand",
                           "TfrxChild", "TfrxReportSummary", "TfrxPageFooter"}}));

// Converting the group records the field in the used fields for QRY and wraps it in VarToStr
// inside Condition.
TEST_F(BandConversionTest, GroupConditionWrapsFieldsAndRecordsThem) {
  auto& group = AddBand<qr::TQRGroup>("Group1", 0, 20);
  group.Expression = "QRY.KIND";
  group.ReprintOnNewPage = true;
  converter.BuildReport();

  auto* header = Find<TfrxGroupHeader>("Group1");
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->Condition, "VarToStr(<QRY.\"KIND\">)");
  EXPECT_TRUE(header->ReprintOnNewPage);
  EXPECT_EQ(UsedFields("QRY"), std::set<std::string>{"KIND"});
}

TEST_F(BandConversionTest, ColumnHeaderReprintsOnNewPage) {
  AddBand("Columns", 0, 20, TQRBandType::rbColumnHeader);
  converter.BuildReport();
  auto* header = Find<TfrxHeader>("Columns");
  ASSERT_NE(header, nullptr);
  EXPECT_TRUE(header->ReprintOnNewPage);
}

// Converted by direct call, the overlay is bound to the same ReportDatasetList entry as the
// report's dataset and prints even with an empty detail.
TEST_F(BandConversionTest, OverlayIsDataBandOnReportDataset) {
  qr::TDataSet& qry = AddDataset("QRY");
  converter.QRReport().DataSet = &qry;
  AddBand("Overlay", 0, 20, TQRBandType::rbOverlay);
  PassState pass = StartPass();
  ConvertBand(converter,
              *dynamic_cast<qr::TQRCustomBand*>(converter.HolderForm().FindComponent("Overlay")),
              pass);

  auto* band = Find<TfrxDataBand>("Overlay");
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->ClassName(), "TfrxDataBand");
  EXPECT_TRUE(band->PrintIfDetailEmpty);
  ASSERT_TRUE(band->DataSet);
  EXPECT_EQ(band->DataSet.get(), ReportDatasetList().FirstFor(qry));
  EXPECT_EQ(band->GetDataSetName(), "QRY");
  ASSERT_NE(converter.Report().FindDataSet("QRY"), nullptr);
  // An overlay does not count as a data band.
  EXPECT_EQ(pass.DataBandCount, 0);
}

// The first sub-detail has no dataset of its own and takes the report's, while the second keeps
// LINES.
TEST_F(BandConversionTest, SubDetailPrefersItsOwnDatasetThenTheReports) {
  qr::TDataSet& qry = AddDataset("QRY");
  qr::TDataSet& lines = AddDataset("LINES");
  converter.QRReport().DataSet = &qry;
  AddBand<qr::TQRSubDetail>("Master", 0, 20);
  AddBand<qr::TQRSubDetail>("Detail", 20, 20).DataSet = &lines;
  converter.BuildReport();

  auto* master = Find<TfrxDataBand>("Master");
  auto* detail = Find<TfrxDataBand>("Detail");
  ASSERT_NE(master, nullptr);
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(master->DataSet.get(), ReportDatasetList().FirstFor(qry));
  EXPECT_EQ(detail->DataSet.get(), ReportDatasetList().FirstFor(lines));
  EXPECT_EQ(detail->GetDataSetName(), "LINES");
}

// When OnAddDataset is set, the report's dataset is handed to it once. The band is left without a
// DataSet and ReportDatasetList stays empty.
TEST_F(BandConversionTest, DatasetHandedToTheEventLeavesBandUnbound) {
  qr::TDataSet& qry = AddDataset("QRY");
  converter.QRReport().DataSet = &qry;
  std::vector<std::string> handed;
  converter.OnAddDataset = [&](qr::TDataSet& dataset) { handed.push_back(dataset.Name()); };
  AddBand("Detail", 0, 20);
  converter.BuildReport();
  EXPECT_EQ(handed, std::vector<std::string>{"QRY"});
  auto* band = Find<TfrxMasterData>("Detail");
  ASSERT_NE(band, nullptr);
  EXPECT_FALSE(band->DataSet);
  EXPECT_EQ(ReportDatasetList().Count(), 0u);
}

// The band is added once and BuildReport runs again for each setting, with messages cleared before
// each pass. The missing dataset is reported only when ShowErrors is true, and the band is built
// either way.
TEST_F(BandConversionTest, DataBandWithoutDatasetIsReportedOnlyWhenAsked) {
  for (const bool showErrors : {false, true}) {
    messages.messages.clear();
    converter.ShowErrors = showErrors;
    if (!converter.HolderForm().FindComponent("Detail")) AddBand("Detail", 0, 20);
    converter.BuildReport();
    auto* band = Find<TfrxMasterData>("Detail");
    ASSERT_NE(band, nullptr);
    EXPECT_TRUE(band->PrintIfDetailEmpty);
    EXPECT_FALSE(band->DataSet);
    if (showErrors) {
      EXPECT_EQ(messages.messages,
                std::vector<std::string>{"Conversion error. Dataset property should NOT be empty. "
                                         "Band:Detail"});
    } else {
      EXPECT_TRUE(messages.messages.empty());
    }
  }
}

// typ holds the expected frame side bits, and frameStyle is checked only when typ is non-zero.
struct FrameCase {
  std::string description;
  bool top, bottom, left, right;
  std::int64_t color;
  qr::TPenStyle style;
  bool memoExpected;
  int typ;
  TfrxFrameStyle frameStyle;
};

class BandFrameTest : public ConverterTest, public ::testing::WithParamInterface<FrameCase> {};

// The cases show that a background memo appears when the band colour is not white, or when some
// side is drawn with a pen other than psClear. With a clear pen or no sides, the memo still fills
// the band in its colour but has frame type 0 and the default frame width.
TEST_P(BandFrameTest, FrameAndBackgroundMemo) {
  const FrameCase& c = GetParam();
  auto& band = AddBand("Band1", 0, 30, TQRBandType::rbTitle);
  band.Frame.DrawTop = c.top;
  band.Frame.DrawBottom = c.bottom;
  band.Frame.DrawLeft = c.left;
  band.Frame.DrawRight = c.right;
  band.Frame.Style = c.style;
  band.Frame.Width = 3;
  band.Frame.Color = 0x00FF00;
  band.Color = c.color;
  AddObject<qr::TQRLabel>(band, "Label1");
  converter.BuildReport();

  auto* converted = Find<TfrxBand>("Band1");
  ASSERT_NE(converted, nullptr);
  const auto memos = ViewsOf<TfrxMemoView>(*converted);
  if (!c.memoExpected) {
    ASSERT_EQ(memos.size(), 1u) << c.description;
    EXPECT_EQ(memos[0]->Name(), "Label1");
    return;
  }
  ASSERT_EQ(memos.size(), 2u) << c.description;
  // Memo1 is created before Label1, so it comes first in the view list.
  const TfrxMemoView& memo = *memos[0];  // beneath the band's objects
  EXPECT_EQ(memo.Name(), "Memo1");
  EXPECT_EQ(memo.Align, TfrxAlign::baClient);
  EXPECT_EQ(memo.Color, static_cast<TColor>(c.color));
  EXPECT_TRUE(memo.Memo.empty());
  EXPECT_EQ(memo.Frame.Typ, c.typ) << c.description;
  if (c.typ != 0) {
    EXPECT_EQ(memo.Frame.Style, c.frameStyle);
    EXPECT_EQ(memo.Frame.Width, 3.0);
    EXPECT_EQ(memo.Frame.Color, 0x00FF00);
  } else {
    EXPECT_EQ(memo.Frame.Width, TfrxFrame().Width);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, BandFrameTest,
    ::testing::Values(
        FrameCase{"bottom only", false, true, false, false, qr::clWhite, qr::TPenStyle::psSolid,
                  true, TfrxFrame::ftBottom, TfrxFrameStyle::fsSolid},
        FrameCase{"white without sides", false, false, false, false, qr::clWhite,
                  qr::TPenStyle::psSolid, false, 0, TfrxFrameStyle::fsSolid},
        FrameCase{"silver without sides", false, false, false, false, 0xC0C0C0,
                  qr::TPenStyle::psSolid, true, 0, TfrxFrameStyle::fsSolid},
        FrameCase{"clear pen", true, false, true, false, qr::clWhite, qr::TPenStyle::psClear, false,
                  0, TfrxFrameStyle::fsSolid},
        FrameCase{"clear pen on silver", true, false, true, false, 0xC0C0C0, qr::TPenStyle::psClear,
                  true, 0, TfrxFrameStyle::fsSolid},
        FrameCase{"all sides dashed on yellow", true, true, true, true, 0x00FFFF,
                  qr::TPenStyle::psDash, true,
                  TfrxFrame::ftTop | TfrxFrame::ftBottom | TfrxFrame::ftLeft | TfrxFrame::ftRight,
                  TfrxFrameStyle::fsDash}));

// Each pen style maps as in the table, including psClear to fsDouble and psInsideFrame to fsSolid.
TEST(PenStyleToFrameStyle, EveryPenStyle) {
  const std::pair<qr::TPenStyle, TfrxFrameStyle> table[] = {
      {qr::TPenStyle::psSolid, TfrxFrameStyle::fsSolid},
      {qr::TPenStyle::psDash, TfrxFrameStyle::fsDash},
      {qr::TPenStyle::psDot, TfrxFrameStyle::fsDot},
      {qr::TPenStyle::psDashDot, TfrxFrameStyle::fsDashDot},
      {qr::TPenStyle::psDashDotDot, TfrxFrameStyle::fsDashDotDot},
      {qr::TPenStyle::psClear, TfrxFrameStyle::fsDouble},
      {qr::TPenStyle::psInsideFrame, TfrxFrameStyle::fsSolid},
  };
  for (const auto& [pen, frame] : table) EXPECT_EQ(PenStyleToFrameStyle(pen), frame);
}

// The bands and objects are added only on the first pass, since the holder form keeps them between
// passes. Without skipping, the report-level label lands on "Empty", the first band, and "Full"
// sits at top 20. With skipping, "Empty" is dropped, "Full" moves to top 0 and the report-level
// label is not converted at all.
TEST_F(BandConversionTest, ReportLevelObjectsGoOnTheFirstConvertedBandOnly) {
  for (const bool skipEmpty : {false, true}) {
    SCOPED_TRACE(skipEmpty);
    converter.SkipEmptyBands = skipEmpty;
    if (!converter.HolderForm().FindComponent("Empty")) {
      AddBand("Empty", 0, 20, TQRBandType::rbTitle);
      AddObject<qr::TQRLabel>(AddBand("Full", 40, 20, TQRBandType::rbPageHeader), "OnBand");
      AddObject<qr::TQRLabel>(converter.QRReport(), "OnReport");
    }
    converter.BuildReport();
    auto* full = Find<TfrxBand>("Full");
    ASSERT_NE(full, nullptr);
    if (skipEmpty) {
      EXPECT_EQ(Find<TfrxBand>("Empty"), nullptr);
      EXPECT_EQ(Bands().size(), 1u);
      EXPECT_EQ(Find<TfrxMemoView>("OnReport"), nullptr);
      EXPECT_EQ(full->Top, 0);
    } else {
      auto* onReport = Find<TfrxMemoView>("OnReport");
      ASSERT_NE(onReport, nullptr);
      EXPECT_EQ(onReport->Parent(), Find<TfrxBand>("Empty"));
      EXPECT_EQ(full->Top, 20);
    }
    EXPECT_NE(Find<TfrxMemoView>("OnBand"), nullptr);
  }
}

// Although the band is dropped, its condition is still read, so FLAG is recorded as a used field
// of QRY.
TEST_F(BandConversionTest, SkippedBandStillRecordsItsConditionFields) {
  converter.SkipEmptyBands = true;
  AddBand<qr::TQRDesignBand>("Empty", 0, 20, TQRBandType::rbTitle).Expression = "QRY.FLAG = 1";
  converter.BuildReport();
  EXPECT_TRUE(Bands().empty());
  EXPECT_EQ(UsedFields("QRY"), std::set<std::string>{"FLAG"});
}

// NotOnFirstPage exists only on the designer band, so the plain header keeps PrintOnFirstPage
// true.
TEST_F(BandConversionTest, PageHeaderFirstPageOnlyFromDesignerBand) {
  AddBand<qr::TQRDesignBand>("DesignHeader", 0, 20, TQRBandType::rbPageHeader).NotOnFirstPage =
      true;
  AddBand("PlainHeader", 20, 20, TQRBandType::rbPageHeader);
  converter.BuildReport();
  ASSERT_NE(Find<TfrxPageHeader>("DesignHeader"), nullptr);
  ASSERT_NE(Find<TfrxPageHeader>("PlainHeader"), nullptr);
  EXPECT_FALSE(Find<TfrxPageHeader>("DesignHeader")->PrintOnFirstPage);
  EXPECT_TRUE(Find<TfrxPageHeader>("PlainHeader")->PrintOnFirstPage);
}

// NextBandTop is preset to 7, so the parent lands at 7. The child then stacks right under it at 7
// + 30 = 37 and is set as the parent's Child.
TEST_F(BandConversionTest, ChildBandHangsBelowItsParent) {
  auto& parent = AddBand("Detail", 10, 30, TQRBandType::rbTitle);
  AddBand<qr::TQRChildBand>("Child1", 40, 15).ParentBand = &parent;
  PassState pass = StartPass();
  pass.NextBandTop = 7;
  ConvertBand(converter, parent, pass);
  pass.BandIndex = 1;
  ConvertBand(converter,
              *dynamic_cast<qr::TQRCustomBand*>(converter.HolderForm().FindComponent("Child1")),
              pass);

  auto* title = Find<TfrxReportTitle>("Detail");
  auto* child = Find<TfrxChild>("Child1");
  ASSERT_NE(title, nullptr);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(title->Child.get(), child);
  EXPECT_EQ(child->Top, 7 + 30);
  EXPECT_EQ(child->Height, 15);
  // A child band still advances the stack.
  EXPECT_EQ(pass.NextBandTop, 7 + 30 + 15);
}

// The child lies above its parent, at top 0 against 40. It is converted first, when no converted
// parent exists to link to, so the title keeps no Child.
TEST_F(BandConversionTest, ChildBandBeforeItsParentStaysUnlinked) {
  auto& parent = AddBand("Detail", 40, 30, TQRBandType::rbTitle);
  AddBand<qr::TQRChildBand>("Child1", 0, 15).ParentBand = &parent;
  converter.BuildReport();
  auto* title = Find<TfrxReportTitle>("Detail");
  ASSERT_NE(title, nullptr);
  EXPECT_FALSE(title->Child);
  ASSERT_NE(Find<TfrxChild>("Child1"), nullptr);
  EXPECT_EQ(Find<TfrxChild>("Child1")->Top, 0);
}

// An empty name is replaced by a generated one, MasterData1, which the before-print handler name
// also uses. ForceNewPage sets StartNewPage but adds no after-print handler. Width follows the
// page's printable width.
TEST_F(BandConversionTest, BandPropertiesAndGeneratedName) {
  auto& band = AddBand("", 0, 33, TQRBandType::rbDetail);
  band.ForceNewPage = true;
  band.ParentFont = false;
  converter.BuildReport();
  const auto bands = Bands();
  ASSERT_EQ(bands.size(), 1u);
  TfrxBand& converted = *bands[0];
  EXPECT_EQ(converted.Name(), "MasterData1");
  EXPECT_EQ(converted.Height, 33);
  EXPECT_TRUE(converted.StartNewPage);
  EXPECT_FALSE(converted.ParentFont);
  EXPECT_TRUE(converted.PrintChildIfInvisible);
  EXPECT_EQ(converted.OnBeforePrint, "MasterData1OnBeforePrint");
  EXPECT_TRUE(converted.OnAfterPrint.empty());
  EXPECT_EQ(converted.Width, Page().PrintableWidth());
}

// Objects keep the order in which they were added to the band, not their names' order.
TEST_F(BandConversionTest, ObjectsConvertInControlOrder) {
  auto& band = AddBand("Title", 0, 30, TQRBandType::rbTitle);
  AddObject<qr::TQRLabel>(band, "Second");
  AddObject<qr::TQRLabel>(band, "First");
  converter.BuildReport();
  const auto views = ViewsOf<TfrxMemoView>(*Find<TfrxBand>("Title"));
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[0]->Name(), "Second");
  EXPECT_EQ(views[1]->Name(), "First");
}

// The expected script lists MasterData1's procedures before PageHeader1's, the reverse of the
// order the bands were converted in. It holds each procedure only once.
TEST_F(BandConversionTest, WholeReportScriptLayout) {
  AddBand("PageHeader1", 0, 20, TQRBandType::rbPageHeader);
  auto& detail = AddBand<qr::TQRDesignBand>("MasterData1", 20, 20, TQRBandType::rbDetail);
  detail.AlignToBottom = true;
  detail.Expression = "QRY.TYPE = 'A'";
  converter.BuildReport();
  // Twice: a second pass rebuilds the same script.
  converter.BuildReport();

  const std::vector<std::string> expected{
      "  procedure MasterData1OnBeforePrint(Sender: TfrxComponent);",
      "  begin",
      "    CallQRBeforeBandPrint(Sender, TfrxBand(sender).visible);",
      "    MasterData1.visible := VarToStr(<QRY.\"TYPE\">) = 'A';",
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
  EXPECT_EQ(converter.Report().ScriptText, expected);
  auto* master = Find<TfrxMasterData>("MasterData1");
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master->OnAfterPrint, "MasterData1OnAfterPrint");
  EXPECT_EQ(master->OnBeforePrint, "MasterData1OnBeforePrint");
}

}  // namespace
}  // namespace qr2fr::testing
