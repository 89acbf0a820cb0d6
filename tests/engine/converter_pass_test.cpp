// The conversion pass as a whole: loading, discovery, page set-up, band
// order, datasets, font operations and the field-name table step.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/application.h"
#include "base/messages.h"
#include "engine/diagnostic_file.h"
#include "engine/discovery_stub.h"
#include "engine/field_table.h"
#include "engine/qr_frp_convert.h"
#include "engine/report_conversion.h"
#include "frmodel/report_xml.h"
#include "qrmodel/references.h"
#include "qrmodel/stored_report_writer.h"
#include "runtime/report_dataset_list.h"
#include "stream/component_text.h"
#include "support/clean_state.h"

namespace qr2fr {
namespace {

using testing::ElementsAre;

// Builds stored report bytes from component text, with report settings that default to empty.
std::string StoredReport(std::string_view componentsText, const qr::ReportSettings& settings = {}) {
  return qr::StoredReportWriter()
      .Settings(settings)
      .Components(stream::ParseComponentTexts(componentsText))
      .Take();
}

// Text of one TQRDesignBand at Left 38 and Width 718, with the children's text placed before its
// closing end; for example, Band("Group", "rbGroupHeader", 120, 0) is a zero-height group header
// at top 120.
std::string Band(const std::string& name, const std::string& type, int top, int height,
                 const std::string& children = "") {
  return "object " + name + ": TQRDesignBand\n  Left = 38\n  Top = " + std::to_string(top) +
         "\n  Width = 718\n  Height = " + std::to_string(height) + "\n  BandType = " + type + "\n" +
         children + "end\n";
}

// A detail band holding one data-aware text that names its dataset with a form prefix,
// FormA.qData, and the field NAME.
const char* const kDbTextOnFormA = R"(object Detail: TQRDesignBand
  Left = 38
  Top = 60
  Width = 718
  Height = 20
  BandType = rbDetail
  object Name1: TQRDesignDBText
    Left = 4
    Top = 2
    Width = 100
    Height = 17
    DataSet = FormA.qData
    DataField = 'NAME'
  end
end
)";

// The report's own dataset, named in the settings record.
qr::ReportSettings OnDataset(const std::string& name) {
  qr::ReportSettings settings;
  settings.datasetRef = -1;
  settings.datasetName = name;
  return settings;
}

// Names of every object placed directly on each page in page order, which for these reports are
// the bands in output order.
std::vector<std::string> BandNames(const TfrxReport& report) {
  std::vector<std::string> names;
  for (TfrxReportPage* page : report.Pages())
    for (TfrxComponent* object : page->Objects()) names.push_back(object->Name());
  return names;
}

class ConverterPass : public testing_support::CleanStateTest {
 protected:
  // BuildReport must follow LoadQuickReport, because it builds the document from the components
  // the load left in the holder form.
  static void Load(TQrFrpConvert& converter, std::string bytes) {
    qr::MemoryStream stream(std::move(bytes));
    converter.LoadQuickReport(stream);
    converter.BuildReport();
  }
};

// With ShowErrors on, an empty stream shows the stream error and then the empty-report message,
// and no page is made.
TEST_F(ConverterPass, EmptyStreamShowsOneMessageAndConvertsNothing) {
  CapturedMessages messages;
  TQrFrpConvert converter;
  converter.ShowErrors = true;
  Load(converter, "");
  EXPECT_THAT(messages.messages, ElementsAre("Error in conversion. Quick report stream is empty",
                                             "Quick report is empty. (3)"));
  EXPECT_TRUE(converter.Report().Pages().empty());
}

TEST_F(ConverterPass, ReportWithoutBandsKeepsHolderAtThreeAndMakesNoPage) {
  CapturedMessages messages;
  TQrFrpConvert converter;
  converter.ShowErrors = true;
  // The five bytes hold the stored format but no bands, so the holder keeps its three components
  // and the empty-report message appears twice across loading and building.
  Load(converter, std::string("\x06\x04\x00\x01\x00", 5));
  EXPECT_EQ(converter.HolderForm().ComponentCount(), 3u);
  EXPECT_THAT(messages.messages,
              ElementsAre("Quick report is empty. (3)", "Quick report is empty. (3)"));
  EXPECT_TRUE(converter.Report().Pages().empty());
}

// ConvertStoredReport refuses all three inputs with ENoReport, but only the unreadable one shows a
// message; the empty and bandless inputs throw silently.
TEST_F(ConverterPass, ConversionOfNothingIsAnErrorNotAnEmptyDocument) {
  CapturedMessages messages;
  EXPECT_THROW(ConvertStoredReport(std::string("\x06\x04\x00\x01\x00", 5), {}, {}), ENoReport);
  EXPECT_THROW(ConvertStoredReport("", {}, {}), ENoReport);
  EXPECT_THROW(ConvertStoredReport("garbage", {}, {}), ENoReport);
  EXPECT_THAT(messages.messages, ElementsAre("Error in reportfile"));
}

// Sorting orders by Top: Above at 40 comes first, and of the two at 120 the zero-height group
// header goes before the detail band. With SortBands off, the stored order Below, Above, Group
// stands.
TEST_F(ConverterPass, EmptyGroupHeaderGoesBeforeTheBandAtItsHeight) {
  const std::string text = Band("Below", "rbDetail", 120, 20) + Band("Above", "rbTitle", 40, 30) +
                           Band("Group", "rbGroupHeader", 120, 0);
  TQrFrpConvert converter;
  Load(converter, StoredReport(text));
  EXPECT_THAT(BandNames(converter.Report()), ElementsAre("Above", "Group", "Below"));

  TQrFrpConvert unsorted;
  unsorted.SortBands = false;
  Load(unsorted, StoredReport(text));
  EXPECT_THAT(BandNames(unsorted.Report()), ElementsAre("Below", "Above", "Group"));
}

// Orientation 1 yields landscape, with the paper's width and height swapped to 297 by 210, and the
// margins are taken as millimetres unchanged. The report's title becomes both the report name and
// its file name.
TEST_F(ConverterPass, PageTakesOrientationAndMarginsAsMillimetres) {
  qr::ReportSettings settings;
  settings.orientation = 1;
  settings.leftMargin = 15;
  settings.rightMargin = 15;
  settings.topMargin = 20;
  settings.bottomMargin = 10;
  settings.title = "Orders";
  TQrFrpConvert converter;
  Load(converter, StoredReport(Band("Title1", "rbTitle", 40, 30), settings));
  ASSERT_EQ(converter.Report().Pages().size(), 1u);
  const TfrxReportPage& page = *converter.Report().Pages()[0];
  EXPECT_EQ(page.Name(), "Page1");
  EXPECT_EQ(page.Orientation, TfrxOrientation::poLandscape);
  EXPECT_DOUBLE_EQ(page.PaperWidth, 297);
  EXPECT_DOUBLE_EQ(page.PaperHeight, 210);
  EXPECT_DOUBLE_EQ(page.LeftMargin, 15);
  EXPECT_DOUBLE_EQ(page.RightMargin, 15);
  EXPECT_DOUBLE_EQ(page.TopMargin, 20);
  EXPECT_DOUBLE_EQ(page.BottomMargin, 10);
  EXPECT_TRUE(page.LargeDesignHeight);
  EXPECT_EQ(converter.Report().ReportOptions.Name, "Orders");
  EXPECT_EQ(converter.Report().FileName, "Orders");
}

// One inch of margin comes out as 1 × 25.4 = 25.4 millimetres on the page.
TEST_F(ConverterPass, InchMarginsAreCarriedOverAsNumbersInTheReportsOwnUnit) {
  qr::ReportSettings settings;
  settings.units = 1;  // inches: the loader restores millimetres afterwards
  settings.leftMargin = 1;
  TQrFrpConvert converter;
  Load(converter, StoredReport(Band("Title1", "rbTitle", 40, 30), settings));
  EXPECT_DOUBLE_EQ(converter.Report().Pages()[0]->LeftMargin, 25.4);
}

// With reference recording on, the load records "TDATASET:FormA,qData" and calls the handler once
// with the form and dataset split apart, and the build then binds the text to the placeholder
// dataset. In the XML, the quotes around the field name appear as &#34;.
TEST_F(ConverterPass, DiscoveryCreatesPlaceholdersAndTheReloadBindsThem) {
  qr::RecordReferences() = true;
  TComponent window;
  StubDiscovery placeholders(window);
  std::vector<std::pair<std::string, std::string>> calls;

  TQrFrpConvert converter;
  converter.OnFoundDataset = [&](const std::string& form, const std::string& dataset) {
    calls.emplace_back(form, dataset);
    placeholders.CreateFormAndDataset(form, dataset);
  };
  Load(converter, StoredReport(kDbTextOnFormA, OnDataset("qData")));

  EXPECT_THAT(calls, ElementsAre(std::pair<std::string, std::string>("FormA", "qData")));
  EXPECT_THAT(qr::FoundReferences(), ElementsAre("TDATASET:FormA,qData"));
  const std::string xml = SaveReportToXml(converter.Report());
  EXPECT_THAT(xml, testing::HasSubstr("Text=\"[qData.&#34;NAME&#34;]\""));
  EXPECT_THAT(xml, testing::HasSubstr("DataSet=\"qData\" DataSetName=\"qData\""));
  ASSERT_EQ(converter.UsedDatasets().Items().size(), 1u);
  EXPECT_EQ(converter.UsedDatasets().Items()[0].first, "qData");
}

// Only TDATASET entries lead to a call, and each is split at its first comma, so "FormA,qData,x"
// gives form FormA and dataset "qData,x"; the TFIELD entry and the entry with no comma give no
// call. The list is empty after the load.
TEST_F(ConverterPass, FoundReferenceSplitsAtTheFirstComma) {
  qr::FoundReferences() = {"TDATASET:FormA,qData,x", "TFIELD:FormA,f", "TDATASET:NoComma"};
  std::vector<std::pair<std::string, std::string>> calls;
  TQrFrpConvert converter;
  converter.OnFoundDataset = [&](const std::string& form, const std::string& dataset) {
    calls.emplace_back(form, dataset);
  };
  Load(converter, StoredReport(Band("Title1", "rbTitle", 40, 30)));
  EXPECT_THAT(calls, ElementsAre(std::pair<std::string, std::string>("FormA", "qData,x")));
  EXPECT_TRUE(qr::FoundReferences().empty());
}

// The handler throws EComponentError for a form name with a dot; the load passes that on and
// leaves the recorded references in place. The window ends with no components.
TEST_F(ConverterPass, HandlerErrorLeavesTheReferencesForTheCaller) {
  qr::FoundReferences() = {"TDATASET:Form.A,qData"};
  TComponent window;
  StubDiscovery placeholders(window);
  TQrFrpConvert converter;
  converter.OnFoundDataset = [&](const std::string& form, const std::string& dataset) {
    placeholders.CreateFormAndDataset(form, dataset);
  };
  qr::MemoryStream stream(StoredReport(Band("Title1", "rbTitle", 40, 30)));
  EXPECT_THROW(converter.LoadQuickReport(stream), EComponentError);
  EXPECT_THAT(qr::FoundReferences(), ElementsAre("TDATASET:Form.A,qData"));
  EXPECT_EQ(window.ComponentCount(), 0u);  // the half-made module went again
}

// Constructing a converter fills the wrapper list from the data module only while the list is
// empty. FindModuleDataset matches "qData" to "QDATA" ignoring case, and adding the same dataset
// twice gives one report dataset.
TEST_F(ConverterPass, ModuleDatasetsAreFoundIgnoringCaseAndWrappedByExactName) {
  auto& module = Application().Create<TDataModule>();
  module.SetName("Data1");
  auto& dataset = module.Create<qr::TDataSet>();
  dataset.SetName("QDATA");
  {
    TQrFrpConvert converter;  // fills the empty wrapper list from the data module
    ASSERT_EQ(ReportDatasetList().Count(), 1u);
    EXPECT_EQ(TkvReport::FindModuleDataset("qData"), &dataset);
    converter.AddReportDataset(&dataset);
    converter.AddReportDataset(&dataset);
    ASSERT_EQ(converter.Report().DataSets.size(), 1u);
    EXPECT_EQ(converter.Report().DataSets[0].DataSet.get(), &ReportDatasetList().Items(0));

    TQrFrpConvert second;  // the list is not empty any more: nothing is added
    EXPECT_EQ(ReportDatasetList().Count(), 1u);
  }
  auto& other = module.Create<qr::TDataSet>();
  other.SetName("qOther");
  {
    // A fresh converter starts with no report datasets, and adding a dataset not yet wrapped
    // appends a wrapper under its exact name, opened with OpenDataSource.
    TQrFrpConvert converter;
    converter.AddReportDataset(&other);
    ASSERT_EQ(ReportDatasetList().Count(), 2u);
    EXPECT_EQ(ReportDatasetList().Items(1).Name(), "qOther");
    EXPECT_TRUE(ReportDatasetList().Items(1).OpenDataSource);

    std::vector<qr::TDataSet*> handed;
    // Once OnAddDataset is set, datasets are handed to it rather than added to the report, so the
    // report keeps only qOther; a null dataset is neither handed nor added.
    converter.OnAddDataset = [&](qr::TDataSet& d) { handed.push_back(&d); };
    converter.AddReportDataset(&dataset);
    converter.AddReportDataset(nullptr);
    EXPECT_THAT(handed, ElementsAre(&dataset));
    EXPECT_EQ(converter.Report().DataSets.size(), 1u);
  }
  // The module lives on the application, so it is freed here to keep it out of later tests.
  Application().Free(module);
}

TEST_F(ConverterPass, FontOperationsTouchMemosOnly) {
  TQrFrpConvert converter;
  converter.SetFontName("Tahoma");  // no memo: nothing happens
  auto& page = converter.Report().CreateChild<TfrxReportPage>();
  auto& band = page.CreateChild<TfrxMasterData>();
  auto& big = band.CreateChild<TfrxMemoView>();
  auto& small = band.CreateChild<TfrxMemoView>();
  auto& barcode = band.CreateChild<TfrxBarCodeView>();
  TfrxFont font = big.Font;
  font.SetSize(10);
  big.SetFont(font);
  font.SetSize(2);
  small.SetFont(font);
  font.SetSize(10);
  barcode.SetFont(font);

  // Only memo views change: 10 − 3 = 7 and 2 − 3 = −1, so a small font is not held at a floor,
  // while the barcode keeps both its size and its font name.
  converter.DecreaseFontSize(3);
  converter.SetFontName("Tahoma");
  EXPECT_EQ(big.Font.Size(), 7);
  EXPECT_EQ(small.Font.Size(), -1);
  EXPECT_EQ(barcode.Font.Size(), 10);
  EXPECT_EQ(big.Font.Name, "Tahoma");
  EXPECT_NE(barcode.Font.Name, "Tahoma");
}

// A second BuildReport replaces the first document rather than adding to it, so the saved XML
// matches byte for byte.
TEST_F(ConverterPass, SecondPassGivesTheSameDocument) {
  const std::string text = Band("SqlExp", "rbTitle", 10, 30) + std::string(kDbTextOnFormA);
  TQrFrpConvert converter;
  Load(converter, StoredReport(text));
  const std::string first = SaveReportToXml(converter.Report());
  converter.BuildReport();
  EXPECT_EQ(SaveReportToXml(converter.Report()), first);
}

class FieldTableStep : public ConverterPass {
 protected:
  // Each test gets its own cache folder, named from the random seed and the fixture's address, and
  // XDG_CACHE_HOME points to it so the diagnostic copy is written inside it.
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("qr2fr-table-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(folder_);
    setenv("XDG_CACHE_HOME", folder_.c_str(), 1);
  }
  // Unsets the variable before removing the folder, so no later test writes into a folder that is
  // gone.
  void TearDown() override {
    unsetenv("XDG_CACHE_HOME");
    std::filesystem::remove_all(folder_);
  }
  // Written in binary mode so the table's \r\n line ends reach the reader unchanged.
  std::filesystem::path WriteTable(const std::string& text) {
    const auto path = folder_ / "table.txt";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Options for reports of the form Orders, with a table of that text.
  ConversionOptions OrdersOptions(const std::string& table) {
    ConversionOptions options;
    options.formName = "Orders";
    options.tablePath = WriteTable(table);
    return options;
  }
  // Turns reference recording on and returns a handler that creates placeholder forms and
  // datasets, so discovery can bind the report's dataset.
  TFormAndDataset Discovery() {
    qr::RecordReferences() = true;
    return [this](const std::string& f, const std::string& d) {
      placeholders_.CreateFormAndDataset(f, d);
    };
  }

  std::filesystem::path folder_;
  TComponent window_;
  StubDiscovery placeholders_{window_};
};

// The FLD line maps qData.NAME to qInv.CUSTOMER and the DS line maps qData to qInv, both under
// ORDERS, which matches the form name Orders. The diagnostic copy then lies under the cache
// folder.
TEST_F(FieldTableStep, RenamesFieldsAndDatasetsAndWritesTheDiagnosticCopy) {
  const std::string xml = ConvertStoredReport(
      StoredReport(kDbTextOnFormA, OnDataset("qData")),
      OrdersOptions("FLD;ORDERS;qData.NAME;x;qInv.CUSTOMER\r\nDS;ORDERS;qData;;qInv\r\n"),
      Discovery());
  EXPECT_THAT(xml, testing::HasSubstr("Text=\"[qInv.&#34;CUSTOMER&#34;]\""));
  EXPECT_THAT(xml, testing::HasSubstr("DataSet=\"qInv\" DataSetName=\"qInv\""));
  EXPECT_EQ(DiagnosticReportPath(), folder_ / "qr2fr" / "test.fr3");
  EXPECT_TRUE(std::filesystem::is_regular_file(DiagnosticReportPath()));
}

TEST_F(FieldTableStep, FontOptionsComeBeforeOrAfterTheFieldTableAsAsked) {
  ConversionOptions options = OrdersOptions("DS;ORDERS;qData;;qInv\r\n");
  options.fontName = "Courier New";
  // The finished document has the font name in either order, so only the diagnostic copy, written
  // by the field-table step, shows which step ran first.
  for (const FontOrder order : {FontOrder::AfterFieldTable, FontOrder::BeforeFieldTable}) {
    SCOPED_TRACE(order == FontOrder::BeforeFieldTable ? "before" : "after");
    options.fontOrder = order;
    TQrFrpConvert converter;
    converter.OnFoundDataset = Discovery();
    ConvertInto(converter, StoredReport(kDbTextOnFormA, OnDataset("qData")), options);
    EXPECT_THAT(converter.SaveToStream(), testing::HasSubstr("Font.Name=\"Courier New\""));
    // The field table's diagnostic copy shows the report as the table found it.
    std::ifstream diagnostic(DiagnosticReportPath(), std::ios::binary);
    const std::string seen{std::istreambuf_iterator<char>(diagnostic), {}};
    EXPECT_EQ(seen.find("Font.Name=\"Courier New\"") != std::string::npos,
              order == FontOrder::BeforeFieldTable);
  }
}

// A table path that does not exist skips the step, so no diagnostic copy is written.
TEST_F(FieldTableStep, NoTableMeansNoChangeAndNoDiagnosticCopy) {
  ConversionOptions options;
  options.tablePath = (folder_ / "missing.txt").string();
  ConvertStoredReport(StoredReport(kDbTextOnFormA), options, {});
  EXPECT_FALSE(std::filesystem::exists(DiagnosticReportPath()));
}

// A symlink already stands at the diagnostic path; WriteDiagnosticReport replaces it with a
// regular file, and the link's target keeps its text.
TEST_F(FieldTableStep, DiagnosticCopyReplacesAPlantedLinkWithoutFollowingIt) {
  std::filesystem::create_directories(folder_ / "qr2fr");
  const auto victim = folder_ / "victim.txt";
  std::ofstream(victim) << "keep";
  std::filesystem::create_symlink(victim, folder_ / "qr2fr" / "test.fr3");
  WriteDiagnosticReport("<?xml?>");
  EXPECT_FALSE(std::filesystem::is_symlink(DiagnosticReportPath()));
  std::ifstream in(victim);
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "keep");
}

}  // namespace
}  // namespace qr2fr
