/*
 * Checks the class model the loader builds components from. Registry classes are looked up by
 * name, checked for inheritance and made through their create function. Their metadata is compared
 * with dynamic_cast on every registered class that can be created. Smaller tests pin down band
 * types fixed by class, font size and height, the colour and charset tables, page lengths in
 * report units, and field display names.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "qrmodel/qr_bands.h"
#include "qrmodel/qr_data.h"
#include "qrmodel/qr_printables.h"
#include "qrmodel/qr_registry.h"
#include "qrmodel/qr_report.h"

namespace qr2fr::qr {
namespace {

// One case: a class name, a possible ancestor, and whether the first should inherit from the
// second.
struct IsA {
  const char* cls;
  const char* ancestor;
  bool expected;
};

class ClassHierarchy : public ::testing::TestWithParam<IsA> {};

TEST_P(ClassHierarchy, MatchesThePlatformClasses) {
  const ClassInfo* cls = QrClassRegistry().Find(GetParam().cls);
  const ClassInfo* anc = QrClassRegistry().Find(GetParam().ancestor);
  ASSERT_TRUE(cls && anc) << GetParam().cls << " " << GetParam().ancestor;
  EXPECT_EQ(cls->InheritsFrom(*anc), GetParam().expected);
  // Each class must also be constructible and report its own name.
  auto made = cls->create();
  EXPECT_EQ(made->ClassName(), GetParam().cls);
}

// Some designer and DB rich-text classes are expected not to inherit TQRRichText, and TQRShape is
// not a label.
INSTANTIATE_TEST_SUITE_P(
    Classes, ClassHierarchy,
    ::testing::Values(
        IsA{"TQRDBText", "TQRCustomLabel", true}, IsA{"TQRDesignDBImage", "TQRDBImage", true},
        IsA{"TDBBarCode", "TBarCode", true}, IsA{"TQRDesignBarcode", "TBarCode", true},
        IsA{"TQRDesignDBBarcode", "TBarCode", true},
        IsA{"TQRDesignDBRichtext", "TQRRichText", false},
        IsA{"TQRDBRichText", "TQRRichText", false}, IsA{"TQRDesignRichtext", "TQRRichText", true},
        IsA{"TQRDBCalc", "TQRExpr", true}, IsA{"TQRDesignSysdata", "TQRSysData", true},
        IsA{"TQRDesignSubDetail", "TQRSubDetail", true},
        IsA{"TQRDesignGroup", "TQRCustomBand", true},
        IsA{"TQRDesignChildBand", "TQRChildBand", true},
        IsA{"TDesignQuickReport", "TQuickRep", true}, IsA{"TQRShape", "TQRCustomLabel", false},
        IsA{"TADOQuery", "TDataSet", true}, IsA{"TStringField", "TField", true}));

// Casts by class metadata rely on each class's metadata naming its C++ bases.
template <class... T>
void ExpectMetadataMirrorsBases(TComponent& c) {
  // The null pointer only carries its type; the fold below calls this once for each type in the
  // pack.
  const auto one = [&c](auto* type) {
    using T1 = std::remove_pointer_t<decltype(type)>;
    EXPECT_EQ(c.InheritsFrom(T1::StaticClass()), dynamic_cast<T1*>(&c) != nullptr)
        << c.ClassName() << " as " << T1::StaticClass().name;
    // MetaCast must give the same pointer as dynamic_cast, null included.
    EXPECT_EQ(MetaCast<T1>(&c), dynamic_cast<T1*>(&c)) << c.ClassName();
  };
  (one(static_cast<T*>(nullptr)), ...);
}

TEST(ClassMetadata, MirrorsTheBasesOfEveryClass) {
  auto check = [](TComponent& c) {
    ExpectMetadataMirrorsBases<
        TControl, TCustomPanel, TQuickRep, TQRCustomBand, TQRChildBand, TQRGroup, TQRSubDetail,
        TQRDesignBand, TQRDesignGroup, TQRDesignChildBand, TQRPrintable, TQRCustomLabel, TQRLabel,
        TQRDBText, TQRDesignDBText, TQRExpr, TQRSysData, TQRMemo, TQRExprMemo, TQRShape, TQRImage,
        TQRCustomRichText, TField, TDataSet, TDataSource>(c);
  };
  int checked = 0;
  for (const ClassInfo* info : QrClassRegistry().Classes()) {
    // Classes with no create function cannot be made here, so they are skipped.
    if (!info->create) continue;
    auto made = info->create();
    check(*made);
    ++checked;
  }
  // The unknown-class placeholder is checked as well, built directly with the class name it keeps.
  TQRUnknownPrintable unknown("TQRChart");
  check(unknown);
  // The lower bound stops a registry with few entries from passing on its count alone.
  EXPECT_GT(checked, 40);
}

TEST(BandType, IsFixedByTheSpecialisedClasses) {
  EXPECT_EQ(TQRGroup().BandType, TQRBandType::rbGroupHeader);
  EXPECT_EQ(TQRDesignChildBand().BandType, TQRBandType::rbChild);
  EXPECT_EQ(TQRLoopBand().BandType, TQRBandType::rbSubDetail);
  TQRGroup group;
  const PropInfo* p = group.Class().FindProp("BandType");
  ASSERT_TRUE(p);
  // Setting BandType 2 on a group is ignored because its type is fixed; on a plain band 2 becomes
  // rbDetail.
  p->set(group, PropValue(std::int64_t{2}));
  EXPECT_EQ(group.BandType, TQRBandType::rbGroupHeader);
  TQRBand band;
  p->set(band, PropValue(std::int64_t{2}));
  EXPECT_EQ(band.BandType, TQRBandType::rbDetail);
}

TEST(Font, KeepsSizeAndHeightConsistent) {
  TFont f;
  f.SetSize(8);
  // At 96 pixels per inch, 8 points is about 10.67 pixels, kept as a height of -11; a height of
  // -16 reads back as 12 points.
  EXPECT_EQ(f.Height, -11);
  f.SetHeight(-16);
  EXPECT_EQ(f.Size, 12);
}

TEST(Idents, ColoursAndCharsets) {
  EXPECT_EQ(ColorIdents().ToInt("clWindowText"), 0xFF000008);
  EXPECT_EQ(ColorIdents().ToInt("clSilver"), 0xC0C0C0);
  EXPECT_EQ(CharsetIdents().ToInt("EASTEUROPE_CHARSET"), 238);
  EXPECT_EQ(CharsetIdents().ToInt("MAC_CHARSET"), 77);
}

TEST(Page, LengthsFollowTheReportUnits) {
  TQuickRep report;
  // The margin is set in millimetres and read in the current units: 10 mm is 10 / 25.4 inches and
  // 100 Native.
  report.Page.SetLeftMargin(10);
  report.Units = TQRUnit::Inches;
  EXPECT_NEAR(report.Page.LeftMargin(), 10 / 25.4, 1e-9);
  report.Units = TQRUnit::Native;
  EXPECT_NEAR(report.Page.LeftMargin(), 100, 1e-9);
}

TEST(Field, DisplayNameFallsBackToFieldName) {
  TField f;
  f.FieldName = "NAME";
  // With no DisplayLabel, DisplayName falls back to FieldName; once a label is set it is used
  // instead.
  EXPECT_EQ(f.DisplayName(), "NAME");
  f.DisplayLabel = "Customer";
  EXPECT_EQ(f.DisplayName(), "Customer");
}

}  // namespace
}  // namespace qr2fr::qr
