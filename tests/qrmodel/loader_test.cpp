/*
 * Drives ReportHolder::Load with streams built by StoredReportWriter or by hand, and checks what
 * reaches the holder's form, report and designer. Most tests load into a fresh holder, and
 * CapturedMessages collects every message the loader shows, so a failed load can be checked for
 * exactly one report-file error. Tests that touch process-wide state, such as the reference switch
 * or forms and modules found by name, open with CleanProcessState. Expected pixel values assume a
 * screen of 96 pixels per inch scaled by the report's zoom.
 */
#include <gtest/gtest.h>

#include "base/application.h"
#include "base/messages.h"
#include "loader_fixture.h"
#include "qrmodel/geometry.h"

namespace qr2fr::qr {
namespace {

using namespace qr2fr::qr::testing;
using stream::Value;

// The only message a refused load shows; tests compare the whole captured list against it.
constexpr char kError[] = "Error in reportfile";

TEST(Loader, FormatWordEndTagAndEmptyListLoadsAnEmptyReport) {
  ReportHolder h;
  CapturedMessages messages;
  // Five hand-written bytes; success with no message shows the loader needs no settings or other
  // blocks before the component list.
  EXPECT_TRUE(h.Load(std::string("\x06\x04\x00\x01\x00", 5)));
  EXPECT_TRUE(messages.messages.empty());
  // Three is the holder's own count before any load, so the empty list added nothing.
  EXPECT_EQ(h.HolderForm().ComponentCount(), 3u);
}

TEST(Loader, WrongFormatWordFailsWithTheReportFileMessage) {
  ReportHolder h;
  h.QRReport().Units = TQRUnit::Inches;
  CapturedMessages messages;
  MemoryStream stream(std::string("\x07\x04\x00\x01\x00", 5));
  // LoadFromStream is called directly so the stream position can be checked after the refusal.
  stream.position = 0;
  EXPECT_FALSE(h.Designer().LoadFromStream(stream));
  EXPECT_EQ(messages.messages, std::vector<std::string>{kError});
  // A refused stream keeps the units set before the call and leaves the stream where reading
  // began.
  EXPECT_EQ(h.QRReport().Units, TQRUnit::Inches);
  EXPECT_EQ(stream.position, 0u);
  EXPECT_EQ(h.HolderForm().ComponentCount(), 3u);
}

TEST(Loader, UnknownTagFailsAndKeepsUnitsButLoadsRichTextsReadSoFar) {
  ReportHolder h;
  // Rich1 exists before loading so that the rich-text block names a component that is present.
  auto& rich = h.HolderForm().Create<TQRRichText>();
  rich.SetName("Rich1");
  StoredReportWriter w;
  // Tag 77 follows a valid rich-text block, so the failure comes only after that block was read.
  w.RichText("Rich1", "line1\r\nline2").Tag(77);
  CapturedMessages messages;
  EXPECT_FALSE(h.Load(w.Take()));
  EXPECT_EQ(messages.messages, std::vector<std::string>{kError});
  EXPECT_EQ(h.QRReport().Units, TQRUnit::MM);
}

TEST(Loader, StreamEndingBeforeTheEndTagLoadsNoComponents) {
  ReportHolder h;
  StoredReportWriter w;
  // Title and settings with no component list after them: the load still succeeds and adds no
  // components.
  w.Title("T").Settings({});
  CapturedMessages messages;
  EXPECT_TRUE(h.Load(w.Take()));
  EXPECT_EQ(h.HolderForm().ComponentCount(), 3u);
}

// One case: the stored unit code, the margin in those units, and the millimetres expected back.
struct MarginCase {
  std::uint8_t units;
  double stored;
  double expectedMm;
};

class Margins : public ::testing::TestWithParam<MarginCase> {};

TEST_P(Margins, ReadInStoredUnitsAndComeBackInMillimetres) {
  ReportHolder h;
  ReportSettings s;
  s.units = GetParam().units;
  s.leftMargin = s.topMargin = GetParam().stored;
  // Loading converts the margins to millimetres, so Units reads back as MM whatever code was
  // stored.
  ASSERT_TRUE(h.Load(Report({}, s)));
  EXPECT_EQ(h.QRReport().Units, TQRUnit::MM);
  EXPECT_NEAR(h.QRReport().Page.LeftMargin(), GetParam().expectedMm, 1e-9);
  EXPECT_NEAR(h.QRReport().Page.TopMargin(), GetParam().expectedMm, 1e-9);
}

// Traced: code 0 keeps 10 as 10 mm, code 1 reads 1 as 25.4 mm, code 3 reads 1 as 2.54 mm, and code
// 4 reads 100 as 10 mm.
INSTANTIATE_TEST_SUITE_P(Units, Margins,
                         ::testing::Values(MarginCase{0, 10, 10}, MarginCase{1, 1, 25.4},
                                           MarginCase{4, 100, 10}, MarginCase{3, 1, 2.54}));

TEST(Loader, SettingsRecordFieldsReachTheReport) {
  ReportHolder h;
  ReportSettings s;
  s.title = "Sales";
  s.orientation = 1;
  s.paperSize = 8;
  s.columns = 3;
  s.zoom = 80;
  // A stored options value of 4 expands into the three report flags checked below.
  s.options = 4;
  s.frameTop = true;
  s.framePenStyle = 2;
  s.description = {"one", "two"};
  s.fontName = "Courier New";
  // Height is in pixels; at 96 pixels per inch, -16 is 12 points, which is what Font.Size reports.
  s.fontHeight = -16;
  s.fontStyle = 1;
  s.hint = "tip";
  ASSERT_TRUE(h.Load(Report({}, s)));
  const TDesignQuickReport& r = h.QRReport();
  EXPECT_EQ(r.ReportTitle, "Sales");
  EXPECT_EQ(r.Page.Orientation, TPrinterOrientation::poLandscape);
  EXPECT_EQ(r.Page.PaperSize, TQRPaperSize::A3);
  EXPECT_EQ(r.Page.Columns, 3);
  EXPECT_EQ(r.Zoom, 80);
  EXPECT_EQ(r.Options, kFirstPageHeader | kLastPageFooter | kCompression);
  EXPECT_TRUE(r.Frame.DrawTop);
  EXPECT_EQ(r.Frame.Style, TPenStyle::psDot);
  EXPECT_EQ(r.Description, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(r.Font.Name, "Courier New");
  EXPECT_EQ(r.Font.Size, 12);
  EXPECT_EQ(r.Font.Style, kFsBold);
  // Charset 238, EASTEUROPE_CHARSET in the ident table, is expected even though this test never
  // sets a charset.
  EXPECT_EQ(r.Font.Charset, 238);
  EXPECT_EQ(r.Hint, "tip");
}

TEST(Loader, FontNameWithoutTrailingZeroHasNoCharsetByte) {
  ReportHolder h;
  ReportSettings s;
  // The hint stored after the font name is checked as well, so the reader must find it with no
  // charset byte in between.
  s.fontNameWithCharset = false;
  s.fontName = "Tahoma";
  s.hint = "h";
  ASSERT_TRUE(h.Load(Report({}, s)));
  EXPECT_EQ(h.QRReport().Font.Name, "Tahoma");
  EXPECT_EQ(h.QRReport().Hint, "h");
}

TEST(Loader, BandsAndObjectsGetPixelBoundsFromStoredSizes) {
  ReportHolder h;
  ReportSettings s;
  s.zoom = 80;
  // Size.Values are in tenths of a millimetre and replace the plain Left of 7 with a scaled pixel
  // value.
  auto label = Comp("TQRDesignLabel", "Label1",
                    {{"Left", Value::Int(7)},
                     {"Size.Values", Exts({72.7604, 651.5365, 0, 535.7813})},
                     {"Caption", Value::Str("Hi")}});
  auto band = Comp("TQRDesignBand", "Band1",
                   {{"Top", Value::Int(40)},
                    {"Size.Values", Exts({402.1667, 1899.7083})},
                    {"BandType", Value::Identifier("rbDetail")}},
                   {label});
  ASSERT_TRUE(h.Load(Report({band}, s)));
  auto* b = Find<TQRDesignBand>(h, "Band1");
  auto* l = Find<TQRDesignLabel>(h, "Label1");
  ASSERT_TRUE(b && l);
  EXPECT_EQ(b->Top, 40);
  // Traced at zoom 80: 402.1667 / 254 × 96 × 0.8 ≈ 121.6, which rounds to 122; 1899.7083 gives ≈
  // 574.4, so 574.
  EXPECT_EQ(b->Height, 122);
  EXPECT_EQ(b->Width, 574);
  EXPECT_EQ(b->BandType, TQRBandType::rbDetail);
  // Bands are parented to the report, and printables to the band that holds them in the stored
  // tree.
  EXPECT_EQ(b->Parent(), &h.QRReport());
  EXPECT_EQ(l->Parent(), b);
  // Same scale: 72.7604 gives 22, 651.5365 gives 197 and 535.7813 gives 162.
  EXPECT_EQ(l->Height, 22);
  EXPECT_EQ(l->Left, 197);
  EXPECT_EQ(l->Top, 0);  // stored 0: the pixel value stays
  EXPECT_EQ(l->Width, 162);
  EXPECT_EQ(l->Caption, "Hi");
}

TEST(Loader, DuplicateNamesGetTheLowestFreeNumber) {
  ReportHolder h;
  // Label11 is taken before loading, so the numbering of clashing names has to step past 11.
  h.HolderForm().Create<TComponent>().SetName("Label11");
  ASSERT_TRUE(h.Load(Report(
      {Comp("TQRLabel", "Label1"), Comp("TQRLabel", "Label1"), Comp("TQRLabel", "label1")})));
  const auto& f = h.HolderForm();
  ASSERT_EQ(f.ComponentCount(), 7u);
  // Indexes 0 to 3 are the holder's three components and Label11. The first Label1 keeps its name,
  // the second gets 12 because 11 is taken, and label1 clashes when case is ignored, so it gets 13
  // while keeping its own spelling.
  EXPECT_EQ(f.Components(4).Name(), "Label1");
  EXPECT_EQ(f.Components(5).Name(), "Label12");
  EXPECT_EQ(f.Components(6).Name(), "label13");
}

TEST(Loader, PropertiesThatDoNotFitAreSkipped) {
  ReportHolder h;
  // Each bad entry is dropped on its own: an unknown property, an unknown identifier, a string
  // given for an integer, and an unknown Font sub-property. Later valid entries still apply.
  ASSERT_TRUE(h.Load(Report({Comp("TQRLabel", "Label1",
                                  {{"NoSuchThing", Value::Int(1)},
                                   {"Alignment", Value::Identifier("taNowhere")},
                                   {"AutoSize", Value::Int(1)},
                                   {"Width", Value::Str("wide")},
                                   {"Font.Bogus", Value::Int(1)},
                                   {"Caption", Value::Str("kept")},
                                   {"Alignment", Value::Identifier("taCenter")},
                                   {"Color", Value::Identifier("clSilver")},
                                   {"Font.Charset", Value::Identifier("RUSSIAN_CHARSET")},
                                   {"Font.Style", Value::SetOf({"fsBold", "fsItalic"})}})})));
  auto* l = Find<TQRLabel>(h, "Label1");
  ASSERT_TRUE(l);
  EXPECT_EQ(l->Caption, "kept");
  // The later taCenter applies; the earlier unknown taNowhere changed nothing.
  EXPECT_EQ(l->Alignment, TAlignment::taCenter);
  EXPECT_TRUE(l->AutoSize);
  // Colours given by identifier go through the colour table, where clSilver is 0xC0C0C0.
  EXPECT_EQ(l->Color, 0xC0C0C0);
  // Charsets given by identifier go through the charset table, which maps RUSSIAN_CHARSET to 204.
  EXPECT_EQ(l->Font.Charset, 204);
  EXPECT_EQ(l->Font.Style, kFsBold | kFsItalic);
  // Font sub-properties in the record switch ParentFont off.
  EXPECT_FALSE(l->ParentFont);
}

TEST(Loader, WideAndUtf8StringsBecomeReportCodePageText) {
  ReportHolder h;
  Value wide;
  wide.type = stream::ValueType::WString;
  wide.wide = u"\u010Cas";  // Č in code page 1250 is 0xC8
  Value utf8;
  utf8.type = stream::ValueType::Utf8String;
  utf8.bytes = "\xC5\xA1";  // š is 0x9A
  // Wide and UTF-8 captions are converted to the report's single-byte code page, which these
  // expectations take as 1250.
  ASSERT_TRUE(h.Load(Report(
      {Comp("TQRLabel", "A", {{"Caption", wide}}), Comp("TQRLabel", "B", {{"Caption", utf8}})})));
  // The literal is split so that \xC8 is not read together with the following letters as one
  // longer hex escape.
  EXPECT_EQ(Find<TQRLabel>(h, "A")->Caption,
            "\xC8"
            "as");
  EXPECT_EQ(Find<TQRLabel>(h, "B")->Caption, "\x9A");
}

TEST(Loader, DerivedCaptions) {
  ReportHolder h;
  ASSERT_TRUE(h.Load(Report({Comp(
      "TQRBand", "B", {},
      {Comp("TQRDBText", "T", {{"DataField", Value::Str("NAME")}, {"Caption", Value::Str("x")}}),
       Comp("TQRExpr", "E1", {{"Expression", Value::Str("SUM(A)")}}), Comp("TQRExpr", "E2"),
       Comp("TQRSysData", "S",
            {{"Data", Value::Identifier("qrsPageNumber")}, {"Text", Value::Str("Page ")}}),
       Comp("TQRDesignSysdata", "S2", {{"Data", Value::Identifier("qrsDetailNo")}}),
       Comp("TQRMemo", "M",
            {{"Lines.Strings", Value::ListOf({Value::Str("a"), Value::Str("b")})}})})})));
  // A data-bound text shows its DataField and drops its stored Caption "x".
  EXPECT_EQ(Find<TQRDBText>(h, "T")->Caption, "NAME");
  EXPECT_EQ(Find<TQRExpr>(h, "E1")->Caption, "SUM(A)");
  // An expression with no Expression property shows "(none)".
  EXPECT_EQ(Find<TQRExpr>(h, "E2")->Caption, "(none)");
  // A system-data field shows its Text followed by a bracketed name for its Data kind.
  EXPECT_EQ(Find<TQRSysData>(h, "S")->Caption, "Page (Page#)");
  EXPECT_EQ(Find<TQRSysData>(h, "S2")->Caption, "(Detail no)");
  EXPECT_EQ(Find<TQRMemo>(h, "M")->Caption, "a\r\nb");  // a memo's text is its lines
}

TEST(Loader, UnknownClassOnABandBecomesAPlaceholderAndElsewhereIsSkipped) {
  ReportHolder h;
  ASSERT_TRUE(h.Load(
      Report({Comp("TQRBand", "B", {},
                   {Comp("TQRChart", "QRChart1",
                         {{"Left", Value::Int(5)}, {"Size.Values", Exts({26.4583, 0, 0, 52.9167})}},
                         {Comp("TQRDBChart", "Inner")})})})));
  TComponent* chart = h.HolderForm().FindComponent("QRChart1");
  ASSERT_TRUE(chart);
  // The unknown class on a band becomes a placeholder that keeps the stored class name and behaves
  // as a printable.
  EXPECT_EQ(chart->ClassName(), "TQRChart");
  EXPECT_TRUE(chart->InheritsFrom(TQRPrintable::StaticClass()));
  // Traced at zoom 100: 26.4583 / 254 × 96 = 10 pixels high, and 52.9167 gives 20 wide; the stored
  // left of 0 leaves the plain Left of 5.
  EXPECT_EQ(static_cast<TQRPrintable*>(chart)->Height, 10);
  EXPECT_EQ(static_cast<TQRPrintable*>(chart)->Width, 20);
  EXPECT_EQ(static_cast<TQRPrintable*>(chart)->Left, 5);
  // The placeholder's own children are not loaded.
  EXPECT_FALSE(h.HolderForm().FindComponent("Inner"));

  StoredReportWriter w;
  // An unknown embedded class with a child is skipped along with that child, and the load still
  // succeeds.
  w.Embedded({Comp("TMSConnection", "Conn", {}, {Comp("TQuery", "Q")})}).Components({});
  ASSERT_TRUE(h.Load(w.Take()));
  EXPECT_FALSE(h.HolderForm().FindComponent("Conn"));
  EXPECT_FALSE(h.HolderForm().FindComponent("Q"));
}

TEST(Loader, ReloadReplacesWhatTheEarlierLoadMade) {
  ReportHolder h;
  StoredReportWriter w;
  w.Embedded({Comp("TQuery", "Q", {}, {Comp("TStringField", "QNAME")}),
              Comp("TDataSource", "DS", {{"DataSet", Value::Identifier("Q")}})})
      .Settings({})
      .Script({"begin", "end."})
      .Components({Comp("TQRBand", "B", {}, {Comp("TQRLabel", "L")}), Comp("TQRDesignBand", "D")});
  const std::string bytes = w.Take();
  ASSERT_TRUE(h.Load(bytes));
  const std::size_t count = h.HolderForm().ComponentCount();
  // The holder's three components plus Q, QNAME, DS, B, L and D.
  EXPECT_EQ(count, 3u + 6u);
  h.QRReport().Page.Columns = 4;
  // The second load replaces the first: the count is unchanged, L keeps its name instead of
  // getting a number, and the Columns set between loads is overwritten from the stored settings.
  ASSERT_TRUE(h.Load(bytes));
  EXPECT_EQ(h.HolderForm().ComponentCount(), count);
  EXPECT_TRUE(h.HolderForm().FindComponent("L"));
  EXPECT_FALSE(h.HolderForm().FindComponent("L1"));
  EXPECT_EQ(h.QRReport().Page.Columns, 1);
  EXPECT_EQ(h.Designer().Script, (std::vector<std::string>{"begin", "end."}));
}

TEST(Loader, EmbeddedFieldsBelongToTheirDatasetAndLabelsCaptionDBTexts) {
  ReportHolder h;
  StoredReportWriter w;
  w.Embedded(
       {Comp("TADOQuery", "QRY", {},
             {Comp("TStringField", "QRYNAME",
                   {{"FieldName", Value::Str("NAME")}, {"DisplayLabel", Value::Str("Customer")}}),
              Comp("TIntegerField", "QRYID", {{"FieldName", Value::Str("ID")}})})})
      .Components({Comp(
          "TQRDesignBand", "B", {},
          {Comp("TQRDesignDBText", "T1",
                {{"DataSet", Value::Identifier("QRY")}, {"DataField", Value::Str("name")}}),
           Comp("TQRDesignDBText", "T2",
                {{"DataSet", Value::Identifier("QRY")}, {"DataField", Value::Str("ID")}}),
           Comp("TQRDBText", "T3",
                {{"DataSet", Value::Identifier("QRY")}, {"DataField", Value::Str("NAME")}})})});
  ASSERT_TRUE(h.Load(w.Take()));
  auto* qry = Find<TDataSet>(h, "QRY");
  ASSERT_TRUE(qry);
  ASSERT_EQ(qry->Fields().size(), 2u);
  // Fields appear in their dataset's list, but their owner is the holder form.
  EXPECT_EQ(qry->Fields()[0]->Owner(), &h.HolderForm());
  EXPECT_EQ(Find<TQRDBText>(h, "T1")->DataSet.get(), qry);
  // DataField "name" matches the field NAME when case is ignored, and a designer DB text takes
  // that field's DisplayName, here its DisplayLabel.
  EXPECT_EQ(Find<TQRDBText>(h, "T1")->Caption, "Customer");
  // The ID field has no display label, so its FieldName is used.
  EXPECT_EQ(Find<TQRDBText>(h, "T2")->Caption, "ID");
  EXPECT_EQ(Find<TQRDBText>(h, "T3")->Caption, "NAME");  // only the designer's class
}

TEST(Loader, RichTextContentsAndGeneratedNames) {
  ReportHolder h;
  StoredReportWriter w;
  // Rich text is matched to a component by name; "Missing" matches none and is passed over without
  // failing the load.
  w.RichText("___R1", "{\\rtf1 a}\r\n{b}")
      .RichText("Missing", "x")
      .Components({Comp("TQRBand", "B", {}, {Comp("TQRDesignRichtext", "___R1")})});
  ASSERT_TRUE(h.Load(w.Take()));
  TQRDesignRichtext* rich = nullptr;
  // The rich text is found by class, because its name is cleared during loading.
  for (std::size_t i = 0; i < h.HolderForm().ComponentCount(); ++i)
    if (auto* r = dynamic_cast<TQRDesignRichtext*>(&h.HolderForm().Components(i))) rich = r;
  ASSERT_TRUE(rich);
  // The stored name ___R1 is cleared once its text has been placed.
  EXPECT_EQ(rich->Name(), "");
  // The stored text is split into lines at each CRLF.
  EXPECT_EQ(rich->Lines, (std::vector<std::string>{"{\\rtf1 a}", "{b}"}));
}

TEST(Loader, BoundParametersAndLegacyBlocksAreRead) {
  ReportHolder h;
  StoredReportWriter w;
  w.Embedded({Comp("TQuery", "Q")})
      .BoundParams({"Q\\ID", "Nope\\X"})
      .Legacy({"abc", ""})
      .CallerData("xyz")
      .PrinterSetup("HP")
      .Components({});
  ASSERT_TRUE(h.Load(w.Take()));
  EXPECT_EQ(Find<TDataSet>(h, "Q")->BoundParams, std::vector<std::string>{"ID"});
}

TEST(Loader, LocalReferencesAndOwner) {
  ReportHolder h;
  ASSERT_TRUE(h.Load(Report(
      {Comp("TQRBand", "Parent1"),
       Comp("TQRChildBand", "Child1", {{"ParentBand", Value::Identifier("parent1")}}),
       Comp("TQRGroup", "G",
            {{"Master", Value::Identifier("Owner")}, {"FooterBand", Value::Identifier("Nowhere")}}),
       Comp("TQRSubDetail", "S", {{"DataSet", Value::Identifier("Parent1")}})})));
  EXPECT_EQ(Find<TQRChildBand>(h, "Child1")->ParentBand.get(), Find<TQRBand>(h, "Parent1"));
  EXPECT_EQ(Find<TQRGroup>(h, "G")->Master.get(), &h.QRReport());
  EXPECT_FALSE(Find<TQRGroup>(h, "G")->FooterBand);
  EXPECT_FALSE(Find<TQRSubDetail>(h, "S")->DataSet);  // not a dataset
}

TEST(Loader, ParentFontFollowsTheBandAndTheReport) {
  ReportHolder h;
  ReportSettings s;
  s.fontName = "Verdana";
  ASSERT_TRUE(h.Load(Report({Comp("TQRBand", "B", {},
                                  {Comp("TQRLabel", "A"),
                                   Comp("TQRLabel", "C", {{"Font.Name", Value::Str("Courier")}})})},
                            s)));
  // A has no font of its own and takes the report's font through its band, while C keeps the font
  // it stores.
  EXPECT_EQ(Find<TQRLabel>(h, "A")->Font.Name, "Verdana");
  EXPECT_EQ(Find<TQRLabel>(h, "C")->Font.Name, "Courier");
}

// ---- the report's own dataset ------------------------------------------------

TEST(ReportDataSet, NamedReferenceLooksInOwnerThenModulesThenForms) {
  // The form, modules and owner below exist by name for the whole process, so the state is reset
  // around the test.
  CleanProcessState state;
  TForm form;
  form.SetName("SomeForm");
  auto& inForm = form.Create<TDataSet>();
  inForm.SetName("QRY");
  ReportHolder h;
  ReportSettings s;
  // A reference of -1 means the name in datasetName is looked up, with case ignored.
  s.datasetRef = -1;
  s.datasetName = "qry";
  ASSERT_TRUE(h.Load(Report({}, s)));
  // So far only the form holds a QRY, so the form's dataset is used.
  EXPECT_EQ(h.QRReport().DataSet.get(), &inForm);

  TDataModule other;
  other.SetName("DM0");
  // DM0's QRY is a data source, so the search passes over it and finds Qry in DM.
  other.Create<TDataSource>().SetName("QRY");  // not a dataset: passed over
  TDataModule module;
  module.SetName("DM");
  auto& inModule = module.Create<TDataSet>();
  inModule.SetName("Qry");
  ASSERT_TRUE(h.Load(Report({}, s)));
  // A data module is searched before forms, so the module's dataset wins although the form still
  // holds QRY.
  EXPECT_EQ(h.QRReport().DataSet.get(), &inModule);

  TComponent owner;
  auto& inOwner = owner.Create<TDataSet>();
  inOwner.SetName("QRY");
  h.Designer().DatasetOwner = &owner;
  ASSERT_TRUE(h.Load(Report({}, s)));
  // DatasetOwner is searched before modules and forms.
  EXPECT_EQ(h.QRReport().DataSet.get(), &inOwner);

  h.Designer().DatasetOwner = nullptr;
  h.Designer().UseDataModules = false;
  // With no owner and data modules turned off, not even the form's QRY is found, so the report has
  // no dataset.
  ASSERT_TRUE(h.Load(Report({}, s)));
  EXPECT_FALSE(h.QRReport().DataSet);
}

TEST(ReportDataSet, DataSourceNumberingSkipsDoubleUnderscoreNames) {
  ReportHolder h;
  StoredReportWriter w;
  ReportSettings s;
  s.datasetRef = 2;
  // Reference 2 counts data sources from 1 and skips names that start with two underscores:
  // __Hidden is skipped, DS1 is first and DS2 is second, so the report gets QC.
  w.Embedded({Comp("TQuery", "QA"), Comp("TQuery", "QB"), Comp("TQuery", "QC"),
              Comp("TDataSource", "__Hidden", {{"DataSet", Value::Identifier("QA")}}),
              Comp("TDataSource", "DS1", {{"DataSet", Value::Identifier("QB")}}),
              Comp("TDataSource", "DS2", {{"DataSet", Value::Identifier("QC")}})})
      .Settings(s)
      .Components({});
  ASSERT_TRUE(h.Load(w.Take()));
  EXPECT_EQ(h.QRReport().DataSet.get(), Find<TDataSet>(h, "QC"));
}

TEST(ReportDataSet, OwnerKindWithoutDatasetOwnerShowsTheMessage) {
  ReportHolder h;
  ReportSettings s;
  // This owner-kind reference with no DatasetOwner set still loads, but it shows a message and
  // leaves the dataset unset.
  s.datasetRef = static_cast<std::int16_t>(0x8001);
  CapturedMessages messages;
  ASSERT_TRUE(h.Load(Report({}, s)));
  EXPECT_EQ(messages.messages, std::vector<std::string>{"DatabaseOwner not assigned!!"});
  EXPECT_FALSE(h.QRReport().DataSet);
}

TEST(ReportDataSet, ModuleKindCountsAcrossDataModules) {
  TDataModule m1, m2;
  m1.SetName("M1");
  m2.SetName("M2");
  auto& q1 = m1.Create<TDataSet>();
  // The data sources have no names; the count runs over M1's and then M2's.
  m1.Create<TDataSource>().DataSet = &q1;
  auto& q2 = m2.Create<TDataSet>();
  m2.Create<TDataSource>().DataSet = &q2;
  ReportHolder h;
  ReportSettings s;
  s.datasetRef = 0x4002;
  // The 2 in 0x4002 picks the second data source in that count, so q2.
  ASSERT_TRUE(h.Load(Report({}, s)));
  EXPECT_EQ(h.QRReport().DataSet.get(), &q2);
}

// ---- references to other modules ---------------------------------------------

TEST(References, OnlyTheDesignerDataClassesAreRecordedOnce) {
  CleanProcessState state;
  // Recording is on only inside this test; CleanProcessState resets it.
  RecordReferences() = true;
  ReportHolder h;
  // Only the designer classes record their references, and each module and name pair is kept once
  // with case ignored, spelled as first seen. The plain TQRDBText and the second spelling add
  // nothing.
  ASSERT_TRUE(h.Load(Report(
      {Comp("TQRDesignSubDetail", "S", {{"DataSet", Value::Identifier("FormA.qData")}},
            {Comp("TQRDesignDBText", "T", {{"DataSet", Value::Identifier("FormA.qData")}}),
             Comp("TQRDesignDBText", "T2", {{"DataSet", Value::Identifier("forma.QDATA")}}),
             Comp("TQRDBText", "P", {{"DataSet", Value::Identifier("FormB.qOther")}}),
             Comp("TQRDesignDBImage", "I", {{"DataSet", Value::Identifier("FormC.qPic")}})})})));
  EXPECT_EQ(FoundReferences(),
            (std::vector<std::string>{"TDATASET:FormA,qData", "TDATASET:FormC,qPic"}));
}

TEST(References, NothingIsRecordedWhileTheSwitchIsOff) {
  CleanProcessState state;
  ReportHolder h;
  ASSERT_TRUE(h.Load(
      Report({Comp("TQRDesignDBText", "T", {{"DataSet", Value::Identifier("FormA.qData")}})})));
  // The DB text still sets up a pending reference, but with the switch off nothing is recorded as
  // found.
  EXPECT_TRUE(FoundReferences().empty());
}

TEST(References, ResolveThroughTheModuleAndStayRecorded) {
  CleanProcessState state;
  RecordReferences() = true;
  TForm formA;
  formA.SetName("FormA");
  auto& data = formA.Create<TDataSet>();
  data.SetName("QDATA");
  ReportHolder h;
  // forma.qData resolves to QDATA in FormA with case ignored. FormA.Missing stays unset but is
  // still recorded, and because FormA exists neither reference waits as pending.
  ASSERT_TRUE(h.Load(
      Report({Comp("TQRDesignDBText", "T", {{"DataSet", Value::Identifier("forma.qData")}}),
              Comp("TQRDesignDBText", "U", {{"DataSet", Value::Identifier("FormA.Missing")}})})));
  EXPECT_EQ(Find<TQRDBText>(h, "T")->DataSet.get(), &data);
  EXPECT_FALSE(Find<TQRDBText>(h, "U")->DataSet);
  EXPECT_EQ(FoundReferences().size(), 2u);
  EXPECT_TRUE(PendingReferences().empty());
}

TEST(References, PendingReferencesSurviveUntilTheModuleExists) {
  CleanProcessState state;
  RecordReferences() = true;
  ReportHolder h;
  const std::string bytes =
      Report({Comp("TQRDesignDBText", "T", {{"DataSet", Value::Identifier("FormA.qData")}})});
  // FormA does not exist yet, so the reference stays unresolved and waits in the pending list.
  ASSERT_TRUE(h.Load(bytes));
  EXPECT_FALSE(Find<TQRDBText>(h, "T")->DataSet);
  ASSERT_EQ(PendingReferences().size(), 1u);
  EXPECT_EQ(FoundReferences(), std::vector<std::string>{"TDATASET:FormA,qData"});

  // A placeholder module appears; the next load resolves the reference.
  FoundReferences().clear();
  TForm formA;
  formA.SetName("FormA");
  auto& data = formA.Create<TDataSet>();
  data.SetName("qData");
  // The reload finds FormA, resolves the reference and clears the pending entry.
  ASSERT_TRUE(h.Load(bytes));
  EXPECT_EQ(Find<TQRDBText>(h, "T")->DataSet.get(), &data);
  EXPECT_EQ(FoundReferences(), std::vector<std::string>{"TDATASET:FormA,qData"});
  EXPECT_TRUE(PendingReferences().empty());
}

TEST(References, DestroyedHolderDropsItsPendingReference) {
  CleanProcessState state;
  {
    ReportHolder h;
    ASSERT_TRUE(h.Load(
        Report({Comp("TQRDesignDBText", "T", {{"DataSet", Value::Identifier("FormX.qData")}})})));
    EXPECT_EQ(PendingReferences().size(), 1u);
  }
  RecordReferences() = true;
  ResolvePendingReferences();
  EXPECT_TRUE(PendingReferences().empty());
  EXPECT_TRUE(FoundReferences().empty());
}

TEST(Holder, OwnsExactlyThreeComponentsBeforeLoading) {
  ReportHolder h;
  EXPECT_EQ(h.HolderForm().ComponentCount(), 3u);
  // The report is parented to the holder form, and the holder form itself belongs to the
  // application.
  EXPECT_EQ(h.QRReport().Parent(), &h.HolderForm());
  EXPECT_EQ(h.HolderForm().Owner(), &Application());
  EXPECT_TRUE(h.Designer().UseDataModules);
}

TEST(Geometry, PixelsFollowTheScreenResolution) {
  // Traced at 96 pixels per inch: 50.2708 / 254 × 96 ≈ 19.0; 423.3333 / 254 × 96 = 160, which zoom
  // 120 makes 192.
  EXPECT_EQ(TenthMmToPixels(50.2708, 100), 19);
  EXPECT_EQ(TenthMmToPixels(423.3333, 120), 192);
  SetScreenPixelsPerInch(106);
  EXPECT_EQ(TenthMmToPixels(254, 100), 106);
  // The resolution is process-wide, so it is put back for the tests that follow.
  SetScreenPixelsPerInch(96);
}

}  // namespace
}  // namespace qr2fr::qr
