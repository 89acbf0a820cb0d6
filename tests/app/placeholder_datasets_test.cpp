// Placeholder modules and datasets made for dataset discovery: real datasets
// of the window's database, wrapped for reports, never connected.
#include <gtest/gtest.h>

#include <string>

#include "app/placeholder_datasets.h"
#include "base/application.h"
#include "data/kv_database.h"
#include "data/kv_dataset.h"
#include "engine/qr_frp_convert.h"
#include "qrmodel/memory_stream.h"
#include "qrmodel/references.h"
#include "qrmodel/stored_report_writer.h"
#include "runtime/report_dataset_list.h"
#include "stream/component_text.h"
#include "support/clean_state.h"

namespace qr2fr {
namespace {

class PlaceholderDatasets : public testing_support::CleanStateTest {
 protected:
  TComponent window;
  // The database is created as a component of window, and the placeholders are built through it.
  TkvDatabase& db = window.Create<TkvDatabase>();
};

TEST_F(PlaceholderDatasets, AreMadeOncePerModuleAndDatasetThroughTheDatabase) {
  TPlaceholderDatasets placeholders(window, db);
  placeholders.CreateFormAndDataset("FormA", "qData");
  placeholders.CreateFormAndDataset("FormA", "qLines");
  // The second FormA call adds qLines to the same module. forma reuses that module because module
  // names ignore case, and qData in it is not made twice.
  placeholders.CreateFormAndDataset("forma", "qData");
  ASSERT_EQ(placeholders.PlaceholderModules().size(), 1u);
  TDataModule& module = *placeholders.PlaceholderModules()[0];
  ASSERT_EQ(module.ComponentCount(), 2u);
  auto* dataset = dynamic_cast<TkvDataset*>(&module.Components(0));
  ASSERT_NE(dataset, nullptr);
  // Each dataset fetches all rows in pages of 50, and neither the dataset nor the database is
  // opened.
  EXPECT_TRUE(dataset->FetchAll);
  EXPECT_EQ(dataset->FetchRows, 50);
  EXPECT_FALSE(dataset->Active());
  EXPECT_FALSE(db.Connected());

  // Two datasets give four list entries. Each dataset's first entry lacks OpenDataSource and its
  // second has it, so entry 2 is the first one for qLines.
  ASSERT_EQ(ReportDatasetList().Count(), 4u);
  EXPECT_FALSE(ReportDatasetList().Items(0).OpenDataSource);
  EXPECT_TRUE(ReportDatasetList().Items(1).OpenDataSource);
  EXPECT_EQ(ReportDatasetList().Items(2).Name(), "qLines");

  // A dataset name differing only in case from an existing one throws, and so does a module name
  // containing a dot. Neither adds a list entry or a module.
  EXPECT_THROW(placeholders.CreateFormAndDataset("FormA", "QDATA"), EComponentError);
  EXPECT_THROW(placeholders.CreateFormAndDataset("Form.B", "x"), EComponentError);
  EXPECT_EQ(ReportDatasetList().Count(), 4u);
  EXPECT_EQ(placeholders.PlaceholderModules().size(), 1u);
}

TEST_F(PlaceholderDatasets, DestroyingOneTakesItsFirstWrapperOnly) {
  {
    TPlaceholderDatasets placeholders(window, db);
    placeholders.CreateFormAndDataset("FormA", "qData");
  }
  // Destroying the placeholders removes one of the dataset's two entries; the one left no longer
  // has a DataSet.
  ASSERT_EQ(ReportDatasetList().Count(), 1u);
  EXPECT_FALSE(ReportDatasetList().Items(0).DataSet);
}

TEST_F(PlaceholderDatasets, AnOracleKindYieldsNoDatasetAndSaysSo) {
  // With the ctODAC connection type no dataset can be made: the call throws and adds no list
  // entry.
  db.SetConnectionType(ctODAC);
  TPlaceholderDatasets placeholders(window, db);
  EXPECT_THROW(placeholders.CreateFormAndDataset("FormA", "qData"), std::runtime_error);
  EXPECT_EQ(ReportDatasetList().Count(), 0u);
}

TEST_F(PlaceholderDatasets, AReportsReferencesResolveToThemWithoutAConnection) {
  // References are recorded during the conversion below.
  qr::RecordReferences() = true;
  TPlaceholderDatasets placeholders(window, db);
  const std::string stored =
      qr::StoredReportWriter()
          .Components(stream::ParseComponentTexts(R"(object Detail: TQRDesignBand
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
)"))
          .Take();
  TQrFrpConvert converter;
  // Each dataset the converter finds is made as a placeholder at once, so the band's FormA.qData
  // resolves while the report is built.
  converter.OnFoundDataset = [&](const std::string& form, const std::string& dataset) {
    placeholders.CreateFormAndDataset(form, dataset);
  };
  qr::MemoryStream stream(stored);
  converter.LoadQuickReport(stream);
  converter.BuildReport();
  ASSERT_EQ(converter.UsedDatasets().Items().size(), 1u);
  EXPECT_EQ(converter.UsedDatasets().Items()[0].first, "qData");
  // Building the report never connects the database.
  EXPECT_FALSE(db.Connected());
}

}  // namespace
}  // namespace qr2fr
