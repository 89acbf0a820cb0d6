/*
 * Tests the report object model: class metadata and casts, ownership by the report with parenting
 * by containers, page defaults and orientation, unique naming, clearing, dataset wrappers,
 * references that clear when their target goes, fonts and the class registry. Each test builds
 * objects directly, mostly through CreateChild on a report or a parent, and then checks their
 * state.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "base/rtti.h"
#include "frmodel/float_text.h"
#include "frmodel/fr_components.h"
#include "frmodel/fr_registry.h"
#include "frmodel/fr_report.h"

namespace qr2fr {
namespace {

// Casts by class metadata rely on each class's metadata naming its C++ bases.
template <class... T>
void ExpectMetadataMirrorsBases(TComponent& c) {
  // For one class T1, the metadata cast must give the same result as dynamic_cast, including null
  // when c is not a T1.
  const auto one = [&c](auto* type) {
    using T1 = std::remove_pointer_t<decltype(type)>;
    EXPECT_EQ(MetaCast<T1>(&c), dynamic_cast<T1*>(&c))
        << c.ClassName() << " as " << T1::StaticClass().name;
  };
  (one(static_cast<T*>(nullptr)), ...);
}

TEST(FrModel, ClassMetadataMirrorsTheBasesOfEveryClass) {
  int checked = 0;
  for (const ClassInfo* info : FrClassRegistry().Classes()) {
    // Classes without a create function cannot be made and are skipped; at least 21 must be
    // checked, so a registry with few creatable classes fails.
    if (!info->create) continue;
    auto made = info->create();
    ExpectMetadataMirrorsBases<TfrxComponent, TfrxReport, TfrxReportComponent, TfrxPage,
                               TfrxReportPage, TfrxBand, TfrxDataBand, TfrxChild, TfrxView,
                               TfrxCustomMemoView, TfrxMemoView, TfrxRichView, TfrxDataSet>(*made);
    ++checked;
  }
  EXPECT_GT(checked, 20);
}

TEST(FrModel, ObjectsAreOwnedByTheReportAndParentedByTheirContainer) {
  TfrxReport report;
  auto& page = report.CreateChild<TfrxReportPage>();
  auto& band = page.CreateChild<TfrxMasterData>();
  auto& memo = band.CreateChild<TfrxMemoView>();
  // Every object is owned by the report, whatever its container, while Parent is the container;
  // the report owns three objects: page, band and memo.
  EXPECT_EQ(memo.Owner(), &report);
  EXPECT_EQ(band.Owner(), &report);
  EXPECT_EQ(memo.Parent(), &band);
  EXPECT_EQ(report.ComponentCount(), 3u);
  ASSERT_EQ(band.Objects().size(), 1u);
  // Freeing the band removes it from its page's objects and leaves its memo with no parent.
  report.Free(band);
  EXPECT_TRUE(page.Objects().empty());
  EXPECT_EQ(memo.Parent(), nullptr);
}

TEST(FrModel, DefaultPageIsA4PortraitWithTenMillimetreMargins) {
  TfrxReportPage page;
  EXPECT_EQ(page.PaperWidth, 210);
  EXPECT_EQ(page.PaperHeight, 297);
  EXPECT_EQ(page.PaperSize, 9);
  EXPECT_EQ(page.LeftMargin, 10);
  EXPECT_EQ(page.BottomMargin, 10);
  EXPECT_EQ(page.Orientation, TfrxOrientation::poPortrait);
}

TEST(FrModel, OrientationSwapsPaperSizeOnlyWhenItChanges) {
  TfrxReport report;
  auto& page = report.CreateChild<TfrxReportPage>();
  auto& band = page.CreateChild<TfrxReportTitle>();
  // 718.11 is the portrait width between the margins, 190 mm, at 96 pixels per 25.4 mm; landscape
  // gives 277 mm, converted the same way.
  EXPECT_EQ(FormatFloat(band.Width), "718.110236220472");
  page.SetOrientation(TfrxOrientation::poLandscape);
  EXPECT_EQ(page.PaperWidth, 297);
  EXPECT_EQ(page.PaperHeight, 210);
  EXPECT_DOUBLE_EQ(band.Width, 277 * 96 / 25.4);
  // Setting the orientation the page already has swaps nothing.
  page.SetOrientation(TfrxOrientation::poLandscape);
  EXPECT_EQ(page.PaperWidth, 297);
  page.SetOrientation(TfrxOrientation::poPortrait);
  EXPECT_EQ(page.PaperWidth, 210);
}

TEST(FrModel, UniqueNamesTakeTheLowestFreeNumber) {
  TfrxReport report;
  auto& page = report.CreateChild<TfrxReportPage>();
  page.CreateUniqueName();
  EXPECT_EQ(page.Name(), "Page1");
  auto& band = page.CreateChild<TfrxMasterData>();
  band.CreateUniqueName();
  EXPECT_EQ(band.Name(), "MasterData1");
  auto& m1 = band.CreateChild<TfrxMemoView>();
  auto& m2 = band.CreateChild<TfrxMemoView>();
  // memo3 counts as taken despite its lower case, so after Memo1 the lowest free numbers are 2 and
  // then 4.
  m1.SetName("Memo1");
  m2.SetName("memo3");
  auto& m3 = band.CreateChild<TfrxMemoView>();
  m3.CreateUniqueName();
  EXPECT_EQ(m3.Name(), "Memo2");
  auto& m4 = band.CreateChild<TfrxMemoView>();
  m4.CreateUniqueName();
  EXPECT_EQ(m4.Name(), "Memo4");
  struct Case {
    TfrxComponent* object;
    const char* base;
  };
  auto& child = page.CreateChild<TfrxChild>();
  auto& picture = band.CreateChild<TfrxPictureView>();
  auto& barcode = band.CreateChild<TfrxBarCodeView>();
  auto& title = page.CreateChild<TfrxReportTitle>();
  // BaseName gives the name stem for each class; for pictures and bar codes there is no View in
  // it.
  for (const Case& c : {Case{&child, "Child"}, Case{&picture, "Picture"}, Case{&barcode, "BarCode"},
                        Case{&title, "ReportTitle"}})
    EXPECT_EQ(c.object->BaseName(), c.base);
}

TEST(FrModel, ClearRemovesObjectsDatasetsAndScript) {
  TfrxReport report;
  TfrxDBDataset wrapper;
  wrapper.SetName("QRY");
  report.AddDataSet(wrapper);
  report.CreateChild<TfrxReportPage>().CreateUniqueName();
  report.ScriptLanguage = "C++Script";
  report.ScriptText = {"x"};
  // Clear drops owned objects and dataset links and resets the script to a PascalScript skeleton;
  // the wrapper, owned elsewhere, is untouched, and numbering starts again at 1.
  report.Clear();
  EXPECT_EQ(report.ComponentCount(), 0u);
  EXPECT_TRUE(report.Objects().empty());
  EXPECT_TRUE(report.DataSets.empty());
  EXPECT_EQ(report.ScriptLanguage, "PascalScript");
  EXPECT_EQ(report.ScriptText, (std::vector<std::string>{"begin", "", "end."}));
  EXPECT_EQ(wrapper.Name(), "QRY");  // the wrapper is not the report's
  report.CreateChild<TfrxReportPage>().CreateUniqueName();
  EXPECT_EQ(report.Pages().front()->Name(), "Page1");
}

TEST(FrModel, DatasetWrapperUserNameFollowsTheName) {
  TfrxDBDataset wrapper;
  EXPECT_TRUE(wrapper.OpenDataSource);
  wrapper.SetName("A");
  EXPECT_EQ(wrapper.UserName, "A");
  wrapper.SetName("B");
  EXPECT_EQ(wrapper.UserName, "B");
  // Once UserName is set to something else, renaming no longer changes it.
  wrapper.UserName = "Custom";
  wrapper.SetName("C");
  EXPECT_EQ(wrapper.UserName, "Custom");
}

TEST(FrModel, ReferencesClearWhenTheTargetGoes) {
  TfrxReport report;
  auto& page = report.CreateChild<TfrxReportPage>();
  auto& band = page.CreateChild<TfrxMasterData>();
  {
    TfrxDBDataset wrapper;
    wrapper.SetName("QRY");
    band.DataSet = &wrapper;
    report.AddDataSet(wrapper);
    EXPECT_EQ(band.GetDataSetName(), "QRY");
  }
  EXPECT_FALSE(band.DataSet);
  EXPECT_FALSE(report.DataSets.front().DataSet);
  auto& child = page.CreateChild<TfrxChild>();
  band.Child = &child;
  // Freeing a component through the report clears a band's Child that pointed at it.
  report.Free(child);
  EXPECT_FALSE(band.Child);
}

TEST(FrModel, FontAssignmentDropsParentFontAndSizeFollowsHeight) {
  TfrxReport report;
  auto& memo = report.CreateChild<TfrxReportPage>().CreateChild<TfrxMemoView>();
  EXPECT_TRUE(memo.ParentFont);
  TfrxFont font;
  // Size 10 at 96 pixels per inch is 10 × 96 / 72 ≈ 13.3 pixels, stored as the negative height
  // −13; Size reads back 10, since 13 × 72 / 96 = 9.75 rounds to 10.
  font.SetSize(10);
  EXPECT_EQ(font.Height, -13);
  EXPECT_EQ(font.Size(), 10);
  // Giving a view its own font turns off ParentFont.
  memo.SetFont(font);
  EXPECT_FALSE(memo.ParentFont);
}

TEST(FrModel, RegistryKnowsEveryCreatableClass) {
  for (const char* name :
       {"TfrxReportPage",    "TfrxReportTitle", "TfrxPageHeader", "TfrxPageFooter",
        "TfrxReportSummary", "TfrxHeader",      "TfrxFooter",     "TfrxGroupHeader",
        "TfrxGroupFooter",   "TfrxDataBand",    "TfrxMasterData", "TfrxDetailData",
        "TfrxSubdetailData", "TfrxChild",       "TfrxMemoView",   "TfrxSysMemoView",
        "TfrxPictureView",   "TfrxLineView",    "TfrxShapeView",  "TfrxRichView",
        "TfrxBarCodeView",   "TfrxDBDataset"}) {
    const ClassInfo* info = FrClassRegistry().Find(name);
    ASSERT_NE(info, nullptr) << name;
    ASSERT_TRUE(info->create) << name;
    // Each listed name must be found, must be creatable, and must make an object that reports that
    // same class name.
    EXPECT_EQ(info->create()->ClassName(), name);
  }
  // A system memo is not a kind of TfrxMemoView.
  EXPECT_FALSE(TfrxSysMemoView::StaticClass().InheritsFrom(TfrxMemoView::StaticClass()));
}

}  // namespace
}  // namespace qr2fr
