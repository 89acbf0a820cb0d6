/*
 * Tests how single report printables (labels, expressions, system data, data-bound texts and their
 * design variants) become memo views on a target band. It also tests the helpers ApplyMask,
 * SetViewBounds and CopyFrameSides used for that. The fixture starts one pass, adds a source
 * detail band and a target master-data band, places each object on the source band and converts it
 * with ConvertPrintable. ConvertToMemo then finds the resulting memo by the object's name. The
 * checks cover text and field references, colour, font, frame, bounds, alignment, masks,
 * stretching, recorded dataset fields and the messages for unknown classes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/converter_fixture.h"
#include "qrmodel/qr_printables.h"

namespace qr2fr::testing {
namespace {

using qr::TAlignment;

// Converts objects directly onto one band of a fresh pass.
class PrintableConversionTest : public ConverterTest {
 protected:
  // pass is set from StartPass before the bands are added. The target band is a child of the pass
  // page, and every converted memo is expected to land on it.
  PrintableConversionTest() : pass(StartPass()) {
    qrBand = &AddBand("QRBand", 0, 100, qr::TQRBandType::rbDetail);
    band = &pass.PassPage->CreateChild<TfrxMasterData>();
    band->SetName("Band");
  }

  template <class Object>
  Object& Add(const std::string& name, int left = 5, int top = 6, int width = 70, int height = 18) {
    return AddObject<Object>(*qrBand, name, left, top, width, height);
  }

  // Converts onto the target band, then looks the memo up by the source object's name. When none
  // is found, the failed expectation is recorded and a static empty memo is returned, so the test
  // can go on reading fields.
  TfrxMemoView& ConvertToMemo(TControl& object) {
    ConvertPrintable(converter, object, *band, pass);
    auto* memo = Find<TfrxMemoView>(object.Name());
    EXPECT_NE(memo, nullptr);
    static TfrxMemoView missing;
    return memo ? *memo : missing;
  }

  PassState pass;
  qr::TQRBand* qrBand = nullptr;
  TfrxBand* band = nullptr;
};

TEST_F(PrintableConversionTest, LabelKeepsCaptionColourAndFrame) {
  auto& label = Add<qr::TQRLabel>("Label1", 5, 6, 70, 18);
  // Quotes, parentheses and a plus sign in a label caption are copied literally, unlike an
  // expression caption, which is rewritten into bracketed script.
  label.Caption = "Price (x.y) 'a' + b";
  label.Color = 0x00FFFF;
  label.Frame.DrawTop = true;
  label.Font.Name = "Tahoma";
  label.Font.SetHeight(-16);
  label.Font.Color = 0x0000FF;
  label.Font.Style = qr::kFsBold | qr::kFsItalic;
  label.Font.Charset = qr::kEastEuropeCharset;
  TfrxMemoView& memo = ConvertToMemo(label);

  EXPECT_EQ(memo.Memo, std::vector<std::string>{"Price (x.y) 'a' + b"});
  EXPECT_EQ(memo.Color, 0x00FFFF);
  EXPECT_EQ(memo.Frame.Typ, TfrxFrame::ftTop);
  EXPECT_TRUE(memo.Description.empty());
  EXPECT_EQ(memo.Font.Name, "Tahoma");
  EXPECT_EQ(memo.Font.Height, -16);
  EXPECT_EQ(memo.Font.Color, 0x0000FF);
  EXPECT_EQ(memo.Font.Style, TfrxFont::fsBold | TfrxFont::fsItalic);
  EXPECT_EQ(memo.Font.Charset, 1);
  // The font is copied onto the memo, so the memo no longer takes its parent's font.
  EXPECT_FALSE(memo.ParentFont);
  EXPECT_EQ(memo.Left, 5);
  EXPECT_EQ(memo.Top, 6);
  EXPECT_EQ(memo.Width, 70);
  EXPECT_EQ(memo.Height, 18);
  EXPECT_EQ(memo.Parent(), band);
  // A plain label records no dataset use.
  EXPECT_TRUE(converter.UsedDatasets().Items().empty());
}

TEST_F(PrintableConversionTest, CaptionLinesBecomeMemoLines) {
  auto& twoLines = Add<qr::TQRLabel>("TwoLines");
  // CRLF separates memo lines, and an empty caption gives no lines rather than one empty line.
  twoLines.Caption = "first\r\nsecond";
  EXPECT_EQ(ConvertToMemo(twoLines).Memo, (std::vector<std::string>{"first", "second"}));
  auto& empty = Add<qr::TQRLabel>("Empty");
  EXPECT_TRUE(ConvertToMemo(empty).Memo.empty());
  auto& emptyExpr = Add<qr::TQRExpr>("EmptyExpr");
  TfrxMemoView& memo = ConvertToMemo(emptyExpr);
  EXPECT_TRUE(memo.Memo.empty());
  EXPECT_TRUE(memo.Description.empty());
}

TEST_F(PrintableConversionTest, UnmatchedParenthesisGivesRedMemo) {
  auto& expr = Add<qr::TQRExpr>("Expr1");
  // The stray closing parenthesis makes conversion report an error. The memo turns red whatever
  // its colour and the description says so, yet the field reference is still converted and its
  // field recorded as used.
  expr.Caption = "QRY.A)";
  expr.Color = 0x00FF00;
  TfrxMemoView& memo = ConvertToMemo(expr);
  EXPECT_EQ(memo.Color, clRed);
  EXPECT_EQ(memo.Description, "Error during function conversion.");
  EXPECT_EQ(memo.Memo, std::vector<std::string>{"[<QRY.\"A\">]"});
  EXPECT_EQ(UsedFields("QRY"), std::set<std::string>{"A"});
}

TEST_F(PrintableConversionTest, ExpressionKeepsItsColour) {
  auto& expr = Add<qr::TQRExpr>("Expr1");
  expr.Caption = "SUM(QRY.AMOUNT)";
  expr.Color = 0x00FF00;
  TfrxMemoView& memo = ConvertToMemo(expr);
  EXPECT_EQ(memo.Color, 0x00FF00);
  // An expression is wrapped in one pair of square brackets, with each field written as
  // <DATASET."FIELD">.
  EXPECT_EQ(memo.Memo, std::vector<std::string>{"[SUM(<QRY.\"AMOUNT\">)]"});
  EXPECT_TRUE(memo.Description.empty());
}

TEST_F(PrintableConversionTest, SystemDataCaption) {
  auto& sys = Add<qr::TQRSysData>("Sys1");
  // The (Date/Time) part becomes the two variables [<Date>][<Time>] after the literal prefix.
  sys.Caption = "Printed (Date/Time)";
  EXPECT_EQ(ConvertToMemo(sys).Memo, std::vector<std::string>{"Printed [<Date>][<Time>]"});
}

TEST_F(PrintableConversionTest, DBTextBecomesFieldReference) {
  qr::TDataSet& qry = AddDataset("QRY");
  auto& text = Add<qr::TQRDBText>("DBText1");
  text.DataSet = &qry;
  text.DataField = "NAME";
  text.Caption = "NAME";
  TfrxMemoView& memo = ConvertToMemo(text);
  // A bound DB text is written as [DATASET."FIELD"] without angle brackets, and DataField is
  // copied to the memo.
  EXPECT_EQ(memo.Memo, std::vector<std::string>{"[QRY.\"NAME\"]"});
  EXPECT_EQ(memo.DataField, "NAME");
  EXPECT_EQ(UsedFields("QRY"), std::set<std::string>{"NAME"});
}

TEST_F(PrintableConversionTest, DBTextFallsBackToReportDatasetThenToCaption) {
  auto& unbound = Add<qr::TQRDBText>("Unbound");
  unbound.DataField = "NAME";
  unbound.Caption = "NAME";
  TfrxMemoView& plain = ConvertToMemo(unbound);
  // With no dataset on the object or the report, the field name alone is bracketed and no dataset
  // is recorded.
  EXPECT_EQ(plain.Memo, std::vector<std::string>{"[NAME]"});
  EXPECT_EQ(plain.DataField, "NAME");
  EXPECT_TRUE(converter.UsedDatasets().Items().empty());

  // Once the report has a dataset, an unbound DB text refers to a field of it, and that field is
  // recorded under the report's dataset.
  converter.QRReport().DataSet = &AddDataset("MAIN");
  auto& fallback = Add<qr::TQRDBText>("Fallback");
  fallback.DataField = "CITY";
  EXPECT_EQ(ConvertToMemo(fallback).Memo, std::vector<std::string>{"[MAIN.\"CITY\"]"});
  EXPECT_EQ(UsedFields("MAIN"), std::set<std::string>{"CITY"});
}

TEST_F(PrintableConversionTest, BoundFieldLosesMaskDecoration) {
  qr::TDataSet& qry = AddDataset("QRY");
  auto& text = Add<qr::TQRDBText>("Weight");
  text.DataSet = &qry;
  text.DataField = "WEIGHT";
  text.Mask = "0.00 kg";
  TfrxMemoView& memo = ConvertToMemo(text);
  // The mask's trailing word leaves the format, but its space stays. For a DB text the word is
  // dropped rather than added to the text, and the kind becomes numeric.
  EXPECT_EQ(memo.DisplayFormat.FormatStr, "0.00 ");
  EXPECT_EQ(memo.DisplayFormat.Kind, TfrxFormatKind::fkNumeric);
  EXPECT_EQ(memo.Memo, std::vector<std::string>{"[QRY.\"WEIGHT\"]"});
}

TEST_F(PrintableConversionTest, ExpressionMaskDecoratesText) {
  auto& expr = Add<qr::TQRExpr>("Total");
  expr.Caption = "QRY.TOTAL";
  expr.Mask = "#,##0.00 EUR";
  TfrxMemoView& memo = ConvertToMemo(expr);
  EXPECT_EQ(memo.DisplayFormat.FormatStr, "#,##0.00 ");
  EXPECT_EQ(memo.DisplayFormat.Kind, TfrxFormatKind::fkNumeric);
  // For an expression, the word taken from the mask is added after the bracketed expression.
  EXPECT_EQ(memo.Memo, std::vector<std::string>{"[<QRY.\"TOTAL\">]EUR"});

  auto& blankMask = Add<qr::TQRExpr>("NoMask");
  blankMask.Caption = "1";
  blankMask.Mask = "  ";
  TfrxMemoView& unmasked = ConvertToMemo(blankMask);
  // A mask of spaces only counts as no mask: text kind and an empty format.
  EXPECT_EQ(unmasked.DisplayFormat.Kind, TfrxFormatKind::fkText);
  EXPECT_TRUE(unmasked.DisplayFormat.FormatStr.empty());
}

struct MaskCase {
  std::string mask;
  std::string formatStr;
  std::string text;  // after decorating "X"
};

class ApplyMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(ApplyMaskTest, FormatAndDecoratedText) {
  TfrxMemoView memo;
  memo.Memo = {"X"};
  // ApplyMask alone sets FormatStr and decorates the memo lines. Choosing the numeric kind is left
  // to the caller, as ConvertPrintable does for the masks above.
  ApplyMask(GetParam().mask, memo);
  EXPECT_EQ(memo.DisplayFormat.FormatStr, GetParam().formatStr);
  EXPECT_EQ(memo.Memo, std::vector<std::string>{GetParam().text});
  // The caller decides the kind.
  EXPECT_EQ(memo.DisplayFormat.Kind, TfrxFormatKind::fkText);
}

// Letters leave the format while spaces stay, so 'Sum of 0.0' gives '  0.0'. The removed words
// surround the text, as 'SumXof' shows.
INSTANTIATE_TEST_SUITE_P(Masks, ApplyMaskTest,
                         ::testing::Values(MaskCase{"#,##0.00 EUR", "#,##0.00 ", "XEUR"},
                                           MaskCase{"Total: 0.0", " 0.0", "Total:X"},
                                           MaskCase{"Sum of 0.0", "  0.0", "SumXof"}));

struct AlignCase {
  std::string description;
  bool isExpr, isSysData, isDBText;
};

class AlignToBandTest : public PrintableConversionTest,
                        public ::testing::WithParamInterface<AlignCase> {};

TEST_P(AlignToBandTest, AlwaysCentredOnBandKeepingHAlign) {
  const AlignCase& c = GetParam();
  qr::TQRCustomLabel* object = nullptr;
  // Each flag picks one class; with none set, the object stays a label.
  if (c.isExpr) object = &Add<qr::TQRExpr>("Object");
  if (c.isSysData) object = &Add<qr::TQRSysData>("Object");
  if (c.isDBText) object = &Add<qr::TQRDBText>("Object");
  if (!object) object = &Add<qr::TQRLabel>("Object");
  object->Caption = "1";
  object->AlignToBand = true;
  object->Alignment = TAlignment::taRightJustify;
  TfrxMemoView& memo = ConvertToMemo(*object);
  EXPECT_EQ(memo.HAlign, TfrxHAlign::haRight) << c.description;
  const bool centred = c.isExpr || c.isSysData || c.isDBText;
  // AlignToBand centres the memo on its band for expressions, system data and DB text but is
  // ignored for a plain label. HAlign always follows Alignment.
  EXPECT_EQ(memo.Align, centred ? TfrxAlign::baCenter : TfrxAlign::baNone) << c.description;
}

INSTANTIATE_TEST_SUITE_P(Classes, AlignToBandTest,
                         ::testing::Values(AlignCase{"expression", true, false, false},
                                           AlignCase{"system data", false, true, false},
                                           AlignCase{"DB text", false, false, true},
                                           AlignCase{"label ignores it", false, false, false}));

TEST_F(PrintableConversionTest, AlignmentTable) {
  const std::pair<TAlignment, TfrxHAlign> table[] = {
      {TAlignment::taLeftJustify, TfrxHAlign::haLeft},
      {TAlignment::taRightJustify, TfrxHAlign::haRight},
      {TAlignment::taCenter, TfrxHAlign::haCenter}};
  int n = 0;
  for (const auto& [from, to] : table) {
    // A counter gives each label its own name, so ConvertToMemo finds the memo of this iteration.
    auto& label = Add<qr::TQRLabel>("L" + std::to_string(n++));
    label.Alignment = from;
    EXPECT_EQ(ConvertToMemo(label).HAlign, to);
  }
}

TEST_F(PrintableConversionTest, DesignDBTextSettings) {
  auto& text = Add<qr::TQRDesignDBText>("DBText1");
  text.BlankIfZero = true;
  text.SuppressRepeatedValues = true;
  text.WordWrap = false;
  TfrxMemoView& memo = ConvertToMemo(text);
  // A design DB text carries BlankIfZero, SuppressRepeatedValues and WordWrap over as HideZeros,
  // SuppressRepeated and WordWrap.
  EXPECT_TRUE(memo.HideZeros);
  EXPECT_TRUE(memo.SuppressRepeated);
  EXPECT_FALSE(memo.WordWrap);

  // A label's WordWrap is not read.
  auto& label = Add<qr::TQRLabel>("Label1");
  label.WordWrap = false;
  EXPECT_TRUE(ConvertToMemo(label).WordWrap);
}

TEST_F(PrintableConversionTest, AutoWidthFromAutoSizeExceptDesignLabel) {
  auto& label = Add<qr::TQRLabel>("Label1");
  label.AutoSize = false;
  // AutoWidth follows AutoSize for labels and expressions, but a design label gets AutoWidth even
  // with AutoSize off.
  EXPECT_FALSE(ConvertToMemo(label).AutoWidth);
  auto& designLabel = Add<qr::TQRDesignLabel>("Label2");
  designLabel.AutoSize = false;
  EXPECT_TRUE(ConvertToMemo(designLabel).AutoWidth);
  auto& expr = Add<qr::TQRExpr>("Expr1");
  expr.AutoSize = true;
  EXPECT_TRUE(ConvertToMemo(expr).AutoWidth);
}

TEST_F(PrintableConversionTest, AutoStretchStretchesDataBandOnly) {
  auto& label = Add<qr::TQRLabel>("Label1");
  label.AutoStretch = true;
  EXPECT_EQ(ConvertToMemo(label).StretchMode, TfrxStretchMode::smActualHeight);
  // AutoStretch sets the memo to actual height and marks the master-data band as stretched.
  EXPECT_TRUE(band->Stretched);

  auto& title = pass.PassPage->CreateChild<TfrxReportTitle>();
  title.SetName("Title");
  auto& other = Add<qr::TQRLabel>("Label2");
  other.AutoStretch = true;
  // On a report title the memo still stretches, but the band is not marked as stretched.
  ConvertPrintable(converter, other, title, pass);
  EXPECT_EQ(Find<TfrxMemoView>("Label2")->StretchMode, TfrxStretchMode::smActualHeight);
  EXPECT_FALSE(title.Stretched);
}

TEST_F(PrintableConversionTest, NegativeTopClampedOnBand) {
  auto& label = Add<qr::TQRLabel>("Label1", 4, -3);
  // A negative top on a band is raised to 0.
  EXPECT_EQ(ConvertToMemo(label).Top, 0);
}

TEST_F(PrintableConversionTest, BlankNameGetsUniqueName) {
  auto& first = Add<qr::TQRLabel>("");
  auto& second = Add<qr::TQRExpr>("");
  ConvertPrintable(converter, first, *band, pass);
  ConvertPrintable(converter, second, *band, pass);
  const auto memos = ViewsOf<TfrxMemoView>(*band);
  ASSERT_EQ(memos.size(), 2u);
  // Blank names are replaced with Memo followed by a counter, in conversion order.
  EXPECT_EQ(memos[0]->Name(), "Memo1");
  EXPECT_EQ(memos[1]->Name(), "Memo2");
}

TEST_F(PrintableConversionTest, UnknownClassesAreReportedAlways) {
  // Unknown classes produce a message naming the class and the object even with ShowErrors off,
  // and nothing is added to the band.
  ASSERT_FALSE(converter.ShowErrors);
  auto& dbRich = Add<qr::TQRDesignDBRichtext>("Rich1");
  auto& dbImage = Add<qr::TQRDBImage>("Image1");
  // A stored unknown printable reports the class name passed to Create.
  auto& stored = converter.HolderForm().Create<qr::TQRUnknownPrintable>("TQRChart");
  stored.SetName("Chart1");
  stored.SetParent(qrBand);
  for (TControl* object : std::vector<TControl*>{&dbRich, &dbImage, &stored})
    ConvertPrintable(converter, *object, *band, pass);
  EXPECT_EQ(messages.messages,
            (std::vector<std::string>{"Unknown object type: TQRDesignDBRichtext (Rich1)",
                                      "Unknown object type: TQRDBImage (Image1)",
                                      "Unknown object type: TQRChart (Chart1)"}));
  EXPECT_TRUE(band->Objects().empty());
}

TEST_F(PrintableConversionTest, SetViewBoundsShiftsObjectsOnTheReport) {
  pass.PassPage->LeftMargin = 10;
  pass.PassPage->TopMargin = 5;
  auto& onReport = AddObject<qr::TQRLabel>(converter.QRReport(), "OnReport", 100, 2, 40, 12);
  TfrxMemoView view;
  SetViewBounds(view, onReport, pass);
  EXPECT_EQ(view.Name(), "OnReport");
  // An object placed on the report itself is shifted by the page margins, taken in millimetres and
  // turned into pixels at 96 per inch: 100 - 10 × 96 / 25.4 ≈ 100 - 37.8 = 62.2.
  EXPECT_DOUBLE_EQ(view.Left, 100 - 10 * 96 / 25.4);
  EXPECT_NEAR(view.Left, 62.2, 0.05);
  // Shifted after the clamp, so it may end above the band.
  EXPECT_DOUBLE_EQ(view.Top, 2 - 5 * 96 / 25.4);
  EXPECT_EQ(view.Width, 40);
  EXPECT_EQ(view.Height, 12);
}

TEST_F(PrintableConversionTest, ReportLevelLabelThroughBuildReport) {
  converter.QRReport().Page.SetLeftMargin(10);
  converter.QRReport().Page.SetTopMargin(0);
  AddObject<qr::TQRLabel>(converter.QRReport(), "OnReport", 100, 30);
  converter.BuildReport();
  auto* memo = Find<TfrxMemoView>("OnReport");
  ASSERT_NE(memo, nullptr);
  // BuildReport applies the same shift: a margin of 10 gives the left of 62.2 again, and a zero
  // top margin leaves the top at 30.
  EXPECT_NEAR(memo->Left, 62.2, 0.05);
  EXPECT_EQ(memo->Top, 30);
}

struct FrameSidesCase {
  bool top, bottom, left, right;
  // before is the frame type set on the target first; after is the type expected once the sides
  // are copied.
  int before, after;
};

class CopyFrameSidesTest : public ::testing::TestWithParam<FrameSidesCase> {};

TEST_P(CopyFrameSidesTest, DrawnSides) {
  const FrameSidesCase& c = GetParam();
  qr::TQRFrame from;
  from.DrawTop = c.top;
  from.DrawBottom = c.bottom;
  from.DrawLeft = c.left;
  from.DrawRight = c.right;
  from.Style = qr::TPenStyle::psDot;
  from.Width = 4;
  TfrxFrame to;
  to.Typ = c.before;
  // Drawn sides replace whatever type was there, as ftLeft becoming ftTop shows, but with no side
  // drawn the earlier type is kept. Style and width become solid and 1, whatever the source's
  // dotted pen and width of 4.
  CopyFrameSides(from, to);
  EXPECT_EQ(to.Typ, c.after);
  EXPECT_EQ(to.Style, TfrxFrameStyle::fsSolid);
  EXPECT_EQ(to.Width, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, CopyFrameSidesTest,
    ::testing::Values(
        FrameSidesCase{false, false, false, false, 0, 0},
        FrameSidesCase{false, false, false, false, TfrxFrame::ftLeft, TfrxFrame::ftLeft},
        FrameSidesCase{true, false, false, false, TfrxFrame::ftLeft, TfrxFrame::ftTop},
        FrameSidesCase{false, true, false, false, 0, TfrxFrame::ftBottom},
        FrameSidesCase{
            true, true, true, true, 0,
            TfrxFrame::ftTop | TfrxFrame::ftBottom | TfrxFrame::ftLeft | TfrxFrame::ftRight}));

}  // namespace
}  // namespace qr2fr::testing
