/*
 * Tests reading report XML into the report model and writing it back. A rich report built in code
 * is saved, loaded and saved again, and the text must come back byte for byte, with and without a
 * dataset resolver. Hand-written documents check the library's own writing conventions, code-page
 * handling, and a table of malformed inputs that must each raise one error and leave an empty
 * report. A corpus of library-written .fr3 files, when present, is loaded and resaved, then
 * compared through a property-by-property description and element by element.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "base/codepage.h"
#include "base/rtti.h"
#include "frmodel/fr_components.h"
#include "frmodel/fr_report.h"
#include "frmodel/report_xml.h"

namespace qr2fr {
namespace {

// Installs a resolver over a fixed set of wrappers for one test.
class ScopedResolver {
 public:
  // The resolver matches a name against each wrapper's UserName or component Name and gives null
  // when none matches; the lambda captures this, so copying is deleted and the destructor removes
  // the resolver.
  explicit ScopedResolver(std::vector<TfrxDataSet*> wrappers) : wrappers_(std::move(wrappers)) {
    SetDatasetResolver([this](std::string_view name) -> TfrxDataSet* {
      for (TfrxDataSet* w : wrappers_)
        if (w->UserName == name || w->Name() == name) return w;
      return nullptr;
    });
  }
  ~ScopedResolver() { SetDatasetResolver({}); }
  ScopedResolver(const ScopedResolver&) = delete;
  ScopedResolver& operator=(const ScopedResolver&) = delete;

 private:
  std::vector<TfrxDataSet*> wrappers_;
};

template <class T>
T& Add(TfrxComponent& parent, const char* name = nullptr) {
  // The new child gets the given name, or else the lowest free numbered name for its class.
  T& object = parent.CreateChild<T>();
  if (name) {
    object.SetName(name);
  } else {
    object.CreateUniqueName();
  }
  return object;
}

// A report that uses every band and view class and most property kinds.
void BuildRichReport(TfrxReport& report, TfrxDBDataset& customers, TfrxDBDataset& orders) {
  // Values chosen to stress the writer: dates as day fractions, a name that needs XML escaping, a
  // description with an empty line, and a tab in the script.
  report.ReportOptions.CreateDate = 38985.4306105324;
  report.ReportOptions.LastChange = 40646.3484505208;
  report.ReportOptions.Name = "Rich \"one\" & <two>";
  report.ReportOptions.Description = {"first", "", "third"};
  report.PreviewOptions.Modal = false;
  report.EngineOptions.DoublePass = true;
  report.ScriptText = {"  procedure MasterData1OnBeforePrint(Sender: TfrxComponent);",
                       "  begin",
                       "\tx := 'a';",
                       "  end;",
                       "",
                       "begin",
                       "",
                       "end."};
  report.AddDataSet(customers);
  report.AddDataSet(orders);
  // Variables and styles are kept as raw attribute text, including an entity, and must come back
  // unchanged.
  report.Variables = {" Name=\" Category\"", " Name=\"Total\" Value=\"1 &#38; 2\""};
  report.Styles = {" Name=\"Title\" Color=\"8388608\""};

  auto& page = Add<TfrxReportPage>(report);
  page.SetOrientation(TfrxOrientation::poLandscape);
  page.LeftMargin = 15.5;
  page.LargeDesignHeight = true;
  page.Columns = 2;
  page.ColumnPositions = {"0", "95"};
  page.Font.Name = "Times New Roman";
  page.UpdateBandWidths();

  auto& title = Add<TfrxReportTitle>(page);
  title.Height = 40;
  title.StartNewPage = true;
  auto& child = Add<TfrxChild>(page);
  // Child refers to a sibling band by pointer, which the writer must turn into a name and the
  // reader back into a pointer.
  title.Child = &child;
  child.Top = 40;
  child.PrintChildIfInvisible = true;
  auto& pageHeader = Add<TfrxPageHeader>(page, "PageHeader1");
  pageHeader.PrintOnFirstPage = false;
  pageHeader.OnBeforePrint = "PageHeader1OnBeforePrint";
  Add<TfrxPageFooter>(page).Visible = false;
  Add<TfrxReportSummary>(page).Stretched = true;
  Add<TfrxHeader>(page).ReprintOnNewPage = true;
  Add<TfrxFooter>(page).OnAfterPrint = "Footer1OnAfterPrint";
  auto& group = Add<TfrxGroupHeader>(page);
  group.Condition = "VarToStr(<QRY.\"KIND\">)";
  group.ReprintOnNewPage = true;
  Add<TfrxGroupFooter>(page);
  auto& master = Add<TfrxMasterData>(page, "MasterData1");
  master.DataSet = &customers;
  master.PrintIfDetailEmpty = true;
  master.Stretched = true;
  master.Height = 18.89765;
  TfrxFont bandFont;
  bandFont.Style = TfrxFont::fsBold;
  // Giving the band a bold font clears its ParentFont, which the writer must then record.
  master.SetFont(bandFont);
  auto& detail = Add<TfrxDetailData>(page);
  detail.DataSet = &orders;
  detail.RowCount = 3;
  Add<TfrxSubdetailData>(page).ColumnGap = 20;
  Add<TfrxDataBand>(page).PrintIfDetailEmpty = true;

  auto& memo = Add<TfrxMemoView>(master);
  memo.Memo = {"[Customers.\"NAME\"]", "second \xE8 line", ""};
  memo.Align = TfrxAlign::baClient;
  memo.Frame.Typ = TfrxFrame::ftTop | TfrxFrame::ftBottom;
  memo.Frame.Color = clRed;
  memo.Frame.Style = TfrxFrameStyle::fsDouble;
  memo.Frame.Width = 2;
  memo.Color = clWhite;
  memo.HAlign = TfrxHAlign::haBlock;
  memo.VAlign = TfrxVAlign::vaCenter;
  memo.StretchMode = TfrxStretchMode::smActualHeight;
  memo.AutoWidth = true;
  memo.WordWrap = false;
  memo.HideZeros = true;
  memo.SuppressRepeated = true;
  memo.DataField = "NAME";
  memo.DataSet = &customers;
  memo.Description = "Error during function conversion.";
  memo.DisplayFormat.Kind = TfrxFormatKind::fkNumeric;
  memo.DisplayFormat.FormatStr = "#,##0.00 ";
  memo.DisplayFormat.DecimalSeparator = ",";
  TfrxFont memoFont;
  memoFont.Height = -11;
  memoFont.Color = clNone;
  memo.SetFont(memoFont);
  // Awkward doubles: 100 minus 10 mm in pixels is about 62.2, and one third and 1E-7 need many
  // digits or an exponent to survive a round trip.
  memo.Left = 100 - 10 * 96 / 25.4;
  memo.Top = 0;
  memo.Width = 1.0 / 3;
  memo.Height = 1E-7;
  Add<TfrxSysMemoView>(master).Memo = {"[PAGE#]"};
  auto& picture = Add<TfrxPictureView>(master);
  picture.SetAutoSize(true);
  picture.Stretched = true;
  picture.KeepAspectRatio = false;
  picture.Center = true;
  picture.DataField = "PHOTO";
  picture.DataSet = &customers;
  auto& line = Add<TfrxLineView>(master);
  line.Left = 12.5;
  line.Height = 20;
  line.Frame.Typ = TfrxFrame::ftLeft;
  line.Diagonal = true;
  auto& shape = Add<TfrxShapeView>(master);
  shape.Shape = TfrxShapeKind::skEllipse;
  shape.BrushStyle = TfrxBrushStyle::bsClear;
  shape.Color = 15066597;
  shape.Frame.Style = TfrxFrameStyle::fsDash;
  auto& rich = Add<TfrxRichView>(detail);
  // The explicit length keeps the embedded NUL bytes, which building from a plain C string would
  // cut off.
  rich.RichText = std::string("{\\rtf1\\ansi [Orders.\"ID\"]}\r\n\0x", 31);
  rich.StretchMode = TfrxStretchMode::smActualHeight;
  auto& barcode = Add<TfrxBarCodeView>(detail);
  barcode.BarType = TfrxBarType::bcCodeEAN8;
  barcode.WideBarRatio = 0.4;
  barcode.ShowText = false;
  barcode.Text = "[Orders.\"CODE\"]";
  barcode.Color = clWhite;
  // 15 sets all the bits the frame set has; 16 is refused in kBadCases as beyond them.
  barcode.Frame.Typ = 15;
  barcode.SetFont(TfrxFont{});
  Add<TfrxMemoView>(page).Memo = {"free-standing"};  // a view directly on the page
}

struct Wrappers {
  Wrappers() {
    // These names are what the report's links and dataset entries are written with.
    customers.SetName("Customers");
    orders.SetName("Orders");
  }
  TfrxDBDataset customers;
  TfrxDBDataset orders;
};

TEST(ReportXmlReader, RoundTripIsByteIdenticalThroughAResolver) {
  Wrappers w;
  TfrxReport report;
  BuildRichReport(report, w.customers, w.orders);
  const std::string first = SaveReportToXml(report);

  // Loading resolves the DataSet names through the two wrappers; there must be no warnings, and
  // saving must reproduce the first text exactly.
  ScopedResolver resolver({&w.customers, &w.orders});
  TfrxReport loaded;
  const auto warnings = LoadReportFromXml(loaded, first);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(SaveReportToXml(loaded), first);
  // A second load replaces everything of the first.
  LoadReportFromXml(loaded, first);
  EXPECT_EQ(SaveReportToXml(loaded), first);
  // Equal component counts show that the second load did not add objects to those of the first.
  EXPECT_EQ(loaded.ComponentCount(), report.ComponentCount());
}

TEST(ReportXmlReader, LoadingResolvesTheReportsOwnWrappersWithoutAResolver) {
  Wrappers w;
  TfrxReport report;
  BuildRichReport(report, w.customers, w.orders);
  const std::string first = SaveReportToXml(report);
  // Loading into the report that already lists these wrappers finds them without a resolver,
  // keeping the very same pointer as w.customers.
  LoadReportFromXml(report, first);
  EXPECT_EQ(SaveReportToXml(report), first);
  auto* master = dynamic_cast<TfrxMasterData*>(report.FindComponent("MasterData1"));
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master->DataSet.get(), &w.customers);
  EXPECT_EQ(report.DataSets.size(), 2u);
  auto* title = dynamic_cast<TfrxBand*>(report.FindComponent("ReportTitle1"));
  ASSERT_NE(title, nullptr);
  // Band Child links come back as pointers to the named band.
  ASSERT_TRUE(title->Child);
  EXPECT_EQ(title->Child->Name(), "Child1");
}

TEST(ReportXmlReader, UnknownWrappersKeepTheirNamesAndReferences) {
  Wrappers w;
  TfrxReport report;
  BuildRichReport(report, w.customers, w.orders);
  const std::string first = SaveReportToXml(report);
  TfrxReport fresh;  // knows no wrappers at all
  LoadReportFromXml(fresh, first);
  // Unresolved, the entry keeps its name with no pointer, and the report still saves unchanged, so
  // nothing is lost.
  EXPECT_FALSE(fresh.DataSets.front().DataSet);
  EXPECT_EQ(fresh.DataSets.front().Name(), "Customers");
  EXPECT_EQ(SaveReportToXml(fresh), first);
}

TEST(ReportXmlReader, ReadsWhatTheLibraryWrites) {
  // Comma decimals, a set as a bracketed list, ANSI Memo.Text, unknown
  // attributes and classes, the old root Name.
  const std::string doc =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<TfrxReport Name=\"\" Version=\"3.15\" DotMatrixReport=\"False\" Unknown=\"x\" "
      "PreviewOptions.Zoom=\"1,5\" ReportOptions.CreateDate=\"38751,6684743866\" "
      "PropData=\"08446174617365747301010C2C00000020446174615365743D224442446174617365742220"
      "446174615365744E616D653D22444244617461736574220000095661726961626C65730100055374796C65"
      "0100\">\n"
      "  <TfrxDataPage Name=\"Data\" Height=\"1000\"/>\n"
      "  <TfrxReportPage Name=\"Page1\" Orientation=\"poLandscape\" PaperWidth=\"215,9\">\n"
      "    <TfrxMasterData Name=\"Band1\" Height=\"18,89765\" DataSet=\"DBDataset\" "
      "DataSetName=\"DBDataset\" Columns=\"1\">\n"
      "      <TfrxMemoView Name=\"Memo1\" Left=\"3,77953\" Frame.Typ=\"[ftLeft, ftBottom]\" "
      "Font.Name=\"Tahoma\" Memo.Text=\"\xE8&#13;&#10;x\" ParentFont=\"False\" Cursor=\"-21\"/>\n"
      "      <TfrxChartView Name=\"Chart1\"><Series/></TfrxChartView>\n"
      "    </TfrxMasterData>\n"
      "  </TfrxReportPage>\n"
      "</TfrxReport>\n";
  TfrxReport report;
  // ReadReportXml also reports what the reading changed and what it kept without understanding it.
  const auto reading = ReadReportXml(report, doc);
  // The version is rewritten, and the Memo.Text attribute of the one object that had it is written
  // as Text.
  EXPECT_EQ(reading.changes,
            (std::vector<std::string>{"Version 3.15 is written as 3.23.1",
                                      "Memo.Text of 1 object is written as Text"}));
  // Unknown classes are counted by element name, including Series nested inside the unknown chart
  // view.
  EXPECT_EQ(reading.keptClasses, (std::map<std::string, std::size_t>{
                                     {"Series", 1}, {"TfrxChartView", 1}, {"TfrxDataPage", 1}}));
  // The old root Name, Unknown, Cursor, and the data page's Height.
  EXPECT_EQ(reading.keptAttributes, 4u);
  // Comma decimals parse as 1.5, 215.9, 3.77953 and 18.89765.
  EXPECT_EQ(report.PreviewOptions.Zoom, 1.5);
  ASSERT_EQ(report.DataSets.size(), 1u);
  EXPECT_EQ(report.DataSets[0].Name(), "DBDataset");
  ASSERT_EQ(report.Pages().size(), 1u);
  const TfrxReportPage& page = *report.Pages()[0];
  EXPECT_EQ(page.Orientation, TfrxOrientation::poLandscape);
  EXPECT_EQ(page.PaperWidth, 215.9);
  auto* memo = dynamic_cast<TfrxMemoView*>(report.FindComponent("Memo1"));
  ASSERT_NE(memo, nullptr);
  // The bracketed list maps to the flag bits; the &#13;&#10; pair in Memo.Text splits it into two
  // lines, and the byte 0xE8 stays as it was.
  EXPECT_EQ(memo->Frame.Typ, TfrxFrame::ftLeft | TfrxFrame::ftBottom);
  EXPECT_EQ(memo->Memo, (std::vector<std::string>{"\xE8", "x"}));
  EXPECT_EQ(memo->Font.Name, "Tahoma");
  EXPECT_FALSE(memo->ParentFont);
  EXPECT_EQ(memo->Left, 3.77953);
  auto* band = dynamic_cast<TfrxMasterData*>(report.FindComponent("Band1"));
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->GetDataSetName(), "DBDataset");
  EXPECT_EQ(band->Columns, 1);
}

TEST(ReportXmlReader, StandaloneNoMeansEveryAttributeIsUtf8) {
  // With standalone="no", attributes are read as UTF-8 and converted to the report code page, here
  // 1250: the two-byte sequence becomes the single byte 0x8A, both in a print option and in a
  // memo's Text.
  SetReportCodePage(1250);
  const std::string doc =
      "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n"
      "<TfrxReport PrintOptions.Printer=\"\xC5\xA0tampa\">\n"
      "  <TfrxReportPage Name=\"Page1\">\n"
      "    <TfrxMemoView Name=\"Memo1\" Text=\"\xC5\xA0\"/>\n"
      "  </TfrxReportPage>\n"
      "</TfrxReport>\n";
  TfrxReport report;
  LoadReportFromXml(report, doc);
  EXPECT_EQ(report.PrintOptions.Printer, "\x8Atampa");
  auto* memo = dynamic_cast<TfrxMemoView*>(report.FindComponent("Memo1"));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Memo, std::vector<std::string>{"\x8A"});
}

// A named malformed document and a fragment that its error text must contain.
struct BadCase {
  const char* what;
  const char* document;
  const char* message;  // part of the error text
};

// Each case breaks one thing: the document itself, the root element, hex or lengths inside
// PropData, a number out of range or unparsable, an unknown enumeration or boolean word, set bits,
// or names that clash when case is ignored, as A and a do.
const BadCase kBadCases[] = {
    {"not XML", "this is no report", "Not an XML document"},
    {"broken XML", "<?xml version=\"1.0\"?>\n<TfrxReport>\n  <TfrxReportPage", "line 3"},
    {"wrong root", "<TfrxDialogPage/>", "not <TfrxReport>"},
    {"empty", "", "Not a"},
    {"odd hex", "<TfrxReport PropData=\"084\"/>", "odd number of hex digits"},
    {"bad hex", "<TfrxReport PropData=\"08ZZ\"/>", "not a hex digit"},
    {"truncated PropData", "<TfrxReport PropData=\"084461746173657473010C\"/>", "PropData"},
    {"huge length", "<TfrxReport PropData=\"08446174617365747301010CFFFFFF7F00\"/>", "PropData"},
    {"absurd float", "<TfrxReport><TfrxReportPage PaperWidth=\"1E300\"/></TfrxReport>",
     "PaperWidth"},
    {"not a float", "<TfrxReport><TfrxReportPage PaperWidth=\"wide\"/></TfrxReport>", "PaperWidth"},
    {"absurd integer", "<TfrxReport><TfrxReportPage PaperSize=\"99999999999\"/></TfrxReport>",
     "PaperSize"},
    {"bad enumeration", "<TfrxReport><TfrxReportPage Orientation=\"poSideways\"/></TfrxReport>",
     "Orientation"},
    {"bad boolean", "<TfrxReport DotMatrixReport=\"maybe\"/>", "DotMatrixReport"},
    {"set beyond its bits",
     "<TfrxReport><TfrxReportPage><TfrxMemoView Frame.Typ=\"16\"/></TfrxReportPage></TfrxReport>",
     "Frame.Typ"},
    {"duplicate names",
     "<TfrxReport><TfrxReportPage Name=\"A\"/><TfrxReportPage Name=\"a\"/></TfrxReport>", "Name"},
    {"bad rich PropData",
     "<TfrxReport><TfrxReportPage><TfrxRichView PropData=\"0852696368\"/></TfrxReportPage>"
     "</TfrxReport>",
     "PropData"},
};

class MalformedDocuments : public testing::TestWithParam<BadCase> {};

TEST_P(MalformedDocuments, GiveOneClearErrorAndAnEmptyReport) {
  TfrxReport report;
  // The page made before loading shows that a failed load leaves the report with no components,
  // not half read.
  report.CreateChild<TfrxReportPage>().CreateUniqueName();
  try {
    LoadReportFromXml(report, GetParam().document);
    FAIL() << "no error for " << GetParam().what;
  } catch (const EXmlReportError& e) {
    // Only EXmlReportError is caught; any other exception fails the test.
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
  EXPECT_EQ(report.ComponentCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, MalformedDocuments, testing::ValuesIn(kBadCases));

TEST(ReportXmlReader, DeepNestingIsAnError) {
  std::string doc = "<TfrxReport>";
  // Two hundred nested views must be refused with an error instead of being read.
  for (int i = 0; i < 200; ++i) doc += "<TfrxMemoView>";
  for (int i = 0; i < 200; ++i) doc += "</TfrxMemoView>";
  doc += "</TfrxReport>";
  TfrxReport report;
  EXPECT_THROW(LoadReportFromXml(report, doc), EXmlReportError);
}

// ---- the corpus of documents written by the library itself ----------------

// Class, name and every registry property of every object, in tree order.
void Describe(const TPersistent& object, const ClassInfo& info, const std::string& prefix,
              const TfrxComponent& owner, std::ostream& out) {
  // Walks every property the registry lists for the class, recursing into object properties with a
  // dotted prefix such as Frame., so each leaf has its full name; each value prints as
  // name=value;, with string lists joined by |.
  for (const PropInfo* prop : info.AllProps()) {
    const std::string name = prefix + prop->name;
    if (prop->kind == PropKind::Object) {
      // The accessor takes a non-const object, hence the const_cast; the object is only read here.
      Describe(*prop->object(const_cast<TPersistent&>(object)), *prop->objectClass, name + ".",
               owner, out);
      continue;
    }
    const PropValue value = prop->get(object);
    out << name << "=";
    if (const auto* i = std::get_if<std::int64_t>(&value)) out << *i;
    if (const auto* d = std::get_if<double>(&value)) out << *d;
    if (const auto* s = std::get_if<std::string>(&value)) out << *s;
    if (const auto* l = std::get_if<std::vector<std::string>>(&value))
      for (const auto& line : *l) out << line << "|";
    if (const auto* c = std::get_if<TComponent*>(&value)) {
      // A component reference prints as its target's name; when it is null, the name the owner
      // keeps in UnresolvedRefs under the full property name is printed after a ?, and otherwise
      // nothing is printed.
      if (*c) {
        out << (*c)->Name();
      } else if (auto it = owner.Extras().UnresolvedRefs.find(name);
                 it != owner.Extras().UnresolvedRefs.end()) {
        out << "?" << it->second;
      }
    }
    out << ";";
  }
}

void DescribeTree(const TfrxComponent& object, std::ostream& out) {
  out << object.ClassName() << " " << object.Name() << " {";
  Describe(object, object.Class(), "", object, out);
  // Memo lines and rich text follow the properties, and children come inside the braces, so the
  // text mirrors the tree.
  if (const auto* memo = dynamic_cast<const TfrxCustomMemoView*>(&object))
    for (const auto& line : memo->Memo) out << line << "|";
  if (const auto* rich = dynamic_cast<const TfrxRichView*>(&object)) out << rich->RichText;
  out << "\n";
  for (const TfrxComponent* child : object.Objects()) DescribeTree(*child, out);
  out << "}\n";
}

std::string Describe(const TfrxReport& report) {
  std::ostringstream out;
  // Seventeen significant digits print any two different doubles differently, so values that
  // differ only in their last bit compare unequal.
  out.precision(17);
  DescribeTree(report, out);
  // Dataset entries with their unresolved names, then the variables and styles, complete the
  // description.
  for (const auto& entry : report.DataSets)
    out << "dataset " << entry.Name() << " " << entry.UnresolvedDataSet << "\n";
  for (const auto& v : report.Variables) out << "variable " << v << "\n";
  for (const auto& s : report.Styles) out << "style " << s << "\n";
  return out.str();
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

class Corpus : public testing::TestWithParam<std::string> {};

TEST_P(Corpus, LoadsAndKeepsEveryKnownObjectAndProperty) {
  // Every corpus file is read with code page 1251 here; the description after loading must survive
  // a save and reload, and the second save must equal the first, so the written text is stable.
  SetReportCodePage(1251);
  const std::string document = ReadFile(GetParam());
  TfrxReport report;
  std::vector<std::string> warnings;
  ASSERT_NO_THROW(warnings = LoadReportFromXml(report, document));
  EXPECT_FALSE(report.Pages().empty());
  const std::string before = Describe(report);

  const std::string written = SaveReportToXml(report);
  TfrxReport again;
  ASSERT_NO_THROW(LoadReportFromXml(again, written));
  EXPECT_EQ(Describe(again), before);
  EXPECT_EQ(SaveReportToXml(again), written);
  // Reached only when both loads succeed, because a failed ASSERT returns early.
  SetReportCodePage(1250);
}

// The code page each corpus document was written in (Big5 files are read
// byte for byte, as the single-byte code pages cannot hold them).
int CodePageOf(const std::string& path) {
  // The first two characters of the file name are its number: 13-fr320-chart-adoquery.fr3 gives 13
  // and so 1250. A name that does not start with digits makes stoi throw.
  const int number = std::stoi(std::filesystem::path(path).filename().string().substr(0, 2));
  if ((number >= 6 && number <= 12) || (number >= 17 && number <= 21) || number == 27 ||
      number == 38)
    return 1251;
  if (number == 24 || number == 28 || number == 29 || number == 35 || number == 36) return 1252;
  return 1250;
}

// Every element of before is in after at the same place, with its class, its
// name and every attribute, but for the memo texts that are written as Text.
void ExpectKeeps(pugi::xml_node before, pugi::xml_node after, const std::string& where) {
  // This returns from the current call only; the caller goes on with its next child.
  ASSERT_TRUE(after) << where << ": missing";
  ASSERT_STREQ(after.name(), before.name()) << where;
  EXPECT_STREQ(after.attribute("Name").value(), before.attribute("Name").value()) << where;
  for (pugi::xml_attribute attribute : before.attributes()) {
    std::string name = attribute.name();
    // Memo.Text and Memo.UTF8 count as kept when written under Text; only the presence of
    // attributes is checked, not their values.
    if (name == "Memo.Text" || name == "Memo.UTF8") name = "Text";
    EXPECT_TRUE(after.attribute(name.c_str())) << where << " lost " << name;
  }
  // Children are matched in order; once after runs out, next stays null and each remaining child
  // is reported as absent.
  pugi::xml_node next = after.first_child();
  for (pugi::xml_node child : before.children()) {
    ExpectKeeps(child, next, where + "/" + child.name() + ":" + child.attribute("Name").value());
    if (next) next = next.next_sibling();
  }
  // Any element left in after is one the original did not have.
  EXPECT_FALSE(next) << where << ": an element more";
}

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> files;
  const std::filesystem::path dir = std::filesystem::path(QR2FR_SHARED_DIR) / "corpus" / "fr3";
  // With no corpus folder there are no files; sorting fixes the order, since directory iteration
  // order is unspecified.
  if (std::filesystem::exists(dir))
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.path().extension() == ".fr3") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

TEST_P(Corpus, ResaveKeepsEveryElementAndAttribute) {
  SetReportCodePage(CodePageOf(GetParam()));
  const std::string document = ReadFile(GetParam());
  TfrxReport report;
  ReportXmlReading reading;
  ASSERT_NO_THROW(reading = ReadReportXml(report, document));
  const std::string written = SaveReportToXml(report);
  // The code page is restored right after saving, before any check can fail and return.
  SetReportCodePage(1250);
  // Only the renames the reader is known to make are allowed.
  for (const std::string& change : reading.changes)
    EXPECT_TRUE(change.starts_with("Version ") || change.starts_with("Memo.Text of ") ||
                change.starts_with("Memo.UTF8 of "))
        << change;

  pugi::xml_document before;
  pugi::xml_document after;
  // Both texts parse as Latin-1, which maps every byte to a character, so a document in any code
  // page loads, and element and attribute names compare byte for byte.
  ASSERT_TRUE(before.load_buffer(document.data(), document.size(), pugi::parse_default,
                                 pugi::encoding_latin1));
  ASSERT_TRUE(after.load_buffer(written.data(), written.size(), pugi::parse_default,
                                pugi::encoding_latin1));
  ExpectKeeps(before.document_element(), after.document_element(), "TfrxReport");
}

INSTANTIATE_TEST_SUITE_P(Fr3, Corpus, testing::ValuesIn(CorpusFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           // gtest test names allow only letters, digits and underscores, so every
                           // other character of the file stem becomes _.
                           std::string name = std::filesystem::path(info.param).stem().string();
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(ReportXmlReader, CorpusCollectionPropDataAndKeptClasses) {
  const auto dir = std::filesystem::path(QR2FR_SHARED_DIR) / "corpus" / "fr3";
  // Skipped when the corpus is not installed.
  if (!std::filesystem::exists(dir)) GTEST_SKIP();
  TfrxReport report;
  LoadReportFromXml(report, ReadFile(dir / "02-fr30-shapes-lines.fr3"));
  EXPECT_FALSE(report.Pages().empty());
  // Reading the second file into the same report replaces the first; the expected numbers are the
  // counts of that file's unknown classes.
  const auto reading = ReadReportXml(report, ReadFile(dir / "13-fr320-chart-adoquery.fr3"));
  EXPECT_EQ(reading.keptClasses.at("TfrxChartView"), 4u);
  EXPECT_EQ(reading.keptClasses.at("TfrxADOQuery"), 28u);
}

}  // namespace
}  // namespace qr2fr
